#include "Quelt_CamRig/Quelt_CamRig_FadeEntity.hpp"

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/panel_group.hpp"

namespace vt {

void Quelt_CamRig_FadeEntity::OnCreate() {
    // The panel group is required on this object.
    if (!GetComponent<PanelGroup>()) object().AddComponent<PanelGroup>();
}

void Quelt_CamRig_FadeEntity::OnStart() {
    Quelt_CamRig::ArrivedEvent.Add(this, &Quelt_CamRig_FadeEntity::DoCameraArrivalThings);
    Quelt_CamRig::DepartEvent.Add(this, &Quelt_CamRig_FadeEntity::DoCameraDepartingThings);
    subscribed_ = true;
    FadeSetup();
}

void Quelt_CamRig_FadeEntity::OnDisable() {
    // Without a finished OnStart, or on a repeated disable, there is nothing to remove.
    if (!subscribed_) return;
    Quelt_CamRig::ArrivedEvent.Remove(this, &Quelt_CamRig_FadeEntity::DoCameraArrivalThings);
    Quelt_CamRig::DepartEvent.Remove(this, &Quelt_CamRig_FadeEntity::DoCameraDepartingThings);
    subscribed_ = false;
}

bool Quelt_CamRig_FadeEntity::inFocus() const {
    const Quelt_CamRig* rig = myCamRig.get();
    // An empty rig reference also gives false, so no arrival can then fade the panel in.
    return rig && ShowsAtCamPosIndex == rig->_LastFlightTargetIndex;
}

void Quelt_CamRig_FadeEntity::FadeSetup() {
    myCamRig = world().FindFirst<Quelt_CamRig>();
    _myCG = GetComponent<PanelGroup>();
    if (!myCamRig)
        Log::Warning("Quelt_CamRig_FadeEntity on '" + object().name +
                     "' found no Quelt_CamRig in the scene; its panel stays hidden.");
    PanelGroup* cg = _myCG.get();
    if (!cg) return;
    bool show = inFocus();
    cg->alpha = show ? 1.0f : 0.0f;
    cg->blocksRaycasts = show;
    cg->interactable = show;
}

void Quelt_CamRig_FadeEntity::DoCameraArrivalThings(SceneObject*) {
    if (inFocus()) FadeUp(FadeInDelay);
}

void Quelt_CamRig_FadeEntity::DoCameraDepartingThings(SceneObject*) {
    // A flight back to the position this panel is shown at (a tap on the current position's
    // button) keeps the panel: blanking it until the same panel fades in again reads as a fault.
    const PanelGroup* cg = _myCG.get();
    if (inFocus() && cg && cg->alpha > 0.99f) return;
    FadeDown(FadeOutDelay);
}

void Quelt_CamRig_FadeEntity::FadeUp(float delay) {
    CGfader.Stop();
    // A routine cannot start on an inactive object; the call then has no effect.
    if (!object().activeInHierarchy()) return;
    CGfader = StartRoutine(Fader(1, delay));
}

void Quelt_CamRig_FadeEntity::FadeDown(float delay) {
    CGfader.Stop();
    if (!object().activeInHierarchy()) return;
    CGfader = StartRoutine(Fader(0, delay));
}

Routine Quelt_CamRig_FadeEntity::Fader(float _target, float _delay) {
    co_await WaitSeconds(_delay);
    bool on = _target == 1;
    // Input switches in one step after the delay, while alpha still moves: a panel fading out
    // stops blocking raycasts before it is invisible.
    if (PanelGroup* cg = _myCG.get()) {
        cg->blocksRaycasts = on;
        cg->interactable = on;
    }
    float velocity = 0;
    // The loop has no end of its own; the next FadeUp or FadeDown stops it through CGfader.
    for (;;) {
        if (PanelGroup* cg = _myCG.get())
            cg->alpha = SmoothDamp(cg->alpha, _target, velocity, FadeSpeed, world().time.deltaTime);
        co_await NextFrame{};
    }
}

} // namespace vt
