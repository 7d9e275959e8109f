#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

struct Texture;
class MouseWheelExtension;

// A saved camera position of the flight rig.
struct CamPos {
    std::string name;
    Vec3 MainTargetPos;
    bool isTransformTarget = false;
    Ref<SceneObject> TargetTransform;
    bool ChaseRotate = true;
    float LeftRightAngle = 0;
    float UpDownRatio = 0;
    float NearFarRatio = 0;
    float FoV = 60;
    bool OverrideHeight = false;
    bool OverrideDistance = false;
    float Limit_low = 0;
    float Limit_high = 0;
    float Limit_close = 0;
    float Limit_far = 0;

    CamPos() = default;
    // The four limits come before the two flags here, while the fields hold the flags first.
    CamPos(std::string newname, Vec3 TargetPos, float LeftRight, float UpDown, float NearFar, float FoVvalue,
           float _Limit_low, float _Limit_high, float _Limit_close, float _Limit_far, bool _OverrideHeight,
           bool _OverrideDistance);
};

// Handler signatures of the rig's process-wide events; the argument is the rig's scene object.
using DepartEventHandler = void(SceneObject* myCamRig);
using ArrivedEventHandler = void(SceneObject* myCamRig);
using ClickEventHandler = void();

// The flight camera rig: an orbit rig on a pivot object whose every value follows a target through a
// damped spring; the camera sits on a child object.
class Quelt_CamRig : public Component {
  public:
    // Placement and damping.
    bool InputLocked = false;
    float MainDampeningValue = 0.5f;
    float FlightDampeningValue = 0.5f;
    float NowDampeningVal = 0;
    Ref<SceneObject> ChaseTransform;
    float LowestPoint = 0, HighestPoint = 90;
    float maxDistance = 10, minDistance = 0;
    float minDistanceTarget = 0, maxDistanceTarget = 0, HighestPointTarget = 0, LowestPointTarget = 0;
    Vec3 TargetPosTarget;
    Vec3 TargetPosActual;
    bool OverrideHeight = false, OverrideDistance = false;
    float LowestPoint_Default = 0, HighestPoint_Default = 90;
    float maxDistance_Default = 10, minDistance_Default = 0;
    float LeftRightActual = 0;
    float LeftRightTargetAngle = 0;
    bool ChaseRotates = true;
    Vec3 ChaseRotationTarget;
    float ChaseDampener = 100;
    Color FollowGizmoColor{0, 0, 0, 0};
    float UpDownLerpActual = 0;
    float UpDownLerpTarget = 0.5f;
    float RealUpDown = 0;
    float DistanceLerpActual = 0;
    float DistanceLerpTarget = 0.5f;
    float RealDistance = 0;
    float FoVActual = 0;
    float FoVTarget = 0;
    Ref<SceneObject> myCameraTransform;
    Ref<Camera> myCamera;

    // Flights. Tooltip of TriggerThreshold: "flight starts at 0.0 and ends at 1.0".
    float TriggerThreshold = 0.95f;
    bool inFlight = false;
    std::optional<CamPos> NowTarget;
    bool InputLockedinFlight = true;
    bool PrintEvents = true;

    // Saved positions; an entry may be empty.
    std::vector<std::optional<CamPos>> SavedPositions;
    int _LastFlightTargetIndex = 0;

    // Pointer input.
    bool InvertMouse = false;
    float MouseSpeed = 1, ZoomSpeed = 1;
    float PinchMultiplier = 0.5f;
    bool PinchInverted = false, PinchLocksRotation = false;

    // Idle motion and fade.
    Vec3 NoiseVec;
    float NoiseAmplitude = 0, NoiseFreq = 0.1f;
    float AutoRotateSpeed = 0, AutoRotateWaitingTime = 3, AutoRotAcceleration = 0.01f;
    Color FadeColor{0, 0, 0, 1};
    float FadeTarget = 0, FadeTime = 1;
    bool fadeAtStart = false;
    float IntroWaitingtime = 2;

