#include "Scripts/ProceduralAnimation/ScaleDrive.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

// With the default ends of 1 and 0, a progress of 0.25 gives a scale of 0.75 on each axis.
Vec3 ScaleDrive::SetProgress(float v) {
    progress = v;
    Vec3 s = Vec3::Lerp(startScale, endScale, Clamp01(v));
    object().SetLocalScale(s);
    return s;
}

} // namespace vt
