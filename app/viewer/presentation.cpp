#include "viewer.hpp"

#include "app/model/model.hpp"
#include "app/render/framing.hpp"
#include "app/render/renderer.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"

#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace vt::app {

namespace {

// The default view: three-quarter from the front left and a little above, the model filling two
// thirds of the frame's tighter dimension.
constexpr float kYaw = 30, kPitch = 15;

void SetPose(nlohmann::json& o, Vec3 p, float pitch, float yaw) {
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = {pitch, yaw, 0};
}

} // namespace

int ApplyEnvironment(World& world, const Options& o, const std::string& sceneDir,
                     render::Lighting& lighting) {
    std::string path = o.environment, error;
    float intensity = 1;
    bool background = o.showEnvironment, studio = o.studioLights;
    if (path.empty()) {
        EnvironmentLighting* setting = nullptr;
        world.ForEach<EnvironmentLighting>([&](EnvironmentLighting* e) {
            if (!setting && e->enabled() && !e->image.empty()) setting = e;
        });
        if (!setting) return kExitOk;
        if (!ConfineContentPath(sceneDir, setting->image, "EnvironmentLighting.image", path, error)) {
            Log::Error(error);
            return kExitLoadFailed;
        }
        intensity = std::isfinite(setting->intensity) ? std::max(0.0f, setting->intensity) : 1.0f;
        background = background || setting->background;
        studio = studio || setting->studioLights;
    }
    auto map = std::make_shared<render::EnvironmentMap>();
    if (!render::LoadEnvironment(path, *map, error)) {
        Log::Error("environment " + path + ": " + error);
        return kExitLoadFailed;
    }
    char info[160];
    std::snprintf(info, sizeof info, ": %dx%d, prefiltered in %.1f ms", map->sourceWidth, map->sourceHeight,
                  map->prefilterMs);
    Log::Info("Environment " + path + info);
    lighting.environmentBackground = background;
    lighting.envIntensity = intensity;
    render::LightByEnvironment(map, studio, lighting);
    return kExitOk;
}

