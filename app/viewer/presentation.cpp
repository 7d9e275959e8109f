#include "viewer.hpp"

#include "app/render/framing.hpp"
#include "app/render/model.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace vt::app {

nlohmann::json ModelPresentation(const std::string& templatePath, const std::string& modelPath,
                                 const render::Bounds& bounds) {
    using nlohmann::json;
    // The template's views frame a product of this size around this point.
    const Vec3 refCenter{0, 0.6f, 0};
    const float refRadius = 1.5f;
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
    if (scene.is_object() && scene.contains("objects")) {
        bool product = false;
        std::function<void(json&)> walk = [&](json& o) {
            if (o.value("name", "") == "Product") {
                o["model"] = fs::absolute(modelPath).string();
                product = true;
            } else {
                place(o);
            }
            if (o.contains("children"))
                for (auto& ch : o["children"])
                    walk(ch);
        };
        for (auto& o : scene["objects"])
            walk(o);
        if (!product)
            scene["objects"].push_back({{"name", "Product"}, {"model", fs::absolute(modelPath).string()}});
        return scene;
    }
    // Without the showroom template: one camera framing the model.
    render::Camera cam = render::FrameBounds(bounds, 25, 12, 35, 16.0f / 9.0f, 1.15f);
    Vec3 e = cam.rotation.EulerAngles();
    return {{"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {cam.position.x, cam.position.y, cam.position.z}},
               {"rotation", {e.x, e.y, e.z}},
               {"components",
                {{{"type", "Camera"},
                  {"settings",
                   {{"fieldOfView", 35}, {"nearClipPlane", cam.nearZ}, {"farClipPlane", cam.farZ * 2}}}}}}},
              {{"name", "Product"}, {"model", fs::absolute(modelPath).string()}}}}};
}

} // namespace vt::app
