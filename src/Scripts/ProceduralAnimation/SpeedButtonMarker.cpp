#include "Scripts/ProceduralAnimation/SpeedButtonMarker.hpp"

#include <cmath>

#include "engine/scene/world.hpp"

namespace vt {

void SpeedButtonMarker::OnStart() {
    if (!image) image = GetComponent<Image>();
    Show(std::fabs(world().time.timeScale - speed) < 1e-3f);
}

void SpeedButtonMarker::OnLateFrame() {
    bool current = std::fabs(world().time.timeScale - speed) < 1e-3f;
    if (current != current_) Show(current);
}

void SpeedButtonMarker::Show(bool current) {
    current_ = current;
    if (Image* i = image.get()) i->color = current ? currentColor : normalColor;
}

} // namespace vt
