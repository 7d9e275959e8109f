#include "Scripts/ProceduralAnimation/CircularDrive.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

Quat CircularDrive::SetProgress(float v) {
    progress = v;
    // Nlerp clamps its parameter; the object normalises what it is given.
    Quat q = Quat::Nlerp(startAngle, endAngle, Clamp01(v));
    object().SetLocalRotation(q);
    return object().localRotation();
}

void CircularDrive::OnAddedOrReset() {
    endAngle = object().localRotation();
}

} // namespace vt
