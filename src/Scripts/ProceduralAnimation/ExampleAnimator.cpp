/*
 * Feeds up to three drives from one place, either with their own stored values or with a single
 * shared time wave; a drive reference that is not set is skipped.
 */
#include "Scripts/ProceduralAnimation/ExampleAnimator.hpp"

#include <cmath>

#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void ExampleAnimator::OnFrame() {
    float linear = linearValue, circular = circularValue, scale = scaleValue;
    if (alwaysAnimate) {
        double time = world().time.time;
        // The remainder is taken in double before narrowing, so a long-running clock keeps its
        // fraction: at 3.5 s, r is 1.5 and the progress is 1 - 0.5 = 0.5.
        float r = Clamp(static_cast<float>(time - 2 * std::floor(time / 2)), 0.0f, 2.0f);
        linear = circular = scale = 1 - std::fabs(r - 1);
    }
    if (LinearDrive* d = exampleLinearDrive.get()) d->SetProgress(linear);
    if (CircularDrive* d = exampleCircularDrive.get()) d->SetProgress(circular);
    if (ScaleDrive* d = exampleScaleDrive.get()) d->SetProgress(scale);
}

// The editor shows the new poses at once.
void ExampleAnimator::OnSettingsEdited() {
    linearValue = Clamp01(linearValue);
    circularValue = Clamp01(circularValue);
    scaleValue = Clamp01(scaleValue);
    OnFrame();
}

} // namespace vt
