#include "Scripts/ProceduralAnimation/FaceCamera.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void FaceCamera::OnFrame() {
    Camera* cam = Camera::main();
    if (!cam) return; // nothing to face; the object keeps its rotation
    Vec3 d = object().position() - cam->object().position();
    Quat q = Quat::LookRotation(d, Vec3::Up());
    lookRotation = {q.x * trackingAxes.x, q.y * trackingAxes.y, q.z * trackingAxes.z, q.w};
    object().SetRotation(lookRotation);
}

} // namespace vt
