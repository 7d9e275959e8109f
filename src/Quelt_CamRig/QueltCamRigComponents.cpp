/*
 * Makes the camera rig, its saved positions, the wheel component and the fade entity known to the
 * registry under text names. Settings are bound as member pointers and operations as method
 * pointers, so the registry can reach them without knowing the classes. The position record is
 * registered first, then the components. Nothing is created here; the function only fills the
 * registry it receives.
 */
#include "Quelt_CamRig/QueltCamRigComponents.hpp"

#include "Quelt_CamRig/MouseWheelExtension.hpp"
#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Quelt_CamRig/Quelt_CamRig_FadeEntity.hpp"
#include "engine/input/input_action_codec.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// Each string is the outside name of a member and need not equal it. A new member of these classes
// stays unknown to the registry until it gets a line here.
void RegisterQueltCamRigComponents(Registry& r) {
    using R = Quelt_CamRig;
    // The element type of the rig's SavedPositions. TargetTransform takes effect only when
    // isTransformTarget is set, and the four limits only when their override flag is set:
    // OverrideHeight governs low and high, OverrideDistance close and far. Otherwise the rig flies
    // with its own default limits.
    r.Record<CamPos>("CamPos")
        .Field("name", &CamPos::name)
        .Field("MainTargetPos", &CamPos::MainTargetPos)
        .Field("isTransformTarget", &CamPos::isTransformTarget)
        .Field("TargetTransform", &CamPos::TargetTransform)
        .Field("ChaseRotate", &CamPos::ChaseRotate)
        .Field("LeftRightAngle", &CamPos::LeftRightAngle)
        .Field("UpDownRatio", &CamPos::UpDownRatio)
        .Field("NearFarRatio", &CamPos::NearFarRatio)
        .Field("FoV", &CamPos::FoV)
        .Field("OverrideHeight", &CamPos::OverrideHeight)
        .Field("OverrideDistance", &CamPos::OverrideDistance)
        .Field("Limit_low", &CamPos::Limit_low)
        .Field("Limit_high", &CamPos::Limit_high)
        .Field("Limit_close", &CamPos::Limit_close)
        .Field("Limit_far", &CamPos::Limit_far);

    // The action is the component's single setting. Its binding decides whether OnEnable switches
    // it on or just logs a warning.
    r.Component<MouseWheelExtension>("MouseWheelExtension")
        .Field("mouseWheelAction", &MouseWheelExtension::mouseWheelAction);

    // The list mixes settings with values that the rig itself rewrites while running, such as the
    // Actual and Target pairs, NoiseVec, RealDistance and inFlight. A value given to one of those
    // lasts only until the rig next computes it: OnCreate sets FadeTarget to 0 and the alpha of
    // FadeColor from fadeAtStart, and Pincher decides PinchLocksRotation anew. To change where the
    // camera rests, set the Target values, since the Actual ones are eased towards them. FadeUp
    // and FadeDown are overloaded, so the casts pick the versions without arguments; a bare member
    // pointer would be ambiguous.
    r.Component<R>("Quelt_CamRig")
        .Field("InputLocked", &R::InputLocked)
        .Field("MainDampeningValue", &R::MainDampeningValue)
        .Field("FlightDampeningValue", &R::FlightDampeningValue)
        .Field("NowDampeningVal", &R::NowDampeningVal)
        .Field("ChaseTransform", &R::ChaseTransform)
        .Field("LowestPoint", &R::LowestPoint)
        .Field("HighestPoint", &R::HighestPoint)
        .Field("maxDistance", &R::maxDistance)
        .Field("minDistance", &R::minDistance)
        .Field("minDistanceTarget", &R::minDistanceTarget)
        .Field("maxDistanceTarget", &R::maxDistanceTarget)
        .Field("HighestPointTarget", &R::HighestPointTarget)
        .Field("LowestPointTarget", &R::LowestPointTarget)
        .Field("TargetPosTarget", &R::TargetPosTarget)
        .Field("TargetPosActual", &R::TargetPosActual)
        .Field("OverrideHeight", &R::OverrideHeight)
        .Field("OverrideDistance", &R::OverrideDistance)
        .Field("LowestPoint_Default", &R::LowestPoint_Default)
        .Field("HighestPoint_Default", &R::HighestPoint_Default)
        .Field("maxDistance_Default", &R::maxDistance_Default)
        .Field("minDistance_Default", &R::minDistance_Default)
        .Field("LeftRightActual", &R::LeftRightActual)
        .Field("LeftRightTargetAngle", &R::LeftRightTargetAngle)
        .Field("ChaseRotates", &R::ChaseRotates)
        .Field("ChaseRotationTarget", &R::ChaseRotationTarget)
        .Field("ChaseDampener", &R::ChaseDampener)
        .Field("FollowGizmoColor", &R::FollowGizmoColor)
        .Field("UpDownLerpActual", &R::UpDownLerpActual)
        .Field("UpDownLerpTarget", &R::UpDownLerpTarget)
        .Field("RealUpDown", &R::RealUpDown)
        .Field("DistanceLerpActual", &R::DistanceLerpActual)
        .Field("DistanceLerpTarget", &R::DistanceLerpTarget)
        .Field("RealDistance", &R::RealDistance)
        .Field("FoVActual", &R::FoVActual)
        .Field("FoVTarget", &R::FoVTarget)
        .Field("myCameraTransform", &R::myCameraTransform)
        .Field("myCamera", &R::myCamera)
        .Field("TriggerThreshold", &R::TriggerThreshold)
        .Field("inFlight", &R::inFlight)
        .Field("InputLockedinFlight", &R::InputLockedinFlight)
        .Field("PrintEvents", &R::PrintEvents)
        .Field("SavedPositions", &R::SavedPositions)
        .Field("_LastFlightTargetIndex", &R::_LastFlightTargetIndex)
        .Field("InvertMouse", &R::InvertMouse)
        .Field("MouseSpeed", &R::MouseSpeed)
        .Field("ZoomSpeed", &R::ZoomSpeed)
        .Field("PinchMultiplier", &R::PinchMultiplier)
        .Field("PinchInverted", &R::PinchInverted)
        .Field("PinchLocksRotation", &R::PinchLocksRotation)
        .Field("NoiseVec", &R::NoiseVec)
        .Field("NoiseAmplitude", &R::NoiseAmplitude)
        .Field("NoiseFreq", &R::NoiseFreq)
        .Field("AutoRotateSpeed", &R::AutoRotateSpeed)
        .Field("AutoRotateWaitingTime", &R::AutoRotateWaitingTime)
        .Field("AutoRotAcceleration", &R::AutoRotAcceleration)
        .Field("FadeColor", &R::FadeColor)
        .Field("FadeTarget", &R::FadeTarget)
        .Field("FadeTime", &R::FadeTime)
        .Field("fadeAtStart", &R::fadeAtStart)
        .Field("IntroWaitingtime", &R::IntroWaitingtime)
        .Field("isSetup", &R::isSetup)
        .Field("DrawFrustrum", &R::DrawFrustrum)
        .Field("DrawCircle", &R::DrawCircle)
        .Field("DrawTriangle", &R::DrawTriangle)
        .Field("DrawDebug", &R::DrawDebug)
        // Overloaded operations take their argument's shape: LoadPosition nothing (button text), a name
        // or an index; SaveToPositionList a name or [index, name]; ReorderList [index, index].
        .Op("LoadPosition", &R::LoadPositionOp)
        .Op("SaveToPositionList", &R::SaveToPositionListOp)
        .Op("ReorderList", &R::ReorderListOp)
        .Op("UpdateChildCam", &R::UpdateChildCam)
        .Op("SetControlSensibility", &R::SetControlSensibility)
        .Op("Input_Disable", &R::Input_Disable)
        .Op("Input_Enable", &R::Input_Enable)
        .Op("GetFlightState", &R::GetFlightState)
        .Op("GetTimeSinceLastInput", &R::GetTimeSinceLastInput)
        .Op("FadeUp", static_cast<void (R::*)()>(&R::FadeUp))
        .Op("FadeDown", static_cast<void (R::*)()>(&R::FadeDown))
        .Op("SwitchDebugging", &R::SwitchDebugging)
        .Op("UIClick", &R::UIClickOp);

    using F = Quelt_CamRig_FadeEntity;
    // FadeUp and FadeDown need no cast here, unlike the rig's methods of the same names.
    // ShowsAtCamPosIndex is a plain number, so entities that use it depend on the order of the
    // rig's saved positions, which ReorderList can change.
    r.Component<F>("Quelt_CamRig_FadeEntity")
        .Field("ShowsAtCamPosIndex", &F::ShowsAtCamPosIndex)
        .Field("FadeInDelay", &F::FadeInDelay)
        .Field("FadeOutDelay", &F::FadeOutDelay)
        .Field("FadeSpeed", &F::FadeSpeed)
        .Op("FadeUp", &F::FadeUp)
        .Op("FadeDown", &F::FadeDown);
}

} // namespace vt
