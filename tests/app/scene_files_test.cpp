// The list of files a scene needs, as a host that fetches them before the run asks for it.
#include "app/session/scene_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(SceneFiles, ListWhatTheSceneItsScenesAndModelsNameInsideItsFolder) {
    fs::path dir = fs::temp_directory_path() / ("vitrine_scene_files_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scene/strings");
    fs::create_directories(dir / "scene/models");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / "scene" / name) << text;
    };
    write("main.json", R"({
      "templates": {"Lamp": {"model": "models/lamp.gltf"}},
      "objects": [
        {"name": "Product", "model": "models/product.glb", "children": [{"template": "Lamp"}, {"model": "../outside.glb"}]},
        {"name": "Light", "components": [{"type": "EnvironmentLighting", "settings": {"image": "sky.hdr"}}]},
        {"name": "Icon", "components": [{"type": "Image", "settings": {"sprite": "ui/icon.png"}},
                                        {"type": "SpriteManager", "settings": {"sprites": ["Icon"]}}]},
        {"name": "Again", "model": "models/./product.glb"}],
      "buildScenes": ["main.json", "other.json"]})");
    write("other.json", R"({"objects": [{"model": "models/other.glb"}]})");
    write("models/lamp.gltf",
          R"({"buffers": [{"uri": "lamp.bin"}, {"uri": "data:application/octet-stream;base64,AA=="}],
                                  "images": [{"uri": "lamp.png"}]})");
    write("strings/UI.json", "{}");
    write("strings/notes.txt", "");
    fs::create_symlink(dir / "scene/strings/Loop.json", dir / "scene/strings/Loop.json");
    std::vector<std::string> want = {
        "main.json", "models/lamp.gltf", "models/lamp.bin", "models/lamp.png",  "models/product.glb",
        "sky.hdr",   "ui/icon.png",      "other.json",      "models/other.glb", "strings/UI.json"};
    EXPECT_EQ(vt::app::SceneFiles((dir / "scene/main.json").string()), want);
    fs::remove_all(dir);
}

// A product file: its model and the files a .gltf names, the string tables it lists, what its own
// scene objects name; no strings folder, nothing outside its folder.
TEST(SceneFiles, ListWhatAProductFileNames) {
    fs::path dir = fs::temp_directory_path() / ("vitrine_product_files_" + std::to_string(::getpid()));
    fs::create_directories(dir / "p/strings");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / "p" / name) << text;
    };
    write("saw.json",
          R"({"model": "saw.gltf", "title": "Saw", "strings": ["strings/saw.json", "../other.json"],
      "sceneObjects": [{"name": "Logo", "components": [{"type": "Image", "settings": {"sprite": "logo.png"}}]}]})");
    write("saw.gltf", R"({"buffers": [{"uri": "saw.bin"}]})");
    write("strings/unlisted.json", "{}");
    std::vector<std::string> want = {"saw.json", "saw.gltf", "saw.bin", "strings/saw.json", "logo.png"};
    EXPECT_EQ(vt::app::SceneFiles((dir / "p/saw.json").string()), want);

    // A scene menu leads on to other product and scene files, and a scene file to its strings.
    write("menu.json", R"({"model": "saw.gltf", "buildScenes": ["menu.json", "saw.json", "room.json"]})");
    write("room.json", R"({"objects": [{"name": "Box", "model": "box.glb"}]})");
    want = {"menu.json", "saw.gltf",         "saw.bin",
            "saw.json",  "strings/saw.json", "logo.png",
            "room.json", "box.glb",          "strings/unlisted.json"};
    EXPECT_EQ(vt::app::SceneFiles((dir / "p/menu.json").string()), want);
    fs::remove_all(dir);
}

} // namespace
