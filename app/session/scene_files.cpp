#include "scene_files.hpp"

#include "app/product/product.hpp"
#include "engine/content/content.hpp"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace vt::app {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Collector {
  public:
    explicit Collector(fs::path folder) : folder_(std::move(folder)) {}
    std::vector<std::string> files;

    // Adds `name` (relative to the scene's folder) when content may read it; true if it is new.
    bool Add(const std::string& name, const char* setting) {
        std::string resolved, error;
        if (name.empty() || !ConfineContentPath(folder_.string(), name, setting, resolved, error))
            return false;
        std::string relative = fs::path(resolved).lexically_relative(folder_).lexically_normal().string();
        if (!seen_.insert(relative).second) return false;
        files.push_back(relative);
        return true;
    }

    bool Read(const std::string& name, json& doc) {
        std::string text, error;
        return ReadContentFile((folder_ / name).string(), text, error) && ParseContentJson(text, doc, error);
    }

    void Scene(const std::string& name) {
        json doc;
        if (!Add(name, "scene") || !Read(name, doc) || !doc.is_object()) return;
        fs::path dir = fs::path(name).parent_path();
        if (auto t = doc.find("templates"); t != doc.end() && t->is_object())
            for (const auto& object : *t)
                Object(object, dir);
        if (auto o = doc.find("objects"); o != doc.end() && o->is_array())
            for (const auto& object : *o)
                Object(object, dir);
        sawScene = true;
        BuildScenes(doc, dir);
    }

    // The scene or product file `name`, and those its scene menu leads to.
    void File(const std::string& name) {
        json doc;
        if (Read(name, doc) && product::IsProductFile(doc))
            Product(name, doc);
        else
            Scene(name);
    }

    void BuildScenes(const json& doc, const fs::path& dir) {
        if (auto b = doc.find("buildScenes"); b != doc.end() && b->is_array())
            for (const auto& s : *b)
                if (s.is_string()) File((dir / s.get<std::string>()).lexically_normal().string());
    }
    bool sawScene = false; // a scene file reads the strings folder beside it

    // A product file names its model and string tables, and may carry scene objects and
    // templates of its own; it reads no strings folder.
    void Product(const std::string& name, const json& doc) {
        if (!Add(name, "product")) return;
        fs::path dir = fs::path(name).parent_path();
        if (auto m = doc.find("model"); m != doc.end() && m->is_string()) Model(m->get<std::string>());
        if (auto s = doc.find("strings"); s != doc.end()) {
            json list = s->is_string() ? json::array({*s}) : *s;
            if (list.is_array())
                for (const auto& t : list)
                    if (t.is_string()) Add(t.get<std::string>(), "strings");
        }
        if (auto t = doc.find("templates"); t != doc.end() && t->is_object())
            for (const auto& object : *t)
                Object(object, {});
        if (auto o = doc.find("sceneObjects"); o != doc.end() && o->is_array())
            for (const auto& object : *o)
                Object(object, {});
        BuildScenes(doc, dir);
    }

    void Object(const json& o, const fs::path& dir) {
        if (!o.is_object()) return;
        if (auto m = o.find("model"); m != o.end() && m->is_string())
            Model((dir / m->get<std::string>()).string());
        if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
            for (const auto& c : *cs)
                Component(c, dir);
        if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
            for (const auto& child : *ch)
                Object(child, dir);
    }

    void Component(const json& c, const fs::path& dir) {
        if (!c.is_object() || !c.contains("settings") || !c["settings"].is_object()) return;
        const json& s = c["settings"];
        auto file = [&](const char* key) {
            if (auto v = s.find(key); v != s.end() && v->is_string())
                Add((dir / v->get<std::string>()).string(), key);
        };
        std::string type = c.value("type", "");
        if (type == "EnvironmentLighting") file("image");
        // A sprite swapper's "sprites" are paths to Image objects, not files.
        if (type == "Image") file("sprite");
    }

    // A .gltf names its buffers and images by URI; a .glb carries them.
    void Model(const std::string& name) {
        if (!Add(name, "model") || fs::path(name).extension() != ".gltf") return;
        json doc;
        if (!Read(name, doc) || !doc.is_object()) return;
        fs::path dir = fs::path(name).parent_path();
        for (const char* list : {"buffers", "images"})
            if (auto l = doc.find(list); l != doc.end() && l->is_array())
                for (const auto& e : *l)
                    if (e.is_object() && e.contains("uri") && e["uri"].is_string()) {
                        std::string uri = e["uri"].get<std::string>();
                        if (uri.rfind("data:", 0) != 0) Add((dir / uri).string(), "uri");
                    }
    }

    void Strings() {
        std::error_code ec;
        std::vector<std::string> tables;
        for (fs::directory_iterator it(folder_ / "strings", ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entry;
            if (it->path().extension() == ".json" && it->is_regular_file(entry))
                tables.push_back("strings/" + it->path().filename().string());
        }
        std::sort(tables.begin(), tables.end());
        for (const auto& t : tables)
            Add(t, "string table");
    }

  private:
    fs::path folder_;
    std::unordered_set<std::string> seen_;
};

} // namespace

std::vector<std::string> SceneFiles(const std::string& scenePath) {
    fs::path path(scenePath);
    Collector c(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    std::string name = path.filename().string();
    c.File(name);
    if (c.sawScene) c.Strings();
    return std::move(c.files);
}

} // namespace vt::app
