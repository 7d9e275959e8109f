/*
 * Chooses one child camera from the animator's current state and forwards that child's state as
 * its own. LiveChild does the choosing and is also where time-based switches happen: it updates
 * the live and pending cameras when called, so asking for the live camera can change it. LiveLeaf
 * and ComputeState both go through it.
 */
#include "engine/camera/state_driven_camera.hpp"

#include "engine/anim/animator.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {
constexpr double kEpsilon = 1e-6;
}

void StateDrivenCamera::RefreshChildCameras() {
    children_.clear();
    for (SceneObject* ch : object().children())
        if (!ch->IsDestroyed())
            if (auto* c = ch->GetComponent<VirtualCamera>()) children_.push_back(c);
}

// Forgetting the live child lets the next LiveChild call pick one at once, with no delay or hold.
void StateDrivenCamera::OnEnable() {
    VirtualCamera::OnEnable();
    live_ = nullptr;
    pending_ = nullptr;
}

const StateDrivenInstruction* StateDrivenCamera::InstructionFor(const VirtualCamera* c) const {
    for (const auto& i : instructions)
        if (i.camera.get() == c) return &i;
    return nullptr;
}

VirtualCamera* StateDrivenCamera::LiveChild() {
    if (!isActiveAndEnabled()) return nullptr;
    double now = world().time.time;
    VirtualCamera* desired = nullptr;
    const StateDrivenInstruction* chosen = nullptr;
    double stateSince = now;
    if (Animator* a = animatedTarget.get()) {
        stateSince = a->stateEnteredTime();
        int hash = a->currentStateHash();
        for (const auto& i : instructions) {
            VirtualCamera* c = i.camera.get();
            if (i.fullHash == hash && c && c->isActiveAndEnabled()) {
                desired = c;
                chosen = &i;
                break;
            }
        }
    }
    if (!desired)
        for (const auto& c : children_)
            if (c && c->isActiveAndEnabled()) {
                desired = c.get();
                break;
            }
    VirtualCamera* live = live_.get();
    // With no usable live camera, or nothing to switch to, there is nothing to hold, so delays are
    // skipped.
    if (!live || !live->isActiveAndEnabled() || !desired) {
        live_ = desired;
        liveSince_ = now;
        pending_ = nullptr;
        return desired;
    }
    // Returning to the live camera's state cancels a pending switch.
    if (desired == live) {
        pending_ = nullptr;
        return live;
    }
    if (desired != pending_.get()) {
        // Counted from the state change, not from when someone first asked.
        pending_ = desired;
        pendingSince_ = chosen ? stateSince : now;
    }
    const StateDrivenInstruction* current = InstructionFor(live);
    float delay = chosen ? chosen->activateAfter : 0;
    float hold = current ? current->minDuration : 0;
    // Both times must pass. A state entered at 10.0 with activateAfter 0.5, while a camera live
    // since 9.0 has minDuration 2, switches at 11.0. The epsilon absorbs rounding in the clock
    // sums.
    if (now - pendingSince_ + kEpsilon >= delay && now - liveSince_ + kEpsilon >= hold) {
        live_ = desired;
        liveSince_ = now;
        pending_ = nullptr;
    }
    return live_.get();
}

VirtualCamera* StateDrivenCamera::LiveLeaf() {
    VirtualCamera* c = LiveChild();
    return c ? c->LiveLeaf() : nullptr;
}

bool StateDrivenCamera::ComputeState(CameraState& out) {
    VirtualCamera* leaf = LiveLeaf();
    // The test against this prevents endless recursion.
    return leaf && leaf != this && leaf->ComputeState(out);
}

} // namespace vt
