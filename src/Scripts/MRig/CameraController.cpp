#include "Scripts/MRig/CameraController.hpp"

#include "Scripts/MRig/FocalShiftOffsetInput.hpp"
#include "Scripts/MRig/FreeLookInput.hpp"
#include "Scripts/MRig/PanInput.hpp"
#include "engine/core/log.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/scene/world.hpp"

namespace vt {

Ref<CameraController> CameraController::instance_;

void CameraController::OnCreate() {
    // Set before the checks below, so Instance() works even when no views are built; the
    // controller created last wins.
    instance_ = this;
    SceneObject* parent = stateDrivenCamera.get();
    if (!parent) {
        Log::Error("CameraController on '" + object().name +
                   "': stateDrivenCamera is not set; no views built.");
        return;
    }
    if (!viewTemplate) {
        Log::Error("CameraController on '" + object().name + "': the view template '" + viewTemplate.name +
                   "' does not exist; no views built.");
        return;
    }
    for (size_t i = 0; i < views.size(); ++i) {
        MView* view = views[i].get();
        if (!view) {
            Log::Error("CameraController on '" + object().name + "': view " + std::to_string(i) +
                       " is missing; skipped.");
            continue;
        }
        SceneObject* go =
            world().Instantiate(viewTemplate, view->object().position(), view->object().rotation(), parent);
        if (go) SetStateDrivenCameraView(go, *view);
    }
    if (cameraViews_.empty()) {
        Log::Error("CameraController on '" + object().name + "': no view camera was built.");
    } else {
        // The orbit sits on the first camera that was built, which is not views[0] if that view
        // was skipped.
        orbitCamera_ = cameraViews_[0]->object().AddComponent<OrbitCamera>();
        orbitCamera_->maxRotationSpeed = autoRotateSpeed;
    }
    stateDrivenCameraComponent_ = parent->GetComponent<StateDrivenCamera>();
    if (StateDrivenCamera* sdc = stateDrivenCameraComponent_.get()) {
        // The cameras were added under this parent just now, so its child list is renewed before
        // instructions name them.
        sdc->RefreshChildCameras();
        std::vector<StateDrivenInstruction> list = sdc->instructions;
        std::string path;
        for (auto& cam : cameraViews_) {
            // A view named "Front" is tied to the hash of "Base Layer.Front", so the animator
            // needs a base-layer state with exactly the view's name. Instructions already present
            // stay ahead of these.
            path = "Base Layer.";
            path += cam->object().name;
            list.push_back({Animator::StringToHash(path), cam.get(), 0, 0});
        }
        sdc->instructions = std::move(list);
        // Turned off and on so that enabling happens with the new instructions in place.
        sdc->SetEnabled(false);
        sdc->SetEnabled(true);
    } else {
        Log::Error("CameraController on '" + object().name + "': '" + parent->name +
                   "' has no state-driven camera; views cannot be switched.");
    }
    // The countdown is first started by an input event, not here. The hook captures this, so it
    // must be removed before the component goes away.
    if (autorotate) hookId_ = world().input.AddEventHook([this](const InputEvent& e) { OnUserActivity(e); });
}

void CameraController::SetStateDrivenCameraView(SceneObject* go, MView& view) {
    go->name = view.viewName;
    FreeLookCamera* cam = go->GetComponent<FreeLookCamera>();
    if (!cam) {
        Log::Error("CameraController: the view template has no free-look camera; view '" + view.viewName +
                   "' skipped.");
        // A failed view leaves no object behind and no entry in either list.
        world().Destroy(go);
        return;
    }
    SceneObject* target = world().CreateObject("Target_" + view.object().name, stateDrivenCamera.get());
    // The target lies straight ahead of the view: from the origin with forward (0, 0, 1) and
    // distance 3 it lands at (0, 0, 3).
    target->SetPosition(view.object().position() + view.object().forward() * view.targetDistance);
    cam->lookAt = target;
    cam->follow = target;
    cam->topOrbit = {view.topRig.height, view.topRig.radius};
    cam->middleOrbit = {view.middleRig.height, view.middleRig.radius};
    cam->bottomOrbit = {view.bottomRig.height, view.bottomRig.radius};
    cam->lens.fieldOfView = view.focalLength;
    cam->lens.lensShift = view.focalShift;
    if (auto* offset = go->GetComponent<FocalShiftOffsetInput>())
        offset->focalShiftOffset = view.focalShiftOffset;
    else
        Log::Warning("CameraController: the view template has no FocalShiftOffsetInput; view '" +
                     view.viewName + "' has no lens-shift offset.");
    // Comes after target and orbits are set, because a free-look camera sits on orbits around its
    // target.
    cam->ForceCameraPosition(view.object().position(), view.object().rotation());
    cameraViews_.push_back(cam);
    viewOf_.push_back(&view);
    if (auto* input = go->GetComponent<FreeLookInput>()) input->maxAngle = view.angularLimit;
}

void CameraController::ChangeCamera(FreeLookCamera* view) {
    if (!view) return;
    StateDrivenCamera* sdc = stateDrivenCameraComponent_.get();
    // Choosing the live view again leaves it as the user has turned it.
    if (sdc && sdc->LiveChild() == view) return;
    for (size_t i = 0; i < cameraViews_.size(); ++i) {
        if (cameraViews_[i].get() != view) continue;
        // Returns the camera to the view's own pose, so a view opens the same way however it was
        // last left.
        if (MView* v = viewOf_[i].get())
            view->ForceCameraPosition(v->object().position(), v->object().rotation());
        break;
    }
    if (Animator* a = targetAnimator.get())
        a->CrossFade(view->object().name, 0);
    else
        Log::Error("CameraController on '" + object().name +
                   "': targetAnimator is not set; cannot switch views.");
}

// The first camera with the name wins. True means the name was found, even if the view was already
// live.
bool CameraController::ChangeCameraView(const std::string& name) {
    for (auto& cam : cameraViews_)
        if (cam && cam->object().name == name) {
            ChangeCamera(cam.get());
            return true;
        }
    return false;
}

// The index counts built cameras: if the second of three views was skipped, index 1 picks the
// third.
bool CameraController::ChangeCameraView(int index) {
    if (index < 0 || index >= static_cast<int>(cameraViews_.size())) return false;
    ChangeCamera(cameraViews_[static_cast<size_t>(index)].get());
    return true;
}

void CameraController::ChangeCameraViewArg(Json arg) {
    if (arg.is_string())
        ChangeCameraView(arg.get<std::string>());
    else if (arg.is_number_integer())
        ChangeCameraView(arg.get<int>());
    else
        Log::Error("CameraController.ChangeCameraView needs a view name or an index, not " + arg.dump() +
                   ".");
}

void CameraController::ActivateOffset(bool shouldActivate) {
    isOffsetActive_ = shouldActivate;
    for (auto& cam : cameraViews_) {
        if (!cam) continue;
        auto* offset = cam->GetComponent<FocalShiftOffsetInput>();
        auto* pan = cam->GetComponent<PanInput>();
        if (offset && pan) {
            pan->originalFocalShift = isOffsetActive_ ? offset->originalFocalShift + offset->focalShiftOffset
                                                      : offset->originalFocalShift;
            // The pan offset follows along the same curve, so the live camera, whose late pass
            // writes the pan offset, shows the new framing now rather than after the next pan.
            pan->GlideToRest(offset->lerpTime);
        }
        if (offset) offset->ActivateOffset(shouldActivate);
    }
}

void CameraController::OnUserActivity(const InputEvent&) {
    if (isAutoRotating_) StopAutoRotate();
    StartInactivityTimer();
}

void CameraController::StartInactivityTimer() {
    // Stops the previous countdown, so at most one is pending.
    inactivityRoutine_.Stop();
    inactivityRoutine_ = StartRoutine(InactivityCountdown());
}

Routine CameraController::InactivityCountdown() {
    co_await WaitSeconds(autoRotateDelay);
    StartAutoRotate();
}

void CameraController::StartAutoRotate() {
    isAutoRotating_ = true;
    Log::Info("Auto-rotate started.");
    StateDrivenCamera* sdc = stateDrivenCameraComponent_.get();
    // Saved before ChangeCamera makes another camera live. If the live child is not a free-look
    // camera this is null, and StopAutoRotate stays on the first view.
    savedView_ = sdc ? dynamic_cast<FreeLookCamera*>(sdc->LiveChild()) : nullptr;
    if (!cameraViews_.empty()) ChangeCamera(cameraViews_[0].get());
    if (OrbitCamera* o = orbitCamera_.get()) o->StartRotation();
}

void CameraController::StopAutoRotate() {
    isAutoRotating_ = false;
    Log::Info("Auto-rotate stopped.");
    if (OrbitCamera* o = orbitCamera_.get()) o->StopRotation();
    if (savedView_) ChangeCamera(savedView_.get());
}

void CameraController::Unsubscribe() {
    // 0 means no hook; resetting the id lets OnDisable and OnDestroy both call this.
    if (hookId_) world().input.RemoveEventHook(hookId_);
    hookId_ = 0;
}

void CameraController::OnDisable() {
    Unsubscribe();
    inactivityRoutine_.Stop();
}

void CameraController::OnDestroy() {
    Unsubscribe();
}

void CameraController::OnDebugDraw() {
    if (!drawDebugUi) return;
    DebugStyle button = DebugDraw::skin().button;
    button.fontSize = 20;
    for (auto& cam : cameraViews_)
        if (cam && DebugDraw::LayoutButton(cam->object().name, button, 300, 50)) ChangeCamera(cam.get());
    DebugStyle toggle = DebugDraw::skin().toggle;
    toggle.fontSize = 20;
    toggle.textColor = {0, 0, 0, 1};
    bool v = DebugDraw::LayoutToggle(isOffsetActive_, "Activate Offset", toggle, 300, 50);
    if (v != isOffsetActive_) ActivateOffset(v);
    if (captureButton && DebugDraw::LayoutButton("Capture view", button, 300, 50)) captureRequested_ = true;
}

} // namespace vt
