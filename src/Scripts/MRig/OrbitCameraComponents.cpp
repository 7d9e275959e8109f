#include "Scripts/MRig/OrbitCameraComponents.hpp"

#include "Scripts/Camera/FocalShiftController.hpp"
#include "Scripts/Camera/SimpleFreeCamera.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "Scripts/MRig/CameraViewController.hpp"
#include "Scripts/MRig/CurrentViewMarker.hpp"
#include "Scripts/MRig/FocalShiftOffsetInput.hpp"
#include "Scripts/MRig/FreeLookInput.hpp"
#include "Scripts/MRig/MView.hpp"
#include "Scripts/MRig/OrbitCamera.hpp"
#include "Scripts/MRig/PanInput.hpp"
#include "Scripts/MRig/ZoomInput.hpp"
#include "engine/anim/anim_types.hpp"
#include "engine/camera/camera_types.hpp"
#include "engine/scene/curve_codec.hpp"
#include "engine/scene/registry.hpp"
#include "setting_ranges.hpp"

namespace vt {

void RegisterOrbitCameraComponents(Registry& r) {
    RegisterAnimatorTypes(r);
    RegisterVirtualCameraTypes(r);

    r.Component<CameraRigController>("CameraRigController");
    r.Component<FreeLookInput>("FreeLookInput")
        .Field("pointerSpeed", &FreeLookInput::pointerSpeed, kPointerSpeed)
        .Field("maxAngle", &FreeLookInput::maxAngle, {-360, 360})
        .Field("dampingTime", &FreeLookInput::dampingTime, kSeconds)
        .Field("dampingExponent", &FreeLookInput::dampingExponent, {0, 100})
        .Op("StopFreeLook", &FreeLookInput::StopFreeLook);
    r.Component<ZoomInput>("ZoomInput")
        .Field("zoomSpeed", &ZoomInput::zoomSpeed, kSignedFactor)
        .Field("mouseZoomMultiplier", &ZoomInput::mouseZoomMultiplier, kSignedFactor)
        .Field("touchZoomMultiplier", &ZoomInput::touchZoomMultiplier, kSignedFactor)
        .Field("minZoomPercentage", &ZoomInput::minZoomPercentage, {0, 100})
        .Field("maxZoomPercentage", &ZoomInput::maxZoomPercentage, {0, 100})
        .Ordered("minZoomPercentage", "maxZoomPercentage")
        .Field("smoothTime", &ZoomInput::smoothTime, kSeconds)
        .Op("StoreMouseWheelZoomInput", &ZoomInput::StoreMouseWheelZoomInput)
        .Op("StopZoom", &ZoomInput::StopZoom);
    r.Component<PanInput>("PanInput")
        .Field("panSpeed", &PanInput::panSpeed, kPointerSpeed)
        .Field("panResetDuration", &PanInput::panResetDuration, kSeconds)
        .Op("EndPanning", &PanInput::EndPanning);
    r.Record<CamRig>("CamRig")
        .Field("height", &CamRig::height, kOffset)
        .Field("radius", &CamRig::radius, kDistance);
    r.Component<MView>("MView")
        .Field("viewName", &MView::viewName)
        .Field("percent", &MView::percent, kRatio)
        .Field("angularLimit", &MView::angularLimit, {0, 180})
        .Field("targetDistance", &MView::targetDistance, kDistance)
        .Field("focalLength", &MView::focalLength, kFieldOfView)
        .Field("focalShift", &MView::focalShift, kLensShift)
        .Field("focalShiftOffset", &MView::focalShiftOffset, kLensShift)
        .Field("topRig", &MView::topRig)
        .Field("middleRig", &MView::middleRig)
        .Field("bottomRig", &MView::bottomRig)
        .Field("manualRigs", &MView::manualRigs)
        .Op("CalculateRigs", &MView::CalculateRigs);
    r.Component<OrbitCamera>("OrbitCamera")
        .Field("maxRotationSpeed", &OrbitCamera::maxRotationSpeed, kTurnSpeed)
        .Field("accelerationTime", &OrbitCamera::accelerationTime, kSeconds)
        .Field("decelerationTime", &OrbitCamera::decelerationTime, kSeconds)
        .Op("StartRotation", &OrbitCamera::StartRotation)
        .Op("StopRotation", &OrbitCamera::StopRotation);
    r.Component<FocalShiftOffsetInput>("FocalShiftOffsetInput")
        .Field("lerpTime", &FocalShiftOffsetInput::lerpTime, kSeconds)
        .Field("focalShiftOffset", &FocalShiftOffsetInput::focalShiftOffset, kLensShift)
        .Field("animationCurve", &FocalShiftOffsetInput::animationCurve)
        .Op("ActivateOffset", &FocalShiftOffsetInput::ActivateOffset);
    r.Component<CameraController>("CameraController")
        .Field("stateDrivenCamera", &CameraController::stateDrivenCamera)
        .Field("views", &CameraController::views)
        .Field("drawDebugUi", &CameraController::drawDebugUi)
        .Field("viewTemplate", &CameraController::viewTemplate)
        .Field("targetAnimator", &CameraController::targetAnimator)
        .Field("autorotate", &CameraController::autorotate)
        .Field("autoRotateSpeed", &CameraController::autoRotateSpeed, kTurnSpeed)
        .Field("autoRotateDelay", &CameraController::autoRotateDelay, kSeconds)
        .Op("ChangeCameraView", &CameraController::ChangeCameraViewArg)
        .Op("ActivateOffset", &CameraController::ActivateOffset);
    ButtonLightFields(
        r.Component<CurrentViewMarker>("CurrentViewMarker").Field("viewName", &CurrentViewMarker::viewName));
    r.Component<FocalShiftController>("FocalShiftController")
        .Field("focalShiftOffset", &FocalShiftController::focalShiftOffset, kLensShift)
        .Op("ActivateOffset", &FocalShiftController::ActivateOffset);
    r.Component<SimpleFreeCamera>("SimpleFreeCamera")
        .Field("cameraMoveSpeed", &SimpleFreeCamera::cameraMoveSpeed, {0, 1e4})
        .Field("moveSpeedMultiplier", &SimpleFreeCamera::moveSpeedMultiplier, {1e-3, 1e3})
        .Field("cameraTurnSensitivity", &SimpleFreeCamera::cameraTurnSensitivity, kSignedFactor)
        .Field("flyMode", &SimpleFreeCamera::flyMode);
}

} // namespace vt
