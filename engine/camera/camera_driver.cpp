#include "engine/camera/camera_driver.hpp"

#include "engine/camera/state_driven_camera.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void CameraDriver::OnEnable() {
    loop_.Stop();
    loop_ = StartRoutine(DriveLoop());
    // It moves the camera only when the rig moved, or while it blends, which shows.
    if (loop_.state()) loop_.state()->keepsAwake = false;
}

void CameraDriver::OnDisable() {
    loop_.Stop();
}

Routine CameraDriver::DriveLoop() {
    for (;;) {
        co_await EndOfFrame{};
        Drive();
    }
}

VirtualCamera* CameraDriver::TopLevel() const {
    VirtualCamera* best = nullptr;
    world().ForEach<VirtualCamera>([&](VirtualCamera* c) {
        if (!c->isActiveAndEnabled()) return;
        SceneObject* p = c->object().parent();
        // Such a camera is reached through its parent's LiveLeaf instead of competing here.
        if (p && p->FindComponentInParents<StateDrivenCamera>()) return; // driven by its parent
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->enableSerial() > best->enableSerial()))
            best = c;
    });
    return best;
}

void CameraDriver::Drive() {
    Camera* cam = GetComponent<Camera>();
    if (!cam) {
        if (!warned_)
            Log::Error("Camera driver on '" + object().name + "' needs a camera on the same object.");
        warned_ = true;
        return;
    }
    VirtualCamera* top = TopLevel();
    VirtualCamera* leaf = top ? top->LiveLeaf() : nullptr;
    if (!leaf) return; // nothing live: the camera keeps its pose
    if (leaf != lastLeaf_.get()) {
        float blend = -1;
        // A negative time means the parent gives none, so the driver's default applies.
        if (top == lastTop_.get()) blend = top->BlendTimeTo(leaf);
        if (blend < 0) blend = defaultBlend;
        if (hasOutput_ && lastLeaf_ && blend > 0) {
            // Starting from the last output, even in mid-blend, avoids a jump when the live camera
            // changes again.
            blendFrom_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = blend;
            blending_ = true;
        } else {
            blending_ = false;
        }
        lastLeaf_ = leaf;
        lastTop_ = top;
    }
    CameraState target;
    if (!leaf->ComputeState(target)) return;
    if (blending_) {
        blendElapsed_ += world().time.deltaTime;
        float t = blendElapsed_ / blendDuration_;
        if (t >= 1)
            blending_ = false;
        else
            target = BlendStates(blendFrom_, target, t);
    }
    output_ = target;
    hasOutput_ = true;
    object().SetPositionAndRotation(target.position, target.rotation);
    cam->fieldOfView = target.fieldOfView;
    cam->lensShift = target.lensShift;
}

} // namespace vt
