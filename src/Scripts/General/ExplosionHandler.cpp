#include "Scripts/General/ExplosionHandler.hpp"

#include "Scripts/MRig/CameraController.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void ExplosionHandler::Explode(bool shouldExplode) {
    if (Animator* a = animator.get()) {
        a->SetFloat("Speed", shouldExplode ? minMaxSpeed.x : minMaxSpeed.y);
        a->SetBool(boolParamName, shouldExplode);
    } else {
        Log::Error("ExplosionHandler on '" + object().name +
                   "': no animator is set; the model does not move.");
    }
    if (Quelt_CamRig* rig = camRig.get())
        rig->LoadPosition(shouldExplode ? explodedViewName : defaultViewName);
    else
        Log::Error("ExplosionHandler on '" + object().name + "': no camRig is set; the camera stays.");
    if (!explodedCameraView.empty()) SwitchCameraView(shouldExplode);
}

void ExplosionHandler::SwitchCameraView(bool shouldExplode) {
    CameraController* catalogue = CameraController::Instance();
    StateDrivenCamera* sdc = catalogue ? catalogue->stateDrivenCameraComponent() : nullptr;
    VirtualCamera* live = sdc ? sdc->LiveChild() : nullptr;
    std::string liveName = live ? live->object().name : std::string();
    if (shouldExplode) {
        if (liveName != explodedCameraView) returnView_ = liveName;
        if (!catalogue || !catalogue->ChangeCameraView(explodedCameraView))
            Log::Warning("ExplosionHandler on '" + object().name + "': no camera view '" +
                         explodedCameraView + "' to show the exploded model.");
        return;
    }
    // A view the person chose meanwhile stays.
    if (catalogue && liveName == explodedCameraView && !returnView_.empty())
        catalogue->ChangeCameraView(returnView_);
    returnView_.clear();
}

void ExplosionHandler::DisableExplode(bool shouldDisable) {
    // Switching the control off changes nothing, so it never triggers an explosion.
    if (!shouldDisable) return;
    Explode(false);
}

} // namespace vt
