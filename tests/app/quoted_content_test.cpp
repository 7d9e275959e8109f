// What a file says goes into a message only as a short printable excerpt, whichever loader reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/model/model.hpp"
#include "app/session/input_script.hpp"
#include "components.hpp"
#include "engine/localization/string_table.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "gltf_fixture.hpp"
#include "support/temp_folder.hpp"

namespace {

using vt::Json;

// A key or word with a line break, a control character and far more text than a message needs.
const std::string kHostile = "sk-secret\nline two\a" + std::string(400, 'x');

std::string Quoted(const std::string& s) {
    return Json(s).dump(); // as the file would hold it
}

std::string SceneError(const std::string& text) {
    vt::RegisterAllComponents();
    vt::World world;
    std::string error;
    EXPECT_FALSE(vt::LoadSceneJson(world, Json::parse(text), "hostile.json", true, &error));
    return error;
}

struct Case {
    const char* name;
    std::function<std::string()> error;
};

TEST(QuotedContent, EveryMessageIsOnePrintableLineOfBoundedLength) {
    namespace fs = std::filesystem;
    vt::testing::TempFolder folder;
    const fs::path& dir = folder.path();
    const Case cases[] = {
        {"scene key",
         [] { return SceneError(R"({"objects": [{"name": "A", )" + Quoted(kHostile) + ": 1}]}"); }},
        {"scene template",
         [] { return SceneError(R"({"objects": [{"template": )" + Quoted(kHostile) + "}]}"); }},
        {"component type",
         [] {
             return SceneError(R"({"objects": [{"name": "A", "components": [{"type": )" + Quoted(kHostile) +
                               "}]}]}");
         }},
        {"component setting",
         [] {
             return SceneError(
                 R"({"objects": [{"name": "A", "components": [{"type": "Camera", "settings": {)" +
                 Quoted(kHostile) + ": 1}}]}]}");
         }},
        {"string-table key",
         [] {
             std::string error;
             Json doc = Json::parse(R"({"locales": ["en"], "entries": {)" + Quoted(kHostile) + ": 3}}");
             EXPECT_EQ(vt::StringTableSet::FromJson("T", doc, error), nullptr);
             return error;
         }},
        {"string-table locale",
         [] {
             std::string error;
             Json doc =
                 Json::parse(R"({"locales": ["en"], "entries": {"k": {)" + Quoted(kHostile) + ": \"x\"}}}");
             EXPECT_EQ(vt::StringTableSet::FromJson("T", doc, error), nullptr);
             return error;
         }},
        // An unknown blend mode is drawn opaque, with a warning that quotes it.
        {"glTF alphaMode",
         [&dir] {
             Json j = vt::test::Triangle();
             j["materials"] = {{{"alphaMode", "MODE"}}};
             j["meshes"][0]["primitives"][0]["material"] = 0;
             std::string text = j.dump();
             text.replace(text.find("\"MODE\""), 6, Quoted(kHostile));
             std::string path = (dir / "alpha.gltf").string();
             std::ofstream(path) << text;
             vt::render::ModelData model;
             std::string error;
             EXPECT_TRUE(vt::render::LoadModel(path, model, error)) << error;
             return model.warnings.empty() ? std::string() : model.warnings[0];
         }},
        {"input-script word",
         [] {
             vt::app::InputScript script;
             std::string error;
             EXPECT_FALSE(script.Parse("at 0.1 tap " + std::string(400, 'y') + "\x07", error));
             return error;
         }},
        {"input-script key",
         [] {
             vt::app::InputScript script;
             std::string error;
             EXPECT_FALSE(script.Parse("at 0.1 key \x1b[31m" + std::string(400, 'k'), error));
             return error;
         }},
    };
    for (const Case& c : cases) {
        std::string m = c.error();
        EXPECT_FALSE(m.empty()) << c.name;
        EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; }))
            << c.name << ": " << m;
        EXPECT_LT(m.size(), 200u) << c.name << ": " << m;
    }
}

} // namespace
