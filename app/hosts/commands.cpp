#include "commands.hpp"

#include "app/model/assets.hpp"
#include "app/product/product.hpp"
#include "app/product/schema.hpp"
#include "app/product/starter.hpp"
#include "app/session/model_library.hpp"
#include "app/session/options.hpp"
#include "app/session/product_load.hpp"
#include "components.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/string_table.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "publish.hpp"

#include <filesystem>

#include <cstdio>
#include <string>
#include <vector>

namespace vt::app {

namespace {

int New(const std::vector<std::string>& args) {
    bool force = false;
    std::vector<std::string> paths;
    for (const auto& a : args)
        if (a == "--force")
            force = true;
        else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "vitrine new: unknown option '%s'\n", a.c_str());
            return kExitUsage;
        } else
            paths.push_back(a);
    if (paths.size() != 2) {
        std::fputs("usage: vitrine new MODEL.glb DIR [--force]\n"
                   "writes a starter product file and its English string table for the model into DIR\n",
                   stderr);
        return kExitUsage;
    }
    std::string report, error;
    if (!product::WriteStarter(paths[0], paths[1], force, report, error)) {
        std::fprintf(stderr, "vitrine new: %s\n", error.c_str());
        return kExitLoadFailed;
    }
    std::fputs(report.c_str(), stdout);
    return kExitOk;
}

// Every problem of one file, each a line "file: /pointer: reason"; the number of them.
int CheckFile(const std::string& file) {
    std::vector<std::string> lines;
    std::string label = file;
    // The loader's findings name the file; what components say as they start is not the file's.
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level != LogLevel::Info && message.rfind(label + ": ", 0) == 0) lines.emplace_back(message);
    });
    std::string text, why;
    nlohmann::json doc;
    if (!ReadContentFile(file, text, why) || !ParseContentJson(text, doc, why)) {
        lines.push_back(file + ": " + why);
    } else if (doc.is_object() && doc.contains("entries") && !doc.contains("objects") &&
               !doc.contains("model")) {
        std::string error;
        if (!StringTableSet::FromJson(std::filesystem::path(file).stem().string(), doc, error))
            lines.push_back(file + ": " + error);
    } else {
        World world;
        ModelLibrary models;
        models.Install(world);
        nlohmann::json scene = doc;
        if (product::IsProductFile(doc)) {
            std::string model, error;
            auto assets = product::ModelPath(doc, file, model, error) ? models.Get(model, error) : nullptr;
            if (!assets) {
                lines.push_back(file + ": " + (error.rfind("/model", 0) == 0 ? error : "/model: " + error));
                scene = nullptr;
            } else {
                product::Expansion e = product::Expand(doc, file, *assets->model, 16.0f / 9.0f);
                for (const auto& p : e.problems)
                    lines.push_back(product::Describe(file, p));
                for (auto& o : e.scene["objects"])
                    if (o.value("name", "") == "Product") o["model"] = product::ModelInScene(model, file);
                scene = e.scene;
                // What the scene loader finds is in the expanded scene, named as such.
                label = file + " (expanded)";
            }
        }
        if (!scene.is_null()) LoadSceneJson(world, scene, label, true);
        world.Quit();
    }
    Log::RemoveSink(sink);
    for (const auto& l : lines)
        std::printf("%s\n", l.c_str());
    return int(lines.size());
}

// Prints the scene and the string table a product file expands into, for a person who wants to
// see what it builds or to copy part of it into "sceneObjects".
int Expand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fputs("usage: vitrine expand PRODUCT.json\n"
                   "prints the scene objects and texts a product file expands into\n",
                   stderr);
        return kExitUsage;
    }
    std::string text, why;
    nlohmann::json doc;
    if (!ReadContentFile(args[0], text, why) || !ParseContentJson(text, doc, why)) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), why.c_str());
        return kExitLoadFailed;
    }
    if (!product::IsProductFile(doc)) {
        std::fprintf(stderr, "%s: not a product file (it has \"objects\" or no \"model\")\n",
                     args[0].c_str());
        return kExitLoadFailed;
    }
    ModelLibrary models;
    product::Expansion e;
    if (!ExpandProductFile(doc, args[0], 16.0f / 9.0f, models, e, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return kExitLoadFailed;
    }
    std::printf("%s\n", nlohmann::json{{"scene", e.scene}, {"strings", e.strings}}.dump(1).c_str());
    return kExitOk;
}

int Check(const std::vector<std::string>& files) {
    if (files.empty()) {
        std::fputs("usage: vitrine check FILE...\n"
                   "checks scene files, product files and string tables without rendering\n",
                   stderr);
        return kExitUsage;
    }
    RegisterAllComponents();
    int problems = 0;
    for (const auto& f : files)
        problems += CheckFile(f);
    if (problems == 0) std::printf("%zu file%s: no problems\n", files.size(), files.size() == 1 ? "" : "s");
    return problems ? kExitLoadFailed : kExitOk;
}

} // namespace

bool RunCommand(int argc, const char* const* argv, int& code) {
    if (argc < 2) return false;
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--schema") {
        nlohmann::json schema =
            args.size() == 1 ? (RegisterAllComponents(), product::SchemaNamed(args[0])) : nullptr;
        if (schema.is_null()) {
            std::fputs("usage: vitrine --schema scene|product|strings\n", stderr);
            code = kExitUsage;
        } else {
            std::printf("%s\n", schema.dump(2).c_str());
            code = kExitOk;
        }
        return true;
    }
    if (command == "check") {
        code = Check(args);
        return true;
    }
    if (command == "publish") {
        code = Publish(args);
        return true;
    }
    if (command == "expand") {
        code = Expand(args);
        return true;
    }
    if (command == "new") {
        code = New(args);
        return true;
    }
    return false;
}

} // namespace vt::app
