#include "view_capture.hpp"

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "Scripts/MRig/MView.hpp"
#include "engine/camera/free_look_camera.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vt::app {

namespace {

// Rounded to what a person would type: hundredths of a degree, thousandths of a length. Divided
// last, so that the number printed is the short one.
double Round(float v, double perUnit) {
    double r = std::round(double(v) * perUnit) / perUnit;
    return r == 0 ? 0 : r; // no "-0"
}

// Where the main camera is, as the orbit that puts it back: the point it turns about, the angles
// it looks along and how far it stands from that point.
struct Pose {
    Vec3 target;
    double yaw = 0, pitch = 0;
    float distance = 0, fov = 0;
};

bool MainCameraPose(Pose& pose) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    const SceneObject& o = camera->object();
    Vec3 position = o.position(), forward = o.rotation() * Vec3::Forward();
    // The point the orbit turns about, taken along the line of sight, so that the entry read
    // back puts the camera where it is now.
    float distance = 0;
    CameraController* c = CameraController::Instance();
    StateDrivenCamera* sdc = c ? c->stateDrivenCameraComponent() : nullptr;
    if (VirtualCamera* live = sdc ? sdc->LiveChild() : nullptr) {
        auto* orbit = dynamic_cast<FreeLookCamera*>(live);
        if (orbit && orbit->lookAt) distance = Vec3::Dot(orbit->lookAt->position() - position, forward);
        if (MView* view = live->object().GetComponent<MView>(); view && !(distance > 0))
            distance = view->targetDistance;
    }
    if (!(distance > 0)) distance = position.Length();
    constexpr double kDeg = 57.29577951308232;
    pose.target = position + forward * distance;
    pose.pitch = std::asin(std::clamp(double(-forward.y), -1.0, 1.0)) * kDeg;
    pose.yaw = std::atan2(double(forward.x), double(forward.z)) * kDeg;
    pose.distance = distance;
    pose.fov = camera->fieldOfView;
    return true;
}

nlohmann::ordered_json Target(Vec3 t) {
    return {Round(t.x, 1000), Round(t.y, 1000), Round(t.z, 1000)};
}

} // namespace

std::string CaptureView(const World& world) {
    (void)world; // the camera and the rig are the world's singletons
    Pose pose;
    if (!MainCameraPose(pose)) return "";
    nlohmann::ordered_json entry = {{"name", "Captured"},
                                    {"yaw", Round(float(pose.yaw), 100)},
                                    {"pitch", Round(float(pose.pitch), 100)},
                                    {"distance", Round(pose.distance, 1000)},
                                    {"target", Target(pose.target)}};
    return entry.dump();
}

std::string CaptureRigPosition(const World& world) {
    const Quelt_CamRig* rig = world.FindFirst<Quelt_CamRig>();
    Pose pose;
    if (!rig || !MainCameraPose(pose)) return "";
    // The rig pitches its pivot between its lowest and highest angles and holds the camera between
    // its nearest and farthest distances; the position is where the camera seen now falls in them.
    // A saved position that overrides none of them flies within the rig's defaults.
    auto ratio = [](double v, float lo, float hi) {
        return hi > lo ? std::clamp((v - lo) / (hi - lo), 0.0, 1.0) : 0.0;
    };
    nlohmann::ordered_json entry = {
        {"name", "Captured"},
        {"target", Target(pose.target)},
        {"angle", Round(float(pose.yaw), 100)},
        {"upDown",
         Round(float(ratio(pose.pitch, rig->LowestPoint_Default, rig->HighestPoint_Default)), 1000)},
        {"nearFar",
         Round(float(ratio(pose.distance, rig->minDistance_Default, rig->maxDistance_Default)), 1000)},
        {"fov", Round(pose.fov, 100)}};
    return entry.dump();
}

std::string CaptureViewOnKey(const World& world) {
    CameraController* c = CameraController::Instance();
    bool button = c && c->TakeCaptureRequest();
    if (!world.input.KeyPressed(Key::C) && !button) return "";
    bool shift = world.input.KeyHeld(Key::LeftShift) || world.input.KeyHeld(Key::RightShift);
    if (shift && !button) {
        std::string position = CaptureRigPosition(world);
        if (position.empty())
            Log::Warning("capture: no camera, or no flight rig, to capture a saved position for");
        else
            Log::Info("capture: a saved position for the product file's \"rig\" \"positions\": " + position);
        return position;
    }
    std::string entry = CaptureView(world);
    if (entry.empty())
        Log::Warning("capture: no camera to capture");
    else
        Log::Info("capture: a view entry for the product file's \"views\": " + entry);
    return entry;
}

} // namespace vt::app
