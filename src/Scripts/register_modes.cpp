#include "Scripts/register_modes.hpp"

#include "Scripts/General/Airflow.hpp"
#include "Scripts/General/AirflowHandler.hpp"
#include "Scripts/General/ExplosionHandler.hpp"
#include "Scripts/General/SingleRotator.hpp"
#include "Scripts/General/XRayHandler.hpp"
#include "Scripts/ProceduralAnimation/ExampleAnimator.hpp"
#include "Scripts/ProceduralAnimation/FaceCamera.hpp"
#include "Scripts/ProceduralAnimation/RotateObject.hpp"
#include "Scripts/ProceduralAnimation/SpeedButtonMarker.hpp"
#include "Scripts/ProceduralAnimation/TimeMultiplier.hpp"
#include "UI/Scripts/General/CustomToggleGroup.hpp"
#include "UI/Scripts/Selectable/AdvancedSelectableExample.hpp"
#include "UI/Scripts/Selectable/AdvancedSelectorExample.hpp"
#include "UI/Scripts/Selectable/SelectableExample.hpp"
#include "UI/Scripts/Selectable/SelectorExample.hpp"
#include "engine/render/render_types.hpp"
#include "engine/scene/registry.hpp"
#include "setting_ranges.hpp"

namespace vt {

void RegisterModesComponents(Registry& r) {
    r.Component<CustomToggleGroup>("CustomToggleGroup")
        .Field("defaultViewToggle", &CustomToggleGroup::defaultViewToggle)
        .Field("explodedViewToggle", &CustomToggleGroup::explodedViewToggle)
        .Field("xrayViewToggle", &CustomToggleGroup::xrayViewToggle)
        .Field("airflowViewToggle", &CustomToggleGroup::airflowViewToggle);

    r.Component<ExplosionHandler>("ExplosionHandler")
        .Field("boolParamName", &ExplosionHandler::boolParamName)
        .Field("minMaxSpeed", &ExplosionHandler::minMaxSpeed, {0, 100})
        .Field("defaultViewName", &ExplosionHandler::defaultViewName)
        .Field("explodedViewName", &ExplosionHandler::explodedViewName)
        .Field("animator", &ExplosionHandler::animator)
        .Field("camRig", &ExplosionHandler::camRig)
        .Field("explodedCameraView", &ExplosionHandler::explodedCameraView)
        .Op("Explode", &ExplosionHandler::Explode)
        .Op("DisableExplode", &ExplosionHandler::DisableExplode);

    r.Component<XRayHandler>("XRayHandler")
        .Field("xrayObject", &XRayHandler::xrayObject)
        .Field("xrayMaterial", &XRayHandler::xrayMaterial)
        .Field("exceptions", &XRayHandler::exceptions)
        .Field("passPointerThrough", &XRayHandler::passPointerThrough)
        .Op("SwitchXRay", &XRayHandler::SwitchXRay);

    r.Component<RotateObject>("RotateObject")
        .Field("rotationSpeed", &RotateObject::rotationSpeed, kTurnPerFrame)
        .Field("rotationAxis", &RotateObject::rotationAxis, kAxis)
        .Op("StartRotation", &RotateObject::StartRotation)
        .Op("StopRotation", &RotateObject::StopRotation);
    r.Component<AirflowHandler>("AirflowHandler")
        .Field("airflowObject", &AirflowHandler::airflowObject)
        .Field("toggleGameobject", &AirflowHandler::toggleGameobject)
        .Field("impellers", &AirflowHandler::impellers)
        .Op("ToggleAirflows", &AirflowHandler::ToggleAirflows);
    r.Component<Airflow>("Airflow").Field("hSliderValue", &Airflow::hSliderValue, {0, 5});
    r.Component<SingleRotator>("SingleRotator")
        .Field("currentSpeed", &SingleRotator::currentSpeed, kSignedFactor)
        .Field("speedMultiplier", &SingleRotator::speedMultiplier, kSignedFactor)
        .Field("rotationAxis", &SingleRotator::rotationAxis, kAxis);

    r.Component<Selectable>("Selectable");
    r.Component<Selector>("Selector");
    r.Component<SelectableExample>("SelectableExample")
        .Field("highlightMaterial", &SelectableExample::highlightMaterial)
        .Field("localeID", &SelectableExample::localeID);
    r.Component<SelectorExample>("SelectorExample")
        .Field("selectedProduct", &SelectorExample::selectedProduct)
        .Field("displayText", &SelectorExample::displayText)
        .Field("infoText", &SelectorExample::infoText)
        .Field("defaultLocaleID", &SelectorExample::defaultLocaleID);
    r.Component<AdvancedSelectableExample>("AdvancedSelectableExample")
        .Field("highlightMaterials", &AdvancedSelectableExample::highlightMaterials)
        .Field("renderMeshes", &AdvancedSelectableExample::renderMeshes)
        .Field("cameraPosition", &AdvancedSelectableExample::cameraPosition);
    r.Component<AdvancedSelectorExample>("AdvancedSelectorExample")
        .Field("selectedProduct", &AdvancedSelectorExample::selectedProduct);

    r.Component<LinearDrive>("LinearDrive")
        .Field("progress", &LinearDrive::progress, kLooseRatio)
        .Field("startPosition", &LinearDrive::startPosition)
        .Field("endPosition", &LinearDrive::endPosition);
    r.Component<CircularDrive>("CircularDrive")
        .Field("progress", &CircularDrive::progress, kLooseRatio)
        .Field("startAngle", &CircularDrive::startAngle)
        .Field("endAngle", &CircularDrive::endAngle);
    r.Component<ScaleDrive>("ScaleDrive")
        .Field("progress", &ScaleDrive::progress, kLooseRatio)
        .Field("startScale", &ScaleDrive::startScale)
        .Field("endScale", &ScaleDrive::endScale);
    r.Component<ExampleAnimator>("ExampleAnimator")
        .Field("exampleLinearDrive", &ExampleAnimator::exampleLinearDrive)
        .Field("exampleCircularDrive", &ExampleAnimator::exampleCircularDrive)
        .Field("exampleScaleDrive", &ExampleAnimator::exampleScaleDrive)
        .Field("linearValue", &ExampleAnimator::linearValue, kRatio)
        .Field("circularValue", &ExampleAnimator::circularValue, kRatio)
        .Field("scaleValue", &ExampleAnimator::scaleValue, kRatio)
        .Field("alwaysAnimate", &ExampleAnimator::alwaysAnimate);
    r.Component<FaceCamera>("FaceCamera").Field("trackingAxes", &FaceCamera::trackingAxes, kRatio);
    ButtonLightFields(r.Component<SpeedButtonMarker>("SpeedButtonMarker")
                          .Field("speed", &SpeedButtonMarker::speed, {0, 100}));
    r.Component<TimeMultiplier>("TimeMultiplier")
        .Field("timeMultiplier", &TimeMultiplier::timeMultiplier, {0, 100})
        .Op("SetTimeMultiplier", &TimeMultiplier::SetTimeMultiplier);
}

} // namespace vt
