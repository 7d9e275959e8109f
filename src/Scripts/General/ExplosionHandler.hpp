#pragma once
#include <string>

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "engine/anim/animator.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Takes the product apart or puts it together through the model's animator, and flies the rig to
// the matching saved position.
class ExplosionHandler : public Component {
  public:
    std::string boolParamName = "Explode";
    // x: "Speed" while exploding; y: while returning to the assembled model.
    Vec2 minMaxSpeed{1, 10};
    std::string defaultViewName = "Default";
    std::string explodedViewName;
    Ref<Animator> animator;
    Ref<Quelt_CamRig> camRig;
    // A view of the camera catalogue that frames the separated parts: the view the person looks
    // through switches to it, and back to the view it came from when the model reassembles.
    // Empty: only the rig flies.
    std::string explodedCameraView;

    void Explode(bool shouldExplode);
    // For a control whose "on" must end the exploded view.
    void DisableExplode(bool shouldDisable);

  private:
    void SwitchCameraView(bool shouldExplode);
    std::string returnView_;
};

} // namespace vt
