#pragma once
// A world for benchmarks that loads scenes as the viewer does: the models they name come from one
// model library for the process (the generated purifier, decoded once, as when the viewer moves
// between scenes), and a failed load says why on stderr.
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#endif

#include <cstdio>
#include <string>

namespace vt::bench {

struct BenchWorld {
    World world;

    BenchWorld() {
        // Once per process: reading the string tables is no part of a scene's load.
        static const bool once = [] {
            // Without a sink a failed load would say nothing.
            Log::AddSink([](LogLevel level, std::string_view line) {
                if (level != LogLevel::Info) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
            });
            RegisterAllComponents();
            LocalizationSystem::Instance().SetStringsDirectory(std::string(VITRINE_SCENES_DIR) + "/strings");
            return true;
        }();
        (void)once;
#ifdef VT_HAVE_MODELS
        Models().Install(world);
#endif
    }
    // Scene files are named relative to the scenes folder.
    bool Load(const std::string& scene) {
        std::string error;
        bool ok = LoadSceneFromFile(world, std::string(VITRINE_SCENES_DIR) + "/" + scene, true, &error);
        if (!ok && !error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
        return Loaded(ok);
    }
    bool Load(const Json& doc, const std::string& asFile) {
        return Loaded(LoadSceneJson(world, doc, std::string(VITRINE_SCENES_DIR) + "/" + asFile, true));
    }

  private:
#ifdef VT_HAVE_MODELS
    static app::ModelLibrary& Models() {
        static app::ModelLibrary library;
        return library;
    }
#endif
    bool Loaded(bool ok) {
#ifdef VT_HAVE_MODELS
        if (ok) Models().BindClips();
#endif
        return ok;
    }
};

} // namespace vt::bench
