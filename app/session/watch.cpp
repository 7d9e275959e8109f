#include "watch.hpp"

#include "Scripts/MRig/CameraController.hpp"
#include "app/product/product.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"
#include "model_library.hpp"
#include "start_scene.hpp"

#include <algorithm>
#include <utility>

namespace fs = std::filesystem;

namespace vt::app {

namespace {

const char* const kModes[] = {"Default", "Exploded", "XRay", "Airflow"};

// `line` naming the input's folder as the host's people know it (a page's address for it), not
// by where the viewer keeps its files.
std::string Shown(std::string line, const Options& o) {
    std::string folder = fs::path(o.input).parent_path().string();
    if (!o.shownFolder || folder.empty()) return line;
    folder += '/';
    for (size_t at = line.find(folder); at != std::string::npos;
         at = line.find(folder, at + o.shownFolder->size()))
        line.replace(at, folder.size(), *o.shownFolder);
    return line;
}

Toggle* ModeToggle(World& world, const std::string& mode) {
    SceneObject* o = world.FindByPath("Canvas/ModeBar/Toggle_" + mode);
    return o ? o->GetComponent<Toggle>() : nullptr;
}

std::string LiveView() {
    CameraController* c = CameraController::Instance();
    StateDrivenCamera* sdc = c ? c->stateDrivenCameraComponent() : nullptr;
    VirtualCamera* live = sdc ? sdc->LiveChild() : nullptr;
    return live ? live->object().name : "";
}

// A scene's string tables read again into the collections they replace, so a table that fails
// leaves its texts as they were.
void ReloadTables(const fs::path& dir, const Options& o) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        std::string text, error;
        Json doc;
        std::shared_ptr<StringTableSet> t;
        if (ReadContentFile(e.path().string(), text, error) && ParseContentJson(text, doc, error))
            t = StringTableSet::FromJson(e.path().stem().string(), doc, error);
        if (t)
            LocalizationSystem::Instance().AddCollection(t);
        else
            Log::Error(Shown(e.path().string() + ": " + error, o) + "; its texts stay as they were");
    }
}

} // namespace

void ContentWatch::Start(const Options& o) {
    files_.clear();
    std::vector<fs::path> paths = {o.input};
    fs::path dir = fs::path(o.input).parent_path();
    std::string text, error;
    Json doc;
    bool product = ReadContentFile(o.input, text, error) && ParseContentJson(text, doc, error) &&
                   product::IsProductFile(doc);
    if (product) {
        std::string model;
        if (product::ModelPath(doc, o.input, model, error)) paths.push_back(model_ = model);
        Json strings = doc.value("strings", Json());
        if (strings.is_string()) strings = Json::array({strings});
        for (const auto& s : strings.is_array() ? strings : Json::array())
            if (s.is_string()) paths.push_back(dir / s.get<std::string>());
    } else {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "strings", ec))
            if (e.path().extension() == ".json") paths.push_back(e.path());
    }
    for (const auto& p : paths) {
        std::error_code ec;
        files_.push_back({p, fs::last_write_time(p, ec), fs::file_size(p, ec)});
    }
}

void ContentWatch::Mark(const fs::path& path) {
    for (const File& f : files_)
        if (f.path.lexically_normal() == path.lexically_normal()) {
            marked_ = true;
            modelChanged_ |= f.path == model_;
        }
}

bool ContentWatch::Changed() {
    bool changed = std::exchange(marked_, false);
    for (File& f : files_) {
        std::error_code ec;
        auto t = fs::last_write_time(f.path, ec);
        uintmax_t size = fs::file_size(f.path, ec);
        if (ec || (t == f.time && size == f.size)) continue;
        f.time = t, f.size = size;
        changed = true;
        modelChanged_ |= f.path == model_;
    }
    return changed;
}

bool ContentWatch::Reload(World& world, const Options& o, ModelLibrary& models) {
    std::string view = LiveView();
    std::vector<std::string> on;
    for (const char* mode : kModes)
        if (Toggle* t = ModeToggle(world, mode); t && t->IsOn()) on.push_back(mode);
    const Locale* locale = LocalizationSystem::Instance().selectedLocale();
    std::string language = locale ? locale->code : "";
    if (modelChanged_) models.Forget(model_.string());
    modelChanged_ = false;
    fs::path strings = fs::path(o.input).parent_path() / "strings";
    std::string text, error;
    Json doc;
    bool product = ReadContentFile(o.input, text, error) && ParseContentJson(text, doc, error) &&
                   product::IsProductFile(doc);
    if (!product) ReloadTables(strings, o);
    auto scenes = world.buildScenes;
    world.buildScenes.clear();
    // The first error is the cause; the screen shows it until a version loads.
    std::string first;
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error && first.empty()) first = message.substr(0, message.find('\n'));
    });
    int loaded = LoadStartScene(world, o, models);
    Log::RemoveSink(sink);
    if (loaded != kExitOk) {
        world.buildScenes = scenes;
        error_ = Shown(first.empty() ? o.input + " did not load" : first, o);
        Log::Error(Shown(o.input, o) + " did not load; the last good presentation stays until it is fixed");
        return false;
    }
    // The new objects start, then take the state the old ones were in.
    world.Step(0);
    if (!language.empty()) LocalizationSystem::Instance().SetSelectedLocale({language});
    for (const auto& mode : on)
        if (Toggle* t = ModeToggle(world, mode)) t->SetIsOn(true);
    if (CameraController* c = CameraController::Instance(); c && !view.empty()) c->ChangeCameraView(view);
    error_.clear();
    Start(o); // the new version may name other files
    Log::Info("reloaded " + Shown(o.input, o));
    return true;
}

} // namespace vt::app
