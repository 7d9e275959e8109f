#include "logic_run.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "components.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/font_coverage.hpp"
#include "viewer/input_script.hpp"
#include "viewer/model_library.hpp"

namespace vt::app {

// The sink captures this, so the object must stay at one address until the destructor removes the
// sink.
ConsoleLog::ConsoleLog() {
    id_ = Log::AddSink([this](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) ++errors_;
        if (level == LogLevel::Warning) ++warnings_;
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        std::fprintf(out, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
        std::fflush(out);
    });
}

ConsoleLog::~ConsoleLog() {
    Log::RemoveSink(id_);
}

int LoadStartScene(World& world, const Options& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(o.input, ec)) {
        // Missing, a folder or a device: the content checks say which, without reading it.
        std::string bytes, why;
        if (!ReadContentFile(o.input, bytes, why)) {
            Log::Error(o.input + ": " + why);
            return kExitLoadFailed;
        }
    }
    // String tables sit next to the scene, so a scene opened from any directory finds its texts.
    fs::path strings = fs::path(o.input).parent_path() / "strings";
    if (fs::is_directory(strings, ec)) LocalizationSystem::Instance().SetStringsDirectory(strings.string());
    if (!LoadSceneFromFile(world, o.input, true)) return kExitLoadFailed;
    CheckUiFontCoverage(world, LocalizationSystem::Instance().stringsDirectory());
    std::vector<SceneObject*> roots;
    world.RootObjects(roots);
    Log::Info("Loaded scene " + o.input + " (" + std::to_string(roots.size()) + " root objects)");
    // The start scene belongs to the scene list it declares; otherwise it is the only scene.
    fs::path self = fs::weakly_canonical(o.input, ec);
    int index = -1;
    for (size_t i = 0; i < world.buildScenes.size(); ++i)
        if (fs::weakly_canonical(world.buildScenes[i].path, ec) == self) index = static_cast<int>(i);
    if (index < 0) {
        world.buildScenes.insert(world.buildScenes.begin(), {fs::path(o.input).stem().string(), o.input});
        index = 0;
    }
    world.SetActiveSceneIndex(index);
    return kExitOk;
}

int RunLogicOnly(const Options& o) {
    ConsoleLog console;
    RegisterAllComponents();
    if (o.seed) Random::Seed(*o.seed);
    if (o.input.empty()) {
        Log::Error("--no-render needs a scene file (see --help)");
        return kExitUsage;
    }
    std::string ext = std::filesystem::path(o.input).extension().string();
    if (ext == ".glb" || ext == ".gltf") {
        Log::Error(o.input + ": a model needs the renderer; run without --no-render, or give a scene file");
        return kExitUsage;
    }
    if (!o.screenshot.empty() || !o.screenshotsAt.empty()) {
        Log::Error(
            "--no-render draws nothing, so it takes no screenshots; drop --no-render or the screenshots");
        return kExitUsage;
    }
    // The script drives the logic as it drives a rendered run, at the same screen size.
    InputScript script;
    std::string error;
    if (!o.inputScript.empty() && !script.Load(o.inputScript, error)) {
        Log::Error(error);
        return kExitUsage;
    }
    World world;
    world.screenWidth = o.width;
    world.screenHeight = o.height;
    ModelLibrary models;
    models.Install(world);
    int code = LoadStartScene(world, o);
    if (code != kExitOk) return code;
    int frames = o.frames >= 0 ? o.frames : std::max(300, script.LastFrame(o.dt) + 2);
    int ran = 0;
    for (; ran < frames && !world.quitRequested(); ++ran) {
        models.BindClips();
        world.input.BeginFrame();
        script.Feed(o.dt, float(o.width), float(o.height), world.input);
        world.Step(o.dt);
    }
    world.Quit();
    std::printf("ran %d frames of %.4f s: %d warnings, %d errors\n", ran, static_cast<double>(o.dt),
                console.warnings(), console.errors());
    return kExitOk;
}

} // namespace vt::app
