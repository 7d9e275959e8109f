#include "Quelt_CamRig/Quelt_CamRig.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Quelt_CamRig/MouseWheelExtension.hpp"
#include "Scripts/General/GameManager.hpp"
#include "engine/core/log.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"
#include "engine/text/text.hpp"
#include "engine/ui/text.hpp"

namespace vt {

// Builds a position at a fixed point: it has no object to follow, and ChaseRotate is on. The
// limits come in the order low, high, close, far, all plain floats, so swapped arguments would
// compile unnoticed.
CamPos::CamPos(std::string newname, Vec3 TargetPos, float LeftRight, float UpDown, float NearFar,
               float FoVvalue, float _Limit_low, float _Limit_high, float _Limit_close, float _Limit_far,
               bool _OverrideHeight, bool _OverrideDistance)
    : name(std::move(newname)), MainTargetPos(TargetPos), isTransformTarget(false), TargetTransform(nullptr),
      ChaseRotate(true), LeftRightAngle(LeftRight), UpDownRatio(UpDown), NearFarRatio(NearFar), FoV(FoVvalue),
      OverrideHeight(_OverrideHeight), OverrideDistance(_OverrideDistance), Limit_low(_Limit_low),
      Limit_high(_Limit_high), Limit_close(_Limit_close), Limit_far(_Limit_far) {}

// The events are static and so shared by all rigs. Departure and arrival pass the rig's object so
// that listeners can tell rigs apart; UIClicked carries nothing.
Event<DepartEventHandler> Quelt_CamRig::DepartEvent;
Event<ArrivedEventHandler> Quelt_CamRig::ArrivedEvent;
Event<ClickEventHandler> Quelt_CamRig::UIClicked;

namespace {

// Shortest text that reads back as the same float.
std::string FormatFloat(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto r = std::to_chars(buf, buf + sizeof(buf), v);
    return std::string(buf, r.ptr);
#else
    // The WebAssembly toolchain's library has no floating-point to_chars.
    for (int precision = 1; precision < 10; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#endif
}

// Unsigned angle in degrees between two vectors, 0 when either is too short to tell.
float UnsignedAngle(Vec3 a, Vec3 b) {
    float lengths = std::sqrt(a.SqrLength() * b.SqrLength());
    if (lengths < 1e-15f) return 0;
    // Rounding can push the quotient slightly past 1 or -1, where acos gives NaN, hence the clamp.
    // Perpendicular vectors have dot product 0 and give 90.
    return std::acos(Clamp(Vec3::Dot(a, b) / lengths, -1.0f, 1.0f)) * Rad2Deg;
}

} // namespace

bool Quelt_CamRig::debugRequested = false;

// ---- Set-up ----

void Quelt_CamRig::OnCreate() {
    world().input.EnableTouchTracking();
    touchTrackingOn_ = true;
    mouseWheelExtension = GetComponent<MouseWheelExtension>();
    if (!mouseWheelExtension)
        Log::Warning("Mouse wheel not supported, add MouseWheelExtention component to CamRig to enable mouse "
                     "wheel support!");
    UpdateChildCam();
    if (!myCamera || !myCameraTransform)
        Log::Warning("Quelt_CamRig on '" + object().name +
                     "' has no camera on its object or below it; it has nothing to place.");
    fadeTex = std::const_pointer_cast<Texture>(DebugDraw::CreateSolidTexture());
    FadeTarget = 0;
    FadeColor.a = fadeAtStart ? 1.0f : 0.0f;
    oldLockstate = InputLocked;
    DrawDebug = DrawDebug || debugRequested;
    if (myCamera) myCamera->fieldOfView = FoVTarget;
    StartRoutine(GoToValue());
    StartRoutine(RandomNoise());
    StartRoutine(AutoRotate());
    StartRoutine(Fader());
}

void Quelt_CamRig::OnDestroy() {
    if (touchTrackingOn_) world().input.DisableTouchTracking();
    touchTrackingOn_ = false;
}

void Quelt_CamRig::UpdateChildCam() {
    Camera* first = object().FindComponentInChildren<Camera>();
    // Only empty references are filled, so a camera assigned by hand is kept. Without a camera in
    // the hierarchy both can stay null, and their users check for that.
    if (!myCameraTransform && first) myCameraTransform = &first->object();
    if (!myCamera) myCamera = first;
}

// ---- Control ----

void Quelt_CamRig::SetControlSensibility(float _newValue) {
    // A NaN speed would reach LeftRightTargetAngle through DragBy and stay there, because each
    // drag adds to the old angle.
    if (!std::isfinite(_newValue)) {
        Log::Warning("SetControlSensibility: " + FormatFloat(_newValue) +
                     " is not a number; keeping the speeds.");
        return;
    }
    MouseSpeed = _newValue;
    ZoomSpeed = _newValue;
    // Pinching gets half the value: 0.5 sets the mouse and zoom speeds to 0.5 and the pinch
    // multiplier to 0.25.
    PinchMultiplier = _newValue / 2;
}

bool Quelt_CamRig::GetFlightState() {
    Log::Info(std::string("FlightState: ") + (inFlight ? "True" : "False"));
    return inFlight;
}

float Quelt_CamRig::GetTimeSinceLastInput() {
    Log::Info("Time since last Input: " + FormatFloat(TimeSinceLastTouch));
    return TimeSinceLastTouch;
}

// Shifts Target by whole turns until it lies within 180 degrees of Start, so that easing takes the
// short way round. From 350 to 10 the gap is 340, so the target becomes 370 and the camera turns
// 20 degrees forward.
float Quelt_CamRig::FixOverSpin(float Start, float Target) {
    if (!std::isfinite(Start) || !std::isfinite(Target)) return Target;
    // Whole turns first when far apart, so the loop below stays short and cannot stall on huge values.
    double d = static_cast<double>(Start) - static_cast<double>(Target);
    // Applies beyond 64 turns, which is 23040 degrees. Start 36000 and Target 0 differ by 100
    // turns, so the target moves to 36000 in one step.
    if (std::fabs(d) > 360.0 * 64) Target = static_cast<float>(Target + 360.0 * std::round(d / 360.0));
    // The guard ends the loop where floats are so coarse that adding 360 no longer changes the
    // value.
    for (int guard = 0; std::fabs(Start - Target) > 180 && guard < 256; ++guard) {
        if (Start >= Target)
            Target += 360;
        else
            Target -= 360;
    }
    return Target;
}

// ---- Saved positions ----

void Quelt_CamRig::SaveToPositionList(std::string name) {
    // Stores the pose reached at this moment, not the targets, so saving during a flight keeps an
    // in-between view. The position is read from the object and includes the current noise offset.
    SavedPositions.emplace_back(
        CamPos(std::move(name), object().position(), LeftRightActual, UpDownLerpActual, DistanceLerpActual,
               myCamera ? myCamera->fieldOfView : FoVActual, LowestPoint, HighestPoint, minDistance,
               maxDistance, OverrideHeight, OverrideDistance));
}

void Quelt_CamRig::SaveToPositionList(int Index, std::string name) {
    // Only existing slots can be overwritten; an index equal to the size is refused too, as
    // appending is the other overload's work.
    if (Index < 0 || Index >= static_cast<int>(SavedPositions.size())) {
        Log::Warning("SaveToPositionList: index " + std::to_string(Index) + " is outside the list of " +
                     std::to_string(SavedPositions.size()) + " positions; nothing saved.");
        return;
    }
    // The whole entry is replaced. If it followed an object before, it now holds a fixed point,
    // because this constructor sets no target object.
    SavedPositions[static_cast<size_t>(Index)] =
        CamPos(std::move(name), object().position(), LeftRightActual, UpDownLerpActual, DistanceLerpActual,
               myCamera ? myCamera->fieldOfView : FoVActual, LowestPoint, HighestPoint, minDistance,
               maxDistance, OverrideHeight, OverrideDistance);
}

void Quelt_CamRig::ReorderList(int SwitchIndex1, int SwitchIndex2) {
    int n = static_cast<int>(SavedPositions.size());
    if (SwitchIndex1 < 0 || SwitchIndex1 >= n || SwitchIndex2 < 0 || SwitchIndex2 >= n) {
        Log::Warning("ReorderList: indices " + std::to_string(SwitchIndex1) + " and " +
                     std::to_string(SwitchIndex2) + " must lie within the list of " + std::to_string(n) +
                     " positions; nothing changed.");
        return;
    }
    // Swaps two entries and leaves those between them alone: [A, B, C] with 0 and 2 becomes [C, B,
    // A]. Equal indices change nothing.
    auto remembered = SavedPositions[static_cast<size_t>(SwitchIndex1)];
    SavedPositions[static_cast<size_t>(SwitchIndex1)] = SavedPositions[static_cast<size_t>(SwitchIndex2)];
    SavedPositions[static_cast<size_t>(SwitchIndex2)] = std::move(remembered);
}

void Quelt_CamRig::LoadPosition(const std::string& PosName) {
    // Index loop with a fresh size each time: departure handlers may change the list.
    for (size_t i = 0; i < SavedPositions.size(); ++i) {
        // Slots may be empty, so each is tested before its name is read.
        if (!SavedPositions[i] || SavedPositions[i]->name != PosName) continue;
        _LastFlightTargetIndex = static_cast<int>(i);
        // The position is passed by value, so the flight keeps its own copy even if a departure
        // handler alters the list.
        LoadPosition(*SavedPositions[i], false, -1);
    }
}

void Quelt_CamRig::LoadPosition(int CamPosIndex) {
    if (CamPosIndex < 0 || CamPosIndex >= static_cast<int>(SavedPositions.size())) {
        Log::Info("Invalid Cam Position Index.");
        // An index out of range falls back to the first position: 7 in a list of three loads entry
        // 0. The next test then catches an empty list or an empty slot.
        CamPosIndex = 0;
    }
    if (CamPosIndex >= static_cast<int>(SavedPositions.size()) ||
        !SavedPositions[static_cast<size_t>(CamPosIndex)]) {
        Log::Info("No valid Position to load");
        return;
    }
    _LastFlightTargetIndex = CamPosIndex;
    LoadPosition(*SavedPositions[static_cast<size_t>(CamPosIndex)], false, CamPosIndex);
}

void Quelt_CamRig::LoadPosition() {
    // UiInputModule sets the selection when a button is pressed, before the click is delivered, so
    // a click handler calling this finds the button just used and flies to the position named by
    // its label.
    SceneObject* selected = world().eventSystem.currentSelected.get();
    Text* label = selected ? Text::FindFirstIn(*selected) : nullptr;
    if (!label || label->text.empty()) {
        Log::Info("Found no Button Text as a child of " + (selected ? selected->name : std::string()));
        return;
    }
    const std::string text = label->text; // the flights below may change the label
    bool found = false;
    for (size_t i = 0; i < SavedPositions.size(); ++i) {
        if (!SavedPositions[i] || SavedPositions[i]->name != text) continue;
        found = true;
        LoadPosition(text);
    }
    if (!found) Log::Info("No Position found. Buttontext: " + text);
}

// ---- Flights ----

void Quelt_CamRig::LoadPosition(CamPos SavedCamPos, bool ForceSkip, int _PosIndex) {
    // Stored before Departing runs, because the log message there takes the name from it.
    NowTarget = SavedCamPos;
    // An index of -1 means that the caller gave none. The first entry with the same name is then
    // used; if there is none, the previous index stays.
    if (_PosIndex != -1) {
        _LastFlightTargetIndex = _PosIndex;
    } else {
        for (size_t i = 0; i < SavedPositions.size(); ++i)
            if (SavedPositions[i] && SavedPositions[i]->name == SavedCamPos.name) {
                _LastFlightTargetIndex = static_cast<int>(i);
                break;
            }
    }
    // Listeners run before the targets are filled in, so they still see the old ones, and any
    // target they set that is assigned below is overwritten.
    Departing(this);
    // The lock state is stored only when leaving from rest. If flight B starts during flight A,
    // InputLocked is already true because of A; storing that would leave input locked after
    // arrival.
    if (InputLockedinFlight && !inFlight) {
        oldLockstate = InputLocked;
        InputLocked = true;
    }
    // Counts as input, so idle rotation stops and its waiting time starts again.
    TimeSinceLastTouch = 0;
    ChaseRotates = SavedCamPos.ChaseRotate;
    ChaseTransform = SavedCamPos.isTransformTarget && SavedCamPos.TargetTransform
                         ? SavedCamPos.TargetTransform.get()
                         : nullptr;
    TargetPosTarget = SavedCamPos.MainTargetPos;
    LeftRightTargetAngle = SavedCamPos.LeftRightAngle;
    UpDownLerpTarget = SavedCamPos.UpDownRatio;
    DistanceLerpTarget = SavedCamPos.NearFarRatio;
    FoVTarget = SavedCamPos.FoV;
    OverrideHeight = SavedCamPos.OverrideHeight;
    // Without an override the limits return to the defaults, so those of an earlier position do
    // not linger.
    LowestPointTarget = OverrideHeight ? SavedCamPos.Limit_low : LowestPoint_Default;
    HighestPointTarget = OverrideHeight ? SavedCamPos.Limit_high : HighestPoint_Default;
    OverrideDistance = SavedCamPos.OverrideDistance;
    minDistanceTarget = OverrideDistance ? SavedCamPos.Limit_close : minDistance_Default;
    maxDistanceTarget = OverrideDistance ? SavedCamPos.Limit_far : maxDistance_Default;
    inFlight = true;
    myFlightProgress = 0;
    // The angle may have wound past several turns. With an actual angle of 720 and a saved one of
    // 10, the target becomes 730 rather than sending the camera back two turns.
    LeftRightTargetAngle = FixOverSpin(LeftRightActual, LeftRightTargetAngle);
    // In play GoToValue covers the distance over the coming frames. Otherwise, or when a skip is
    // forced, the pose is set at once.
    if (world().isPlaying() && !ForceSkip) return;
    PlaceImmediately();
}

// Copies each target into its actual value and places pivot and camera from them, with no easing.
// It does not touch inFlight or the progress.
void Quelt_CamRig::PlaceImmediately() {
    TargetPosActual = TargetPosTarget;
    object().SetPosition(TargetPosActual);
    // An object being followed takes precedence over the saved point, and both position values are
    // set to it so that no easing distance remains.
    if (SceneObject* chased = ChaseTransform.get()) {
        Vec3 p = chased->position();
        object().SetPosition(p);
        TargetPosActual = p;
        TargetPosTarget = p;
    }
    FoVActual = FoVTarget;
    if (myCamera) myCamera->fieldOfView = FoVActual;
    LowestPoint = LowestPointTarget;
    HighestPoint = HighestPointTarget;
    maxDistance = maxDistanceTarget;
    minDistance = minDistanceTarget;
    DistanceLerpActual = DistanceLerpTarget;
    // The ratio runs from the near to the far limit: with limits 2 and 10, a ratio of 0.25 gives a
    // distance of 4.
    RealDistance = minDistanceTarget + Clamp01(DistanceLerpTarget) * (maxDistanceTarget - minDistanceTarget);
    if (myCameraTransform) myCameraTransform->SetLocalPosition({0, 0, -RealDistance});
    LeftRightActual = LeftRightTargetAngle;
    UpDownLerpActual = UpDownLerpTarget;
    // The height limits act as pitch angles in degrees. Limits of 10 and 70 with a ratio of 0.5
    // tilt the rig by 40.
    RealUpDown = LowestPoint + Clamp01(UpDownLerpTarget) * (HighestPoint - LowestPoint);
    object().SetRotation(Quat::Euler(RealUpDown, LeftRightActual, 0));
}

void Quelt_CamRig::Departing(Quelt_CamRig* myCamRig) {
    if (!myCamRig) return;
    if (myCamRig->PrintEvents)
        Log::Info("Starting Flight to " + (myCamRig->NowTarget ? myCamRig->NowTarget->name : std::string()) +
                  " (" + std::to_string(myCamRig->_LastFlightTargetIndex) + ")");
    DepartEvent.Raise(&myCamRig->object());
}

void Quelt_CamRig::Arrived(Quelt_CamRig* myCamRig) {
    if (!myCamRig) return;
    if (myCamRig->PrintEvents)
        Log::Info("Arriving at: " + (myCamRig->NowTarget ? myCamRig->NowTarget->name : std::string()) + " (" +
                  std::to_string(myCamRig->_LastFlightTargetIndex) + ")");
    // The flight is closed and the lock restored before listeners hear of it, so a handler may
    // start the next flight at once. Done afterwards, these lines would cancel that flight's
    // state.
    myCamRig->inFlight = false;
    if (myCamRig->InputLockedinFlight) myCamRig->InputLocked = myCamRig->oldLockstate;
    ArrivedEvent.Raise(&myCamRig->object());
}

void Quelt_CamRig::UIClick() {
    UIClicked.Raise();
}

// ---- Placement ----

Routine Quelt_CamRig::GoToValue() {
    for (;;) {
        const float dt = world().time.deltaTime;
        // The easing time is itself eased between its flight and normal values, so the motion does
        // not jerk when a flight begins or ends.
        NowDampeningVal = SmoothDamp(NowDampeningVal, inFlight ? FlightDampeningValue : MainDampeningValue,
                                     velocityDampener, DampeningValueChangeSpeed, dt);
        const float T = NowDampeningVal;
        FoVActual = SmoothDamp(FoVActual, FoVTarget, velocityFoV, T, dt);
        if (myCamera) myCamera->fieldOfView = FoVActual;
        // Runs before the angle is eased, so a new heading already counts in this frame. ChaseTurn
        // relies on this check for a followed object.
        if (ChaseRotates && ChaseTransform) ChaseTurn();
        LeftRightActual = SmoothDamp(LeftRightActual, LeftRightTargetAngle, velocityLR, T, dt);
        UpDownLerpActual = SmoothDamp(UpDownLerpActual, UpDownLerpTarget, velocityUD, T, dt);
        RealUpDown = LowestPoint + Clamp01(UpDownLerpActual) * (HighestPoint - LowestPoint);
        object().SetRotation(Quat::Euler(RealUpDown, LeftRightActual, 0));
        DistanceLerpActual = SmoothDamp(DistanceLerpActual, DistanceLerpTarget, velocityDist, T, dt);
        RealDistance = minDistance + Clamp01(DistanceLerpActual) * (maxDistance - minDistance);
        if (myCameraTransform) myCameraTransform->SetLocalPosition({0, 0, -RealDistance});
        // The limits ease after they were used above, so a change in them shows in the pose from
        // the next frame on.
        minDistance = SmoothDamp(minDistance, minDistanceTarget, velocityMinDist, T, dt);
        maxDistance = SmoothDamp(maxDistance, maxDistanceTarget, velocityMaxDist, T, dt);
        HighestPoint = SmoothDamp(HighestPoint, HighestPointTarget, velocityHighLimit, T, dt);
        LowestPoint = SmoothDamp(LowestPoint, LowestPointTarget, velocityLowLimit, T, dt);
        // Refreshed each frame, so the pivot trails a moving object instead of the point where it
        // was when the flight began.
        if (SceneObject* chased = ChaseTransform.get()) TargetPosTarget = chased->position();
        TargetPosActual = SmoothDamp(TargetPosActual, TargetPosTarget, velocityTarget, T, dt);
        object().SetPosition(TargetPosActual);
        // The noise is added to the placed object only. TargetPosActual stays free of it, and as
        // the position is set from that value each frame, offsets do not pile up.
        object().SetPosition(object().position() + NoiseVec);
        // Turning the target rather than the actual angle lets the idle rotation pass through the
        // same easing, starting next frame.
        LeftRightTargetAngle += AutoRotateOffset;
        myFlightProgress = SmoothDamp(myFlightProgress, 1.0f, _vel_FlightProgress, T, dt);
        // Progress eases from 0 towards 1, so TriggerThreshold has to lie below 1 for a flight to
        // arrive. Clearing inFlight in Arrived keeps this from firing again.
        if (inFlight && myFlightProgress > TriggerThreshold) Arrived(this);
        co_await NextFrame{};
    }
}

// Derives a heading from movement: ChaseRotationTarget lags behind the followed object, and the
// direction from it to the object shows where the object is going.
void Quelt_CamRig::ChaseTurn() {
    SceneObject* chased = ChaseTransform.get();
    Vec3 p = chased->position();
    // Taking over the height keeps the direction level, so climbing or falling does not affect the
    // heading.
    ChaseRotationTarget.y = p.y;
    ChaseRotationTarget =
        SmoothDamp(ChaseRotationTarget, p, velocityChaseTarget, ChaseDampener, world().time.deltaTime);
    float a = UnsignedAngle(Vec3::Forward(), p - ChaseRotationTarget);
    // The angle has no sign of its own, so the side along x supplies it. An object 3 units ahead
    // of the lagging point along +x gives 90, along -x gives -90.
    float s = p.x > ChaseRotationTarget.x ? a : -a;
    // Closer than one unit the direction is too unsteady to use, so the last angle stays. The
    // gizmo colour shows which case holds: blue while turning, red while waiting.
    if (Vec3::Distance(ChaseRotationTarget, p) >= 1) {
        LeftRightTargetAngle = FixOverSpin(LeftRightTargetAngle, s);
        FollowGizmoColor = {0, 0, 1, 1};
    } else {
        FollowGizmoColor = {1, 0, 0, 1};
    }
}

// ---- Pointer input ----

void Quelt_CamRig::OnFrame() {
    World& w = world();
    const Input& in = w.input;
    if (in.KeyPressed(kDebugKey)) SwitchDebugging();
    const MouseState* mouse = in.mouse();
    const auto& touches = in.activeTouches();

    if (!touches.empty()) {
        for (const Touch& t : touches)
            if (w.eventSystem.IsPointerOverUI(in, t.id)) {
                UIClick();
                LockedByTouch = true;
                break;
            }
    } else if (mouse && mouse->leftHeld && w.eventSystem.IsPointerOverUI(in, EventSystem::kMousePointer)) {
        LockedByMouse = true;
        UIClick();
    }
    if (mouse && !mouse->leftHeld) LockedByMouse = false;
    if (in.activeTouches().empty()) LockedByTouch = false;
    if (LockedByMouse || LockedByTouch) return;

    float wheel = mouseWheelExtension ? mouseWheelExtension->ReadMouseWheelValue().y : 0.0f;
    float zoom = InputLocked ? 0.0f : ZoomSpeed;
    DistanceLerpTarget = Clamp(DistanceLerpTarget - 2 * zoom * wheel, 0.0f, 1.0f);

    Pincher();
    if (PinchLocksRotation) return;

    if (in.activeTouches().size() == 1) {
        DragBy(in.activeTouches()[0].delta);
        MouselastPos = in.pointerPosition();
        TimeSinceLastTouch = 0;
    }
    if (mouse && mouse->leftPressed) {
        MouselastPos = mouse->position;
        TimeSinceLastTouch = 0;
    } else if (mouse && mouse->leftHeld) {
        DragBy(in.pointerPosition() - MouselastPos);
        MouselastPos = in.pointerPosition();
        TimeSinceLastTouch = 0;
    }
}

void Quelt_CamRig::DragBy(Vec2 d) {
    const World& w = world();
    // A minimised window reports a zero size; there is nothing to drag across then.
    if (w.screenWidth <= 0 || w.screenHeight <= 0) {
        Mousedelta = {};
        return;
    }
    // Movement is taken as a share of the screen, so the same sweep turns equally far at any
    // resolution. On a 1920 pixel wide screen, 192 pixels give 0.1; with InvertMouse off and
    // MouseSpeed 1, that adds 50 degrees.
    Mousedelta = {d.x / static_cast<float>(w.screenWidth), d.y / static_cast<float>(w.screenHeight)};
    if (!InvertMouse) Mousedelta = -Mousedelta;
    float s = InputLocked ? 0.0f : MouseSpeed;
    LeftRightTargetAngle += Mousedelta.x * s * -500.0f;
    // The vertical ratio is clamped to 0 to 1, while the horizontal angle may grow without bound
    // and is brought near by FixOverSpin when a flight starts.
    UpDownLerpTarget = Clamp(UpDownLerpTarget + Mousedelta.y * s * 5.0f, 0.0f, 1.0f);
}

void Quelt_CamRig::Pincher() {
    const auto& touches = world().input.activeTouches();
    if (touches.size() < 2) {
        PinchLocksRotation = false;
        return;
    }
    PinchLocksRotation = true;
    const Touch& t0 = touches[0];
    const Touch& t1 = touches[1];
    // The earlier finger distance is rebuilt from this frame's deltas, so nothing needs to be
    // remembered between frames.
    float before = Vec2::Distance(t0.position - t0.delta, t1.position - t1.delta);
    float now = Vec2::Distance(t0.position, t1.position);
    float m = PinchInverted ? -PinchMultiplier : PinchMultiplier;
    // Spreading the fingers moves closer: from 100 to 120 pixels apart with a multiplier of 0.01,
    // the ratio falls by 0.2.
    DistanceLerpTarget = Clamp(DistanceLerpTarget + (before - now) * m, 0.0f, 1.0f);
    TimeSinceLastTouch = 0;
}

// ---- Idle motion and fade ----

Routine Quelt_CamRig::AutoRotate() {
    for (;;) {
        const float dt = world().time.deltaTime;
        // The idle time stops counting once the waiting time is reached, so GetTimeSinceLastInput
        // does not climb much beyond AutoRotateWaitingTime.
        if (TimeSinceLastTouch >= AutoRotateWaitingTime) {
            // The offset ramps up to its limit: an acceleration of 0.1 and a speed of 0.5 take
            // five seconds. Any input resets the idle time, and the offset then drops straight to
            // 0.
            AutoRotateOffset = Clamp(AutoRotateOffset + AutoRotAcceleration * dt, 0.0f, AutoRotateSpeed);
        } else {
            AutoRotateOffset = 0;
            TimeSinceLastTouch += dt;
        }
        co_await NextFrame{};
    }
}

Routine Quelt_CamRig::RandomNoise() {
    for (;;) {
        float t = static_cast<float>(world().time.time) * NoiseFreq;
        // Each axis reads the noise along a different line, one diagonal and two along the edges,
        // so the axes do not all move alike.
        NoiseVec = Vec3(PerlinNoise(t, t), PerlinNoise(0, t), PerlinNoise(t, 0)) * NoiseAmplitude;
        co_await NextFrame{};
    }
}

Routine Quelt_CamRig::Fader() {
    float velocity = 0;
    // Compares with the world's clock, not the age of the rig, so a rig created later than
    // IntroWaitingtime does not wait here.
    while (!(world().time.time > IntroWaitingtime))
        co_await NextFrame{};
    for (;;) {
        // The velocity is a local of the routine and survives each suspension, which the easing
        // needs from frame to frame.
        FadeColor.a = SmoothDamp(FadeColor.a, FadeTarget, velocity, FadeTime, world().time.deltaTime);
        co_await NextFrame{};
    }
}

void Quelt_CamRig::OnQuit() {
    Log::Info("Quitting");
}

// ---- Drawing ----

const std::string& Quelt_CamRig::KeyHelpText() {
    static const std::string text = [] {
        const char* lines[] = {"",
                               "Show/Hide this menu: F1",
                               "Move this menu: Numpad Divide",
                               "X-Axis: Numpad 4-6",
                               "Y-Axis: Numpad 8-2",
                               "Z-Axis: Numpad 1-3",
                               "Rotation Up/Down: Numpad 7-9",
                               "Rotation Left/Right: Numpad 0-Comma",
                               "Distance: Numpad Plus-Minus",
                               "Destroy UI (For Screenshots): Numpad 5",
                               "",
                               "DoF:",
                               "On/Off: Ende",
                               "Reset Distance: Pos1",
                               "Focus Distance +/-: Bildauf / Bildab",
                               "Focal Length +/-: einf / entf",
                               "",
                               "Screenshot: Rollen (nur im Editor)"};
        std::string s;
        for (const char* line : lines) {
            s += "\r\n";
            if (*line) s += std::string("    ") + line;
        }
        s += "\r\n";
        return s;
    }();
    return text;
}

void Quelt_CamRig::OnDebugDraw() {
    // The tint is shared drawing state, so it is put back after the fade; otherwise the panel
    // would be drawn in the fade colour.
    Color saved = DebugDraw::tint();
    DebugDraw::SetTint(FadeColor);
    DebugDraw::DrawTexture(DebugDraw::ScreenRect(), fadeTex);
    DebugDraw::SetTint(saved);
    if (DrawDebug) DrawDebugPanel();
}

void Quelt_CamRig::DrawDebugPanel() {
    const World& w = world();
    // Keys are all it explains: a device without a mouse (a phone, a tablet) has none to press.
    if (!w.input.mouse()) return;
    // A developer's panel has no business over a loading screen: neither the intro's fade nor a
    // scene change's screen.
    if (FadeColor.a > 0.01f) return;
    if (const GameManager* gm = w.FindFirst<GameManager>();
        gm && gm->loadingScreen && gm->loadingScreen->activeInHierarchy())
        return;
    DebugStyle style = DebugDraw::skin().label;
    // The sizes grow with the screen but stay readable below the 1920 pixels they were set for.
    style.fontSize = std::max(12, w.screenWidth * 12 / 1920);
    style.textColor = Color::White();
    style.alignment = DebugAlign::UpperLeft;
    const int cw = w.screenWidth / 3, ch = w.screenHeight / 3;
    Rect cell{static_cast<float>(DebugCorner[0] * cw), static_cast<float>(DebugCorner[1] * ch),
              static_cast<float>(cw), static_cast<float>(ch)};
    if (helpFontMeasured_ != style.fontSize) {
        helpFontMeasured_ = style.fontSize;
        helpSize_ =
            text::Measure(text::UiFont(), KeyHelpText(), static_cast<float>(style.fontSize), 0) + Vec2{8, 4};
    }
    // A third of a phone-sized window cannot hold the text readably, and more would cover the
    // screen's controls: no panel there. Where only the height falls short, the cell grows down.
    if (helpSize_.x > cell.width) return;
    const float sh = static_cast<float>(w.screenHeight);
    cell.height = std::min(std::max(cell.height, std::ceil(helpSize_.y)), sh);
    cell.y = std::max(0.0f, std::min(cell.y, sh - cell.height));
    DebugDraw::Box(cell, "");
    DebugDraw::Label(cell, KeyHelpText(), style);
    if (!LockedByMouse && !LockedByTouch) return;
    DebugStyle lockStyle = style;
    lockStyle.fontSize = std::max(20, w.screenWidth * 20 / 1920);
    lockStyle.textColor = {1, 0, 0, 1};
    lockStyle.alignment = DebugAlign::UpperLeft;
    if (LockedByMouse) DebugDraw::Label({0, 0, 250, 250}, "UI locked by mouse", lockStyle);
    if (LockedByTouch) DebugDraw::Label({0, 0, 250, 250}, "UI locked by touch", lockStyle);
}

// Shows edited targets without easing. The pose is computed from the default limits when no
// override is set, but the current limits themselves are not rewritten.
void Quelt_CamRig::OnSettingsEdited() {
    UpdateChildCam();
    if (myCamera) myCamera->fieldOfView = FoVTarget;
    LeftRightActual = LeftRightTargetAngle;
    UpDownLerpActual = UpDownLerpTarget;
    float low = OverrideHeight ? LowestPoint : LowestPoint_Default;
    float high = OverrideHeight ? HighestPoint : HighestPoint_Default;
    RealUpDown = low + Clamp01(UpDownLerpTarget) * (high - low);
    object().SetRotation(Quat::Euler(RealUpDown, LeftRightActual, 0));
    DistanceLerpActual = DistanceLerpTarget;
    float nearest = OverrideDistance ? minDistance : minDistance_Default;
    float farthest = OverrideDistance ? maxDistance : maxDistance_Default;
    RealDistance = nearest + Clamp01(DistanceLerpTarget) * (farthest - nearest);
    if (myCameraTransform) myCameraTransform->SetLocalPosition({0, 0, -RealDistance});
    TargetPosActual = TargetPosTarget;
    object().SetPosition(TargetPosActual);
}

void Quelt_CamRig::OnGizmos() {
    // The gizmos below belong to the set-up view, so nothing is drawn once isSetup is off.
    if (!isSetup) return;
    SceneObject* cam = myCameraTransform.get();
    const Vec3 pivot = object().position();
    if (DrawFrustrum && cam) {
        float fov = myCamera ? myCamera->fieldOfView : FoVActual;
        float aspect = myCamera ? myCamera->aspect() : 1.0f;
        Gizmo::SetColor({0, 0.5f, 1, 1});
        Gizmo::SetMatrix(Mat4::TRS(cam->position(), cam->rotation(), Vec3::One()));
        Gizmo::Frustum({0, 0, 0}, fov, 0, RealDistance, aspect);
        Gizmo::SetColor({0, 0.5f, 1, 0.3f});
        Gizmo::SetMatrix(Mat4::TRS(pivot, cam->rotation(), Vec3::One()));
        // Height of the visible area at the pivot's distance, from half the view angle. At
        // distance 10 and 60 degrees it is about 11.5, drawn as a flat box facing the camera.
        float h = 2 * RealDistance * std::tan(fov * 0.5f * Deg2Rad);
        Gizmo::Box({0, 0, 0}, {h * aspect, h, 0});
    }
    if (DrawCircle && cam) {
        Vec3 cp = cam->position();
        Gizmo::SetColor(HSVToRGB(0.8f, 1, 1));
        // A vertical scale of 0 flattens the sphere into a circle on the ground plane. Its radius
        // is the horizontal distance from camera to pivot, the path the camera follows when
        // turning.
        Gizmo::SetMatrix(
            Mat4::TRS({pivot.x, 0, pivot.z}, Quat::Euler(0, object().eulerAngles().y, 0), {1, 0, 1}));
        Gizmo::WireSphere({0, 0, 0}, Vec2::Distance({cp.x, cp.z}, {pivot.x, pivot.z}));
    }
    if (DrawTriangle && cam) {
        Vec3 cp = cam->position();
        Vec3 ground{cp.x, 0, cp.z};
        Gizmo::SetMatrix(Mat4::Identity());
        Gizmo::SetColor(HSVToRGB(0.3f, 1, 1));
        Gizmo::Line(cp, ground);
        // With the pivot at or below ground level, the vertical is continued down to its height.
        // The red colour then also applies to the two lines that follow.
        if (pivot.y <= 0) {
            Gizmo::SetColor({1, 0, 0, 1});
            Gizmo::Line(ground, {cp.x, pivot.y, cp.z});
        }
        Gizmo::Line(pivot, {pivot.x, 0, pivot.z});
        Gizmo::Line(pivot, {cp.x, pivot.y, cp.z});
    }
    SceneObject* chased = ChaseTransform.get();
    // The lagging point is moved only by ChaseTurn, so it means nothing unless the game is
    // running.
    if (ChaseRotates && chased && world().isPlaying()) {
        Gizmo::SetColor(FollowGizmoColor);
        Gizmo::Line(chased->position(), ChaseRotationTarget);
        Gizmo::SolidSphere(ChaseRotationTarget, 0.2f);
    }
}

// ---- Scene wiring ----

void Quelt_CamRig::LoadPositionOp(const Json& arg) {
    // The type alone decides, so the string "2" looks for a position with that name and not for
    // index 2. A fraction such as 1.5 ends in the error branch.
    if (arg.is_null())
        LoadPosition();
    else if (arg.is_string())
        LoadPosition(arg.get<std::string>());
    else if (arg.is_number_integer())
        LoadPosition(arg.get<int>());
    else
        Log::Error("LoadPosition takes nothing, a position name or an index, not " + arg.dump() + ".");
}

void Quelt_CamRig::SaveToPositionListOp(const Json& arg) {
    // The type and size are tested before the elements are read, so a value of another shape is
    // logged instead of failing on access.
    if (arg.is_string())
        SaveToPositionList(arg.get<std::string>());
    else if (arg.is_array() && arg.size() == 2 && arg[0].is_number_integer() && arg[1].is_string())
        SaveToPositionList(arg[0].get<int>(), arg[1].get<std::string>());
    else
        Log::Error("SaveToPositionList takes a name or [index, name], not " + arg.dump() + ".");
}

void Quelt_CamRig::ReorderListOp(const Json& arg) {
    if (arg.is_array() && arg.size() == 2 && arg[0].is_number_integer() && arg[1].is_number_integer())
        ReorderList(arg[0].get<int>(), arg[1].get<int>());
    else
        Log::Error("ReorderList takes [index, index], not " + arg.dump() + ".");
}

void FieldCodec<std::optional<CamPos>>::Read(std::optional<CamPos>& out, const Json& v, LoadContext& ctx,
                                             const std::string& p) {
    // Null stands for an empty slot, and Write produces null for one, so the entries after it keep
    // their indices when saved and loaded.
    if (v.is_null()) {
        out.reset();
        return;
    }
    // Starts from a freshly constructed position, so nothing of the slot's earlier content remains
    // when fields are missing from the data.
    out.emplace();
    FieldCodec<CamPos>::Read(*out, v, ctx, p);
}

Json FieldCodec<std::optional<CamPos>>::Write(const std::optional<CamPos>& v) {
    return v ? FieldCodec<CamPos>::Write(*v) : Json();
}

} // namespace vt
