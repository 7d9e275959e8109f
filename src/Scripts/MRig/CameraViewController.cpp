#include "Scripts/MRig/CameraViewController.hpp"

#include "Scripts/General/Utilities.hpp"
#include "Scripts/MRig/FreeLookInput.hpp"
#include "Scripts/MRig/PanInput.hpp"
#include "Scripts/MRig/ZoomInput.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void CameraRigController::OnEnable() {
    // tracking_ pairs the two calls: a repeated OnEnable does not enable tracking twice, and
    // OnDisable gives back only what this component turned on.
    if (!tracking_) world().input.EnableTouchTracking();
    tracking_ = true;
}

void CameraRigController::OnDisable() {
    if (tracking_) world().input.DisableTouchTracking();
    tracking_ = false;
}

void CameraRigController::OnStart() {
    freeLookInput_ = GetComponent<FreeLookInput>();
    zoomInput_ = GetComponent<ZoomInput>();
    panInput_ = GetComponent<PanInput>();
    freeLookCamera_ = GetComponent<FreeLookCamera>();
    stateDrivenCameraComponent_ = object().FindComponentInParents<StateDrivenCamera>();
}

bool CameraRigController::IsLive() {
    StateDrivenCamera* sdc = stateDrivenCameraComponent_.get();
    FreeLookCamera* cam = freeLookCamera_.get();
    return sdc && cam && sdc->LiveChild() == cam;
}

void CameraRigController::OnFrame() {
    if (IsLive()) HandleInput();
}

void CameraRigController::OnLateFrame() {
    if (IsLive()) ApplyCameraMovements();
}

void CameraRigController::HandleInput() {
    const Input& input = world().input;
    const auto& touches = input.activeTouches();
    bool blocked = Utilities::CheckForUIBlocking();
    const MouseState* mouse = input.mouse();
    // Touches win over the mouse. Input blocked by the UI falls through to the last branch, so a
    // gesture in progress ends there, as it does with three or more fingers.
    if (!touches.empty() && !blocked) {
        if (touches.size() == 2)
            HandleTwoFingerTouch(touches[0], touches[1]);
        else if (touches.size() == 1)
            HandleFreeLookTouch(touches[0]);
        else
            ResetStates();
    } else if (mouse && !blocked) {
        HandleMouseInput(*mouse);
    } else {
        ResetStates();
    }
}

void CameraRigController::HandleFreeLookTouch(const Touch& touch) {
    // A finger put down the frame after another lifted is a drag of its own: the open one would
    // measure its first sample from where the other finger left.
    if (touch.phase == TouchPhase::Began) ResetStates();
    Enter(Gesture::FreeLook);
    if (freeLookInput_) freeLookInput_->StoreFreeLookInput(touch);
}

static bool Lifted(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

void CameraRigController::HandleTwoFingerTouch(const Touch& touch0, const Touch& touch1) {
    Vec2 d0 = touch0.delta, d1 = touch1.delta;
    bool still0 = d0.Length() <= 0.00001f, still1 = d1.Length() <= 0.00001f;
    if (still0 && still1) {
        // Fingers resting for a frame pause a pinch or pan; ending it would throw away the zoom
        // still pending on the targets or start a pan return under the held fingers. A lifted
        // finger ends it.
        if (Lifted(touch0) || Lifted(touch1) || (!isZooming_ && !isPanning_)) ResetStates();
        return;
    }
    if (still0 || still1) {
        // One finger held, the other moving towards or away from it: a pinch as well.
        Vec2 moving = still0 ? d1 : d0;
        Vec2 apart = still0 ? touch1.position - touch0.position : touch0.position - touch1.position;
        float len = apart.Length();
        float c = len > 0.00001f ? Vec2::Dot(moving / moving.Length(), apart / len) : 0;
        if (c > 0.8f || c < -0.8f) {
            Enter(Gesture::Zoom);
            if (zoomInput_) zoomInput_->StorePinchZoomInput(touch0, touch1);
        } else {
            ResetStates();
        }
        return;
    }
    Vec2 u0 = d0 / d0.Length(), u1 = d1 / d1.Length();
    float c = Vec2::Dot(u0, u1);
    if (c > 0.8f) {
        Enter(Gesture::Pan);
        if (panInput_) panInput_->StorePanInput(d0, d1);
    } else if (c < -0.8f) {
        Enter(Gesture::Zoom);
        if (zoomInput_) zoomInput_->StorePinchZoomInput(touch0, touch1);
    } else {
        ResetStates();
    }
}

void CameraRigController::HandleMouseInput(const MouseState& mouse) {
    // The wheel comes before the buttons, so turning it in mid-drag ends the drag; if the button
    // is still held on a later frame without scroll, a new drag begins.
    if (mouse.scroll.y != 0) {
        Enter(Gesture::Zoom);
        if (zoomInput_) zoomInput_->StoreMouseWheelZoomInput(mouse.scroll.y);
    } else if (mouse.rightHeld) {
        Enter(Gesture::Pan);
        if (panInput_) panInput_->StoreMousePanInput(mouse);
    } else if (mouse.leftHeld) {
        Enter(Gesture::FreeLook);
        if (freeLookInput_) freeLookInput_->StoreMouseFreeLookInput(mouse);
    } else {
        ResetStates();
    }
}

// A gesture that takes over from another ends it the way a reset does: a drag left open would
// measure its next sample from a stale pointer position (often the other finger of a pinch), and
// a pan left open would leave the framing shifted with no return.
void CameraRigController::Enter(Gesture g) {
    if (g != Gesture::FreeLook && isFreelooking_) {
        isFreelooking_ = false;
        if (freeLookInput_) freeLookInput_->StopFreeLook();
    }
    if (g != Gesture::Pan && isPanning_) {
        isPanning_ = false;
        if (panInput_) panInput_->EndPanning();
    }
    if (g != Gesture::Zoom && isZooming_) {
        isZooming_ = false;
        if (zoomInput_) zoomInput_->StopZoom();
    }
    isFreelooking_ = g == Gesture::FreeLook;
    isZooming_ = g == Gesture::Zoom;
    isPanning_ = g == Gesture::Pan;
}

void CameraRigController::ResetStates() {
    if (isFreelooking_) {
        isFreelooking_ = false;
        if (freeLookInput_) freeLookInput_->StopFreeLook();
    }
    if (isPanning_) {
        isPanning_ = false;
        if (panInput_) panInput_->EndPanning();
    }
    if (isZooming_) {
        isZooming_ = false;
        if (zoomInput_) zoomInput_->StopZoom();
    }
}

void CameraRigController::ApplyCameraMovements() {
    if (FreeLookInput* f = freeLookInput_.get()) {
        if (isFreelooking_)
            f->ApplyFreeLookMovement();
        else
            f->HandleSmoothDamping();
    }
    // Runs in every live late frame, gesture or not, because the radii still glide to their
    // targets after the input ends.
    if (ZoomInput* z = zoomInput_.get()) z->ApplyZoomMovement();
    if (PanInput* p = panInput_.get()) {
        if (isPanning_) p->ApplyPanMovement();
        p->HandleLateUpdate();
    }
}

} // namespace vt