nlohmann::json ModelPresentation(const std::string& templatePath, const std::string& modelPath,
                                 const render::Bounds& bounds, float aspect, const std::string& clip,
                                 const render::Bounds& motion) {
    using nlohmann::json;
    // The rest pose fills the frame; whatever the clip moves through stays inside it.
    auto distance = [&](Quat rotation, float fov) {
        float d = render::FramingDistance(bounds, rotation, fov, aspect);
        if (!motion.valid) return d;
        // Framed about the rest pose's centre: the motion mirrored about it, so the view's
        // extent measured from that centre holds every pose.
        Vec3 twice = bounds.Center() * 2.0f;
        render::Bounds around = motion;
        around.Add(twice - motion.min);
        around.Add(twice - motion.max);
        return std::max(d, render::FramingDistance(around, rotation, fov, aspect, 0.95f, 0.95f));
    };
    // The template's views frame a product of this size around this point (the orbit showroom's
    // purifier: its front view stands 2.35 from a target at 0.45, as 5 from a radius of 1.5).
    const Vec3 refCenter{0, 0.45f, 0};
    const float refRadius = 0.705f;
    Vec3 c = bounds.valid ? bounds.Center() : Vec3{};
    float s = std::max(bounds.Radius(), 1e-3f) / refRadius;
    json scene;
    std::ifstream f(templatePath);
    if (f) scene = json::parse(f, nullptr, false);
    auto place = [&](json& o) {
        if (o.contains("position") && o["position"].is_array() && o["position"].size() == 3) {
            Vec3 p{o["position"][0].get<float>(), o["position"][1].get<float>(),
                   o["position"][2].get<float>()};
            Vec3 q = c + (p - refCenter) * s;
            o["position"] = {q.x, q.y, q.z};
        }
        if (!o.contains("components")) return;
        for (auto& comp : o["components"]) {
            if (!comp.contains("settings")) continue;
            auto& st = comp["settings"];
            for (const char* k : {"targetDistance", "nearClipPlane", "farClipPlane"})
                if (st.contains(k) && st[k].is_number()) st[k] = st[k].get<float>() * s;
            for (const char* rig : {"topRig", "middleRig", "bottomRig"})
                if (st.contains(rig))
                    for (const char* k : {"height", "radius"})
                        if (st[rig].contains(k)) st[rig][k] = st[rig][k].get<float>() * s;
        }
    };
    json product = {{"name", "Product"}, {"model", fs::absolute(modelPath).string()}};
    if (!clip.empty())
        product["components"] = {
            {{"type", "Animator"},
             {"settings", {{"states", {{{"name", clip}, {"clip", clip}}}}, {"defaultState", clip}}}}};
    Quat rotation = Quat::Euler(kPitch, kYaw, 0);
    if (scene.is_object() && scene.contains("objects")) {
        bool placed = false;
        std::function<void(json&)> walk = [&](json& o) {
            std::string name = o.value("name", "");
            if (name == "Product") {
                o = product;
                placed = true;
                return;
            }
            place(o);
            // The default view and the camera that starts there frame the model from its bounds.
            bool front = name == "Front" && o.contains("components");
            if (front || o.value("tag", "") == "MainCamera") {
                float fov = 40;
                for (auto& comp : o.value("components", json::array()))
                    if (comp.value("type", "") == "MView" && comp.contains("settings"))
                        fov = comp["settings"].value("focalLength", fov);
                    else if (comp.value("type", "") == "Camera" && comp.contains("settings"))
                        fov = comp["settings"].value("fieldOfView", fov);
                float d = distance(rotation, fov);
                SetPose(o, c - rotation * Vec3::Forward() * d, kPitch, kYaw);
                for (auto& comp : o["components"]) {
                    if (comp.value("type", "") != "MView" || !comp.contains("settings")) continue;
                    auto& st = comp["settings"];
                    float was = st.value("targetDistance", d);
                    st["targetDistance"] = d;
                    // Orbits keep the template's shape around the new distance.
                    for (const char* rig : {"topRig", "middleRig", "bottomRig"})
                        if (st.contains(rig))
                            for (const char* k : {"height", "radius"})
                                if (st[rig].contains(k))
                                    st[rig][k] = st[rig][k].get<float>() * d / std::max(was, 1e-6f);
                }
            }
            if (o.contains("children") && o["children"].is_array()) {
                // The template's Menu leads to our sample scenes, away from the user's model with
                // no way back: a bare model has none.
                auto& children = o["children"];
                for (size_t i = children.size(); i-- > 0;)
                    if (children[i].value("name", "") == "ToMenu") children.erase(i);
                if (o.contains("components") && o["components"].is_array())
                    for (auto& comp : o["components"])
                        if (comp.value("type", "") == "CompactMenu" && comp.contains("settings") &&
                            comp["settings"].contains("panels")) {
                            auto& panels = comp["settings"]["panels"];
                            for (size_t i = panels.size(); i-- > 0;)
                                if (panels[i] == "Canvas/ToMenu") panels.erase(i);
                        }
                for (auto& ch : children)
                    walk(ch);
            }
        };
        for (auto& o : scene["objects"])
            walk(o);
        if (!placed) scene["objects"].push_back(product);
        // Nor does it list our sample scenes: its scenes are the model's alone.
        if (scene.contains("buildScenes")) scene["buildScenes"] = json::array();
        // Zooming in stops before the camera enters the model.
        if (scene.contains("templates") && scene["templates"].is_object())
            for (auto& [name, t] : scene["templates"].items())
                for (auto& comp : t.value("components", json::array()))
                    if (comp.value("type", "") == "ZoomInput" && comp.contains("settings")) {
                        auto& st = comp["settings"];
                        float d = distance(rotation, 40);
                        float lower = std::max(st.value("minZoomPercentage", 0.6f),
                                               1.15f * std::max(bounds.Radius(), 1e-3f) / d);
                        st["minZoomPercentage"] = std::min(lower, st.value("maxZoomPercentage", 1.4f) * 0.9f);
                    }
        return scene;
    }
    // Without the showroom template: one camera framing the model.
    float d = distance(rotation, 35);
    float r = std::max(bounds.Radius(), 1e-3f);
    Vec3 p = c - rotation * Vec3::Forward() * d;
    return {{"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {p.x, p.y, p.z}},
               {"rotation", {kPitch, kYaw, 0}},
               {"components",
                {{{"type", "Camera"},
                  {"settings",
                   {{"fieldOfView", 35},
                    {"nearClipPlane", std::max(d - r * 2, d * 0.01f)},
                    {"farClipPlane", (d + r * 4) * 2}}}}}}},
              product}}};
}

} // namespace vt::app