    // Debug overlay and gizmos.
    bool isSetup = false;
    bool DrawFrustrum = true, DrawCircle = true, DrawTriangle = true;
    bool DrawDebug = false;
    // A developer asked for the overlay for the whole run (the command line's --debug): every rig
    // starts with it on.
    static bool debugRequested;
    // The key that switches the overlay; its help names it.
    static constexpr Key kDebugKey = Key::F1;

    // Process-wide events, shared by every rig.
    static Event<DepartEventHandler> DepartEvent;
    static Event<ArrivedEventHandler> ArrivedEvent;
    static Event<ClickEventHandler> UIClicked;

    // Saved positions.
    void SaveToPositionList(std::string name);
    void SaveToPositionList(int Index, std::string name);
    void ReorderList(int SwitchIndex1, int SwitchIndex2);
    void LoadPosition(const std::string& PosName);
    void LoadPosition(int CamPosIndex);
    void LoadPosition();
    // The flight start; _PosIndex -1 looks the index up by name.
    void LoadPosition(CamPos SavedCamPos, bool ForceSkip, int _PosIndex);

    static void Departing(Quelt_CamRig* myCamRig);
    static void Arrived(Quelt_CamRig* myCamRig);
    static void UIClick();

    // Control.
    void UpdateChildCam();
    void SetControlSensibility(float _newValue);
    void Input_Disable() { InputLocked = true; }
    void Input_Enable() { InputLocked = false; }
    bool GetFlightState();
    float GetTimeSinceLastInput();
    void FadeUp() { FadeTarget = 0; }
    void FadeDown() { FadeTarget = 1; }
    void SwitchDebugging() { DrawDebug = !DrawDebug; }

    // The debug panel's key-help text.
    static const std::string& KeyHelpText();

    void OnCreate() override;
    void OnFrame() override;
    void OnDebugDraw() override;
    void OnGizmos() override;
    void OnQuit() override;
    void OnSettingsEdited() override;
    void OnDestroy() override;

  private:
    friend void RegisterQueltCamRigComponents(Registry& r);
    friend struct QueltCamRigProbe; // tests

    static float FixOverSpin(float Start, float Target);
    void Pincher();
    void DragBy(Vec2 d);
    void ChaseTurn();
    void PlaceImmediately();
    void DrawDebugPanel();
    Routine GoToValue();
    Routine RandomNoise();
    Routine AutoRotate();
    Routine Fader();

    // Scene wiring entry points for the overloaded operations.
    void LoadPositionOp(const Json& arg);
    void SaveToPositionListOp(const Json& arg);
    void ReorderListOp(const Json& arg);
    void UIClickOp() { UIClick(); }

    float DampeningValueChangeSpeed = 0.5f;
    float velocityLR = 0, velocityUD = 0, velocityDist = 0, velocityMinDist = 0, velocityMaxDist = 0,
          velocityHighLimit = 0, velocityLowLimit = 0, velocityDampener = 0, velocityFoV = 0;
    Vec3 velocityTarget, velocityChaseTarget;
    bool oldLockstate = false;
    float myFlightProgress = 0;
    float _vel_FlightProgress = 0;
    Vec2 Mousedelta;
    Vec2 MouselastPos;
    float TimeSinceLastTouch = 0;
    float AutoRotateOffset = 0;
    std::shared_ptr<Texture> fadeTex;
    std::array<int, 2> DebugCorner{0, 0};
    Ref<MouseWheelExtension> mouseWheelExtension;
    bool LockedByMouse = false;
    bool LockedByTouch = false;
    bool touchTrackingOn_ = false;
    int helpFontMeasured_ = 0; // the help text's size is measured once per font size
    Vec2 helpSize_;
};

// Scene data: null for an empty entry, otherwise the record's settings.
template <> struct FieldCodec<std::optional<CamPos>> {
    static void Read(std::optional<CamPos>& out, const Json& v, LoadContext& ctx, const std::string& p);
    static Json Write(const std::optional<CamPos>& v);
};

} // namespace vt
