/*
 * Drives the exploded view from one flag, which picks the animator speed, the animator's bool and
 * the camera position together.
 */
#include "Scripts/General/ExplosionHandler.hpp"

#include "engine/core/log.hpp"

namespace vt {

void ExplosionHandler::Explode(bool shouldExplode) {
    if (Animator* a = animator.get()) {
        // With the default speeds the model comes apart at 1 and goes back together at 10.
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
}

void ExplosionHandler::DisableExplode(bool shouldDisable) {
    // Switching the control off changes nothing, so it never triggers an explosion.
    if (!shouldDisable) return;
    Explode(false);
}

} // namespace vt
