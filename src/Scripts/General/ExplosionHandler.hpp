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

    void Explode(bool shouldExplode);
    // For a control whose "on" must end the exploded view.
    void DisableExplode(bool shouldDisable);
};

} // namespace vt
