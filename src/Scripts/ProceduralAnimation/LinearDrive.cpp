/*
 * Moves the object to a blend of its two stored local positions; a progress of 1.4 is recorded as
 * given but poses the end.
 */
#include "Scripts/ProceduralAnimation/LinearDrive.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

Vec3 LinearDrive::SetProgress(float v) {
    progress = v;
    Vec3 p = Vec3::Lerp(startPosition, endPosition, Clamp01(v));
    object().SetLocalPosition(p);
    return p;
}

} // namespace vt
