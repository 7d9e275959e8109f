// Every label of a toggle or a button in the shipped scenes reads at a contrast of 4.5:1 or more
// against its control, in the toggle's selected and unselected colours alike, whatever the 3D view
// shows through a translucent control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/registry.hpp"

namespace {

using vt::Json;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const double c[3]) {
    return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
}
double Contrast(const double a[3], const double b[3]) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least contrast of `text` on `control` composited over white or black.
double LeastContrast(const Json& text, const Json& control) {
    double t[3], least = 1e9;
    for (int i = 0; i < 3; ++i)
        t[i] = text[i].get<double>();
    double alpha = control.size() > 3 ? control[3].get<double>() : 1.0;
    for (double under : {0.0, 1.0}) {
        double c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = control[i].get<double>() * alpha + under * (1 - alpha);
        least = std::min(least, Contrast(t, c));
    }
    return least;
}

const Json* Settings(const Json& object, const char* type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type && c.contains("settings")) return &c["settings"];
    return nullptr;
}

void Labels(const Json& object, std::vector<Json>& out) {
    if (const Json* t = Settings(object, "Text")) out.push_back(t->value("color", Json::array({0, 0, 0, 1})));
    if (object.contains("children"))
        for (const Json& c : object["children"])
            Labels(c, out);
}

// A template instance as the loader builds it: the template's keys under the instance's own, and
// the settings it overrides ("Child/Path/Component.setting").
Json Expand(const Json& object, const Json& templates) {
    if (!object.contains("template")) return object;
    Json out = templates.at(object["template"].get<std::string>());
    for (const auto& [key, value] : object.items())
        if (key != "template" && key != "overrides") out[key] = value;
    Json overrides = object.value("overrides", Json::object());
    for (const auto& [key, value] : overrides.items()) {
        size_t slash = key.rfind('/'), start = slash == std::string::npos ? 0 : slash + 1;
        size_t dot = key.find('.', start);
        Json* at = &out;
        for (size_t from = 0; slash != std::string::npos && from <= slash;) {
            size_t end = key.find('/', from);
            for (Json& child : (*at)["children"])
                if (child.value("name", "") == key.substr(from, end - from)) at = &child;
            from = end + 1;
        }
        for (Json& c : (*at)["components"])
            if (c.value("type", "") == key.substr(start, dot - start)) {
                c["settings"][key.substr(dot + 1)] = value;
                break;
            }
    }
    return out;
}

void Check(const Json& described, const Json& templates, const std::string& path, int& checked) {
    Json object = Expand(described, templates);
    std::string name = path + "/" + object.value("name", "?");
    std::vector<std::pair<const char*, Json>> states;
    if (const Json* t = Settings(object, "ToggleBehavior")) {
        for (const char* key : {"normalColor", "highlightColor"})
            if (t->contains(key)) states.emplace_back(key, (*t)[key]);
    } else if (const Json* image = Settings(object, "Image"); image && Settings(object, "Button")) {
        states.emplace_back("button", image->value("color", Json::array({1, 1, 1, 1})));
    }
    if (!states.empty()) {
        std::vector<Json> labels;
        Labels(object, labels);
        for (const Json& label : labels)
            for (const auto& [state, colour] : states) {
                ++checked;
                EXPECT_GE(LeastContrast(label, colour), 4.5) << name << " " << state;
            }
    }
    if (object.contains("children"))
        for (const Json& c : object["children"])
            Check(c, templates, name, checked);
}

TEST(LabelContrast, EveryControlLabelReadsAtFourAndAHalfToOne) {
    auto dir = (std::filesystem::path(__FILE__).parent_path() / "../../../scenes").lexically_normal();
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream f(e.path());
        Json scene = Json::parse(f, nullptr, false);
        if (scene.is_discarded() || !scene.contains("objects")) continue;
        SCOPED_TRACE(e.path().filename().string());
        for (const Json& o : scene["objects"])
            Check(o, scene.value("templates", Json::object()), "", checked);
    }
    EXPECT_GT(checked, 40) << "the scenes' controls were not found in " << dir;
}

} // namespace
