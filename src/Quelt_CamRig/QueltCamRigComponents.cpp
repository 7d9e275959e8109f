#include "Quelt_CamRig/QueltCamRigComponents.hpp"

#include "Quelt_CamRig/CamPosButtonMarker.hpp"
#include "Quelt_CamRig/MouseWheelExtension.hpp"
#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Quelt_CamRig/Quelt_CamRig_FadeEntity.hpp"
#include "engine/scene/input_action_codec.hpp"
#include "engine/scene/registry.hpp"
#include "setting_ranges.hpp"

namespace vt {

void RegisterQueltCamRigComponents(Registry& r) {
    using R = Quelt_CamRig;
    r.Record<CamPos>("CamPos")
        .Field("name", &CamPos::name)
        .Field("MainTargetPos", &CamPos::MainTargetPos)
        .Field("isTransformTarget", &CamPos::isTransformTarget)
        .Field("TargetTransform", &CamPos::TargetTransform)
        .Field("ChaseRotate", &CamPos::ChaseRotate)
        .Field("LeftRightAngle", &CamPos::LeftRightAngle, kHeading)
        .Field("UpDownRatio", &CamPos::UpDownRatio, kRatio)
        .Field("NearFarRatio", &CamPos::NearFarRatio, kRatio)
        .Field("FoV", &CamPos::FoV, {0.01, 160})
        .Field("OverrideHeight", &CamPos::OverrideHeight)
        .Field("OverrideDistance", &CamPos::OverrideDistance)
        .Field("Limit_low", &CamPos::Limit_low, kPitch)
        .Field("Limit_high", &CamPos::Limit_high, kPitch)
        .Field("Limit_close", &CamPos::Limit_close, kDistance)
        .Field("Limit_far", &CamPos::Limit_far, kDistance);

    r.Component<MouseWheelExtension>("MouseWheelExtension")
        .Field("mouseWheelAction", &MouseWheelExtension::mouseWheelAction);

    r.Component<R>("Quelt_CamRig")
        .Field("InputLocked", &R::InputLocked)
        .Field("MainDampeningValue", &R::MainDampeningValue, kSeconds)
        .Field("FlightDampeningValue", &R::FlightDampeningValue, kSeconds)
        .Field("NowDampeningVal", &R::NowDampeningVal, kSeconds)
        .Field("ChaseTransform", &R::ChaseTransform)
        .Field("LowestPoint", &R::LowestPoint, kPitch)
        .Field("HighestPoint", &R::HighestPoint, kPitch)
        .Field("maxDistance", &R::maxDistance, kDistance)
        .Field("minDistance", &R::minDistance, kDistance)
        .Field("minDistanceTarget", &R::minDistanceTarget, kDistance)
        .Field("maxDistanceTarget", &R::maxDistanceTarget, kDistance)
        .Field("HighestPointTarget", &R::HighestPointTarget, kPitch)
        .Field("LowestPointTarget", &R::LowestPointTarget, kPitch)
        .Field("TargetPosTarget", &R::TargetPosTarget)
        .Field("TargetPosActual", &R::TargetPosActual)
        .Field("OverrideHeight", &R::OverrideHeight)
        .Field("OverrideDistance", &R::OverrideDistance)
        .Field("LowestPoint_Default", &R::LowestPoint_Default, kPitch)
        .Field("HighestPoint_Default", &R::HighestPoint_Default, kPitch)
        .Field("maxDistance_Default", &R::maxDistance_Default, kDistance)
        .Field("minDistance_Default", &R::minDistance_Default, kDistance)
        .Field("LeftRightActual", &R::LeftRightActual, kHeading)
        .Field("LeftRightTargetAngle", &R::LeftRightTargetAngle, kHeading)
        .Field("ChaseRotates", &R::ChaseRotates)
        .Field("ChaseRotationTarget", &R::ChaseRotationTarget)
        .Field("ChaseDampener", &R::ChaseDampener, kSeconds)
        .Field("FollowGizmoColor", &R::FollowGizmoColor)
        .Field("UpDownLerpActual", &R::UpDownLerpActual, kLooseRatio)
        .Field("UpDownLerpTarget", &R::UpDownLerpTarget, kLooseRatio)
        .Field("RealUpDown", &R::RealUpDown, kPitch)
        .Field("DistanceLerpActual", &R::DistanceLerpActual, kLooseRatio)
        .Field("DistanceLerpTarget", &R::DistanceLerpTarget, kLooseRatio)
        .Field("RealDistance", &R::RealDistance, kDistance)
        .Field("FoVActual", &R::FoVActual, kRigFieldOfView)
        .Field("FoVTarget", &R::FoVTarget, kRigFieldOfView)
        .Field("myCameraTransform", &R::myCameraTransform)
        .Field("myCamera", &R::myCamera)
        .Field("TriggerThreshold", &R::TriggerThreshold, kRatio)
        .Field("inFlight", &R::inFlight)
        .Field("InputLockedinFlight", &R::InputLockedinFlight)
        .Field("PrintEvents", &R::PrintEvents)
        .Field("SavedPositions", &R::SavedPositions)
        .Field("_LastFlightTargetIndex", &R::_LastFlightTargetIndex, kIndex)
        // Fade entities show at the latest flight's index: one past the list shows none at start.
        .Repair([](R& rig) {
            int n = static_cast<int>(rig.SavedPositions.size());
            if (n == 0 || rig._LastFlightTargetIndex < n) return std::string();
            const int kept = R{}._LastFlightTargetIndex;
            std::string why = "_LastFlightTargetIndex " + std::to_string(rig._LastFlightTargetIndex) +
                              " is not an index of SavedPositions (" + std::to_string(n) +
                              " entries); it keeps its default " + std::to_string(kept);
            rig._LastFlightTargetIndex = kept;
            return why;
        })
        .Field("InvertMouse", &R::InvertMouse)
        .Field("MouseSpeed", &R::MouseSpeed, kFactor)
        .Field("ZoomSpeed", &R::ZoomSpeed, kFactor)
        .Field("PinchMultiplier", &R::PinchMultiplier, kFactor)
        .Field("PinchInverted", &R::PinchInverted)
        .Field("PinchLocksRotation", &R::PinchLocksRotation)
        .Field("NoiseVec", &R::NoiseVec)
        .Field("NoiseAmplitude", &R::NoiseAmplitude, kDistance)
        .Field("NoiseFreq", &R::NoiseFreq, {0, 1e3})
        .Field("AutoRotateSpeed", &R::AutoRotateSpeed, kTurnPerFrame)
        .Field("AutoRotateWaitingTime", &R::AutoRotateWaitingTime, kSeconds)
        .Field("AutoRotAcceleration", &R::AutoRotAcceleration, {0, 360})
        .Field("FadeColor", &R::FadeColor)
        .Field("FadeTarget", &R::FadeTarget, kRatio)
        .Field("FadeTime", &R::FadeTime, kSeconds)
        .Field("fadeAtStart", &R::fadeAtStart)
        .Field("IntroWaitingtime", &R::IntroWaitingtime, kSeconds)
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

    ButtonLightFields(r.Component<CamPosButtonMarker>("CamPosButtonMarker")
                          .Field("positionName", &CamPosButtonMarker::positionName));

    using F = Quelt_CamRig_FadeEntity;
    r.Component<F>("Quelt_CamRig_FadeEntity")
        .Field("ShowsAtCamPosIndex", &F::ShowsAtCamPosIndex, kIndexOrNone)
        .Field("FadeInDelay", &F::FadeInDelay, kSeconds)
        .Field("FadeOutDelay", &F::FadeOutDelay, kSeconds)
        .Field("FadeSpeed", &F::FadeSpeed, kSeconds)
        .Op("FadeUp", &F::FadeUp)
        .Op("FadeDown", &F::FadeDown);
}

} // namespace vt
