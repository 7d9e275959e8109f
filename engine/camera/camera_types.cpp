#include "engine/camera/camera_types.hpp"

#include "engine/anim/animator.hpp"
#include "engine/camera/camera_driver.hpp"
#include "engine/camera/free_look_camera.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterVirtualCameraTypes(Registry& r) {
    r.Record<FreeLookOrbit>("FreeLookOrbit")
        .Field("height", &FreeLookOrbit::height)
        .Field("radius", &FreeLookOrbit::radius);
    r.Record<LensSettings>("LensSettings")
        .Field("fieldOfView", &LensSettings::fieldOfView, kFieldOfView)
        .Field("lensShift", &LensSettings::lensShift);
    r.Record<StateDrivenInstruction>("StateDrivenInstruction")
        .Field("fullHash", &StateDrivenInstruction::fullHash)
        .Field("camera", &StateDrivenInstruction::camera)
        .Field("activateAfter", &StateDrivenInstruction::activateAfter)
        .Field("minDuration", &StateDrivenInstruction::minDuration);
    r.Component<VirtualCamera>("VirtualCamera").Field("priority", &VirtualCamera::priority);
    r.Component<FreeLookCamera>("FreeLookCamera")
        .Base<VirtualCamera>()
        .Field("xAxisValue", &FreeLookCamera::xAxisValue)
        .Field("xAxisWrap", &FreeLookCamera::xAxisWrap)
        .Field("yAxisValue", &FreeLookCamera::yAxisValue)
        .Field("topOrbit", &FreeLookCamera::topOrbit)
        .Field("middleOrbit", &FreeLookCamera::middleOrbit)
        .Field("bottomOrbit", &FreeLookCamera::bottomOrbit)
        .Field("lens", &FreeLookCamera::lens)
        .Field("lookAt", &FreeLookCamera::lookAt)
        .Field("follow", &FreeLookCamera::follow);
    r.Component<StateDrivenCamera>("StateDrivenCamera")
        .Base<VirtualCamera>()
        .Field("animatedTarget", &StateDrivenCamera::animatedTarget)
        .Field("instructions", &StateDrivenCamera::instructions)
        .Field("defaultBlend", &StateDrivenCamera::defaultBlend)
        .Op("RefreshChildCameras", &StateDrivenCamera::RefreshChildCameras);
    r.Component<CameraDriver>("CameraDriver").Field("defaultBlend", &CameraDriver::defaultBlend);
}

} // namespace vt
