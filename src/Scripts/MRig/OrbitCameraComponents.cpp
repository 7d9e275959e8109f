/*
 * Enters the orbit camera's components in a registry, listing their fields and operations under
 * string names. The engine's animator and virtual camera types are registered first, through their
 * own functions. The name strings are separate from the C++ members, so renaming a member does not
 * change its registered name.
 */
#include "Scripts/MRig/OrbitCameraComponents.hpp"

#include "Scripts/Camera/FocalShiftController.hpp"
#include "Scripts/Camera/SimpleFreeCamera.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "Scripts/MRig/CameraViewController.hpp"
#include "Scripts/MRig/FocalShiftOffsetInput.hpp"
#include "Scripts/MRig/FreeLookInput.hpp"
#include "Scripts/MRig/MView.hpp"
#include "Scripts/MRig/OrbitCamera.hpp"
#include "Scripts/MRig/PanInput.hpp"
#include "Scripts/MRig/ZoomInput.hpp"
#include "engine/anim/anim_types.hpp"
#include "engine/camera/camera_types.hpp"
#include "engine/math/curve_codec.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterOrbitCameraComponents(Registry& r) {
    RegisterAnimatorTypes(r);
    RegisterVirtualCameraTypes(r);

    // Has no fields or operations to list: it finds its partner components in OnStart, and the
    // rest is per-gesture state.
    r.Component<CameraRigController>("CameraRigController");
    r.Component<FreeLookInput>("FreeLookInput")
        .Field("pointerSpeed", &FreeLookInput::pointerSpeed)
        .Field("maxAngle", &FreeLookInput::maxAngle)
        .Field("dampingTime", &FreeLookInput::dampingTime)
        .Field("dampingExponent", &FreeLookInput::dampingExponent)
        .Op("StopFreeLook", &FreeLookInput::StopFreeLook);
    // The wheel method takes a plain float and is listed, while the pinch method takes two Touch
    // values and is not. StopZoom only forgets the pinch in progress; radii already on their way
    // to a target keep going.
    r.Component<ZoomInput>("ZoomInput")
        .Field("zoomSpeed", &ZoomInput::zoomSpeed)
        .Field("mouseZoomMultiplier", &ZoomInput::mouseZoomMultiplier)
        .Field("touchZoomMultiplier", &ZoomInput::touchZoomMultiplier)
        .Field("minZoomPercentage", &ZoomInput::minZoomPercentage)
        .Field("maxZoomPercentage", &ZoomInput::maxZoomPercentage)
        .Field("smoothTime", &ZoomInput::smoothTime)
        .Op("StoreMouseWheelZoomInput", &ZoomInput::StoreMouseWheelZoomInput)
        .Op("StopZoom", &ZoomInput::StopZoom);
    // originalFocalShift is not listed, though it is public; OnStart fills it from the camera's
    // lens shift.
    r.Component<PanInput>("PanInput")
        .Field("panSpeed", &PanInput::panSpeed)
        .Field("panResetDuration", &PanInput::panResetDuration)
        .Op("EndPanning", &PanInput::EndPanning);
    r.Record<CamRig>("CamRig").Field("height", &CamRig::height).Field("radius", &CamRig::radius);
    // CalculateRigs uses the percent passed to it, not the percent field, and does nothing when
    // manualRigs is set. With targetDistance 10 and 0.6 passed, the top rig gets height 6 and
    // radius 8, the bottom -6 and 8, the middle 0 and 10.
    r.Component<MView>("MView")
        .Field("viewName", &MView::viewName)
        .Field("percent", &MView::percent)
        .Field("angularLimit", &MView::angularLimit)
        .Field("targetDistance", &MView::targetDistance)
        .Field("focalLength", &MView::focalLength)
        .Field("focalShift", &MView::focalShift)
        .Field("focalShiftOffset", &MView::focalShiftOffset)
        .Field("topRig", &MView::topRig)
        .Field("middleRig", &MView::middleRig)
        .Field("bottomRig", &MView::bottomRig)
        .Field("manualRigs", &MView::manualRigs)
        .Op("CalculateRigs", &MView::CalculateRigs);
    // Both operations read the speed and times from the fields at the moment of the call, so a
    // later edit takes effect only with the next call.
    r.Component<OrbitCamera>("OrbitCamera")
        .Field("maxRotationSpeed", &OrbitCamera::maxRotationSpeed)
        .Field("accelerationTime", &OrbitCamera::accelerationTime)
        .Field("decelerationTime", &OrbitCamera::decelerationTime)
        .Op("StartRotation", &OrbitCamera::StartRotation)
        .Op("StopRotation", &OrbitCamera::StopRotation);
    r.Component<FocalShiftOffsetInput>("FocalShiftOffsetInput")
        .Field("lerpTime", &FocalShiftOffsetInput::lerpTime)
        .Field("focalShiftOffset", &FocalShiftOffsetInput::focalShiftOffset)
        .Field("animationCurve", &FocalShiftOffsetInput::animationCurve)
        .Op("ActivateOffset", &FocalShiftOffsetInput::ActivateOffset);
    // The registered name ChangeCameraView is bound to the method ChangeCameraViewArg, so a search
    // for one does not lead to the other.
    r.Component<CameraController>("CameraController")
        .Field("stateDrivenCamera", &CameraController::stateDrivenCamera)
        .Field("views", &CameraController::views)
        .Field("drawDebugUi", &CameraController::drawDebugUi)
        .Field("viewTemplate", &CameraController::viewTemplate)
        .Field("targetAnimator", &CameraController::targetAnimator)
        .Field("autorotate", &CameraController::autorotate)
        .Field("autoRotateSpeed", &CameraController::autoRotateSpeed)
        .Field("autoRotateDelay", &CameraController::autoRotateDelay)
        .Op("ChangeCameraView", &CameraController::ChangeCameraViewArg)
        .Op("ActivateOffset", &CameraController::ActivateOffset);
    r.Component<FocalShiftController>("FocalShiftController")
        .Field("focalShiftOffset", &FocalShiftController::focalShiftOffset)
        .Op("ActivateOffset", &FocalShiftController::ActivateOffset);
    r.Component<SimpleFreeCamera>("SimpleFreeCamera")
        .Field("cameraMoveSpeed", &SimpleFreeCamera::cameraMoveSpeed)
        .Field("moveSpeedMultiplier", &SimpleFreeCamera::moveSpeedMultiplier)
        .Field("cameraTurnSensitivity", &SimpleFreeCamera::cameraTurnSensitivity)
        .Field("flyMode", &SimpleFreeCamera::flyMode);
}

} // namespace vt
