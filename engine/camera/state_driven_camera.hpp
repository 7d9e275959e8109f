#pragma once
#include <vector>

#include "engine/camera/virtual_camera.hpp"
#include "engine/core/ref.hpp"

namespace vt {

class Animator;

struct StateDrivenInstruction {
    int fullHash = 0; // Animator::StringToHash of "Layer.State"
    Ref<VirtualCamera> camera;
    float activateAfter = 0; // seconds the state must hold before its camera goes live
    float minDuration = 0;   // seconds a camera stays live before another may take over
};

// Parent camera whose live child follows an animator's current state through its instructions.
// A state no instruction names, or whose camera is inactive, makes the first active child live.
class StateDrivenCamera : public VirtualCamera {
  public:
    Ref<Animator> animatedTarget;
    std::vector<StateDrivenInstruction> instructions;
    // Seconds of an eased-in-and-out blend between children; 0 cuts.
    float defaultBlend = 2;

    // Rescans the direct children of this object for virtual cameras.
    void RefreshChildCameras();
    const std::vector<Ref<VirtualCamera>>& childCameras() const { return children_; }
    // The live child, or null when none is active or this camera is not enabled.
    VirtualCamera* LiveChild();

    VirtualCamera* LiveLeaf() override;
    bool ComputeState(CameraState& out) override;
    float BlendTimeTo(const VirtualCamera*) const override { return defaultBlend; }
    void OnCreate() override { RefreshChildCameras(); }
    void OnEnable() override;

  private:
    const StateDrivenInstruction* InstructionFor(const VirtualCamera* c) const;
    std::vector<Ref<VirtualCamera>> children_;
    Ref<VirtualCamera> live_, pending_;
    double liveSince_ = 0, pendingSince_ = 0;
};

} // namespace vt
