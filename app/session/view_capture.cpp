#include "view_capture.hpp"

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

} // namespace

std::string CaptureView(const World& world) {
    (void)world; // the camera and the rig are the world's singletons
    Camera* camera = Camera::main();
    if (!camera) return "";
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
    Vec3 target = position + forward * distance;
    constexpr double kDeg = 57.29577951308232;
    double pitch = std::asin(std::clamp(double(-forward.y), -1.0, 1.0)) * kDeg;
    double yaw = std::atan2(double(forward.x), double(forward.z)) * kDeg;
    nlohmann::ordered_json entry = {
        {"name", "Captured"},
        {"yaw", Round(float(yaw), 100)},
        {"pitch", Round(float(pitch), 100)},
        {"distance", Round(distance, 1000)},
        {"target", {Round(target.x, 1000), Round(target.y, 1000), Round(target.z, 1000)}}};
    return entry.dump();
}

std::string CaptureViewOnKey(const World& world) {
    CameraController* c = CameraController::Instance();
    bool button = c && c->TakeCaptureRequest();
    if (!world.input.KeyPressed(Key::C) && !button) return "";
    std::string entry = CaptureView(world);
    if (entry.empty())
        Log::Warning("capture: no camera to capture");
    else
        Log::Info("capture: a view entry for the product file's \"views\": " + entry);
    return entry;
}

} // namespace vt::app
