#pragma once
#include "engine/core/ref.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/routine.hpp"

namespace vt {

class PanelGroup;
class Quelt_CamRig;
class SceneObject;

// Fades the panel group on its object out when the flight rig departs, and in when the rig arrives at
// the saved position with index ShowsAtCamPosIndex.
class Quelt_CamRig_FadeEntity : public Component {
  public:
    int ShowsAtCamPosIndex = 0;
    float FadeInDelay = 0.5f;
    float FadeOutDelay = 0;
    float FadeSpeed = 0.15f;

    void FadeUp(float delay);
    void FadeDown(float delay);

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

  private:
    friend struct QueltCamRigProbe; // tests

    bool inFocus() const;
    void FadeSetup();
    void DoCameraArrivalThings(SceneObject* myObject);
    void DoCameraDepartingThings(SceneObject* myObject);
    Routine Fader(float _target, float _delay);

    Ref<PanelGroup> _myCG;
    RoutineHandle CGfader;
    Ref<Quelt_CamRig> myCamRig;
    bool subscribed_ = false;
};

} // namespace vt
