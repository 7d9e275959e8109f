#include "engine/scene/scene_file.hpp"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/wiring.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

struct PendingRef {
    std::string path;
    std::string pointer;
    std::function<void(SceneObject*)> resolve;
    SceneObject* base; // instance root for template-internal paths
    std::string alias; // the instance root's name as its template writes it
};

// One setting of an instance over its template's: "Child/Path/Component.setting" (no path: the
// instance's own object) and its value.
struct Override {
    std::string object, component, setting;
    const Json* value;
    std::string pointer;
    bool used = false;
};

std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    // Pointers go into messages: one printable line, however odd the file's key.
    return Excerpt(out, 40);
}

class Builder : public LoadContext {
  public:
    Builder(World& w, std::shared_ptr<const TemplateLibrary> lib) : world_(w), lib_(std::move(lib)) {}

    void DeferRef(const std::string& path, const std::string& pointer,
                  std::function<void(SceneObject*)> r) override {
        refs_.push_back({path, pointer, std::move(r), base_, alias_});
    }

    Template FindTemplate(const std::string& name, const std::string& pointer) override {
        if (!lib_->templates.contains(name))
            Fail(pointer, "unknown template '" + Excerpt(name, 40) + "'" + KnownTemplates());
        return Template{name, lib_};
    }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& reason) override {
        // Gives messages such as "level.json: /objects/0/name: reason". An empty pointer means the
        // whole document and is shown as "/".
        throw SceneError(lib_->file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason);
    }

    // Names the component, the setting and the object too: a designer looks for those, not for
    // the pointer's indices.
    void Warn(const std::string& pointer, const std::string& reason) override {
        std::string what;
        if (!component_.empty()) {
            what = component_;
            if (pointer.rfind(settings_ + "/", 0) == 0) what += "." + pointer.substr(settings_.size() + 1);
            what += " of '" + objectPath_ + "': ";
        }
        Log::Warning(lib_->file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what + reason);
    }

    std::string KnownTemplates() const {
        std::string s;
        for (auto it = lib_->templates.begin(); it != lib_->templates.end(); ++it)
            s += (s.empty() ? "" : ", ") + Excerpt(it.key(), 40);
        return s.empty() ? " (the file has no templates)" : " (known: " + s + ")";
    }

    SceneObject* BuildObject(const Json& j, const std::string& p, SceneObject* parent, int depth = 0) {
        if (depth > 64) Fail(p, "objects nested too deeply (a template may contain itself)");
        if (!j.is_object()) CodecFail(*this, p, "an object description", j);
        // A template instance reads its own keys first, then the template's; nothing is copied,
        // so a large template costs nothing per instance.
        const Json* tmpl = nullptr;
        bool expands = j.contains("template");
        if (expands) {
            if (!j["template"].is_string())
                CodecFail(*this, p + "/template", "a template name", j["template"]);
            std::string name = j["template"].get<std::string>();
            if (!lib_->templates.contains(name))
                Fail(p + "/template", "unknown template '" + Excerpt(name, 40) + "'" + KnownTemplates());
            tmpl = &lib_->templates[name];
            std::string tp = "/templates/" + Escape(name);
            if (!tmpl->is_object()) Fail(tp, "a template must be an object description");
            if (tmpl->contains("template"))
                Fail(tp + "/template", "a template cannot expand another template");
            if (tmpl->contains("overrides"))
                Fail(tp + "/overrides", "a template has no template whose settings it could override");
            CheckKeys(*tmpl, tp);
        }
        CheckKeys(j, p);
        std::vector<Override> overrides;
        if (auto it = j.find("overrides"); it != j.end()) {
            if (!expands) Fail(p + "/overrides", "overrides need a template whose settings they replace");
            ReadOverrides(*it, p + "/overrides", overrides);
        }
        auto get = [&](const char* key) -> const Json* {
            if (auto it = j.find(key); it != j.end()) return &*it;
            if (tmpl)
                if (auto it = tmpl->find(key); it != tmpl->end()) return &*it;
            return nullptr;
        };
        std::string name = "Object";
        if (const Json* v = get("name")) {
            FieldCodec<std::string>::Read(name, *v, *this, p + "/name");
            if (name.find('/') != std::string::npos)
                Fail(p + "/name",
                     "the name '" + Excerpt(name, 40) + "' contains '/', which paths use between names");
        }
        // A child named like a node that the parent's model built describes that node: it adds
        // components and children to it instead of making a sibling of the same name.
        SceneObject* o = parent ? ModelNode(*parent, name) : nullptr;
        bool extends = o != nullptr;
        if (extends) {
            if (!extended_.insert(o).second)
                Fail(p + "/name", "the model node '" + Excerpt(name, 40) + "' is described twice");
        } else {
            CountObjects(p, 1);
            o = world_.CreateObject(name, parent);
            created_.push_back(o);
        }
        // Paths inside a template resolve against its instance first.
        SceneObject* savedBase = base_;
        std::vector<Override>* savedOverrides = overrides_;
        std::string savedAlias = alias_;
        if (expands) {
            base_ = o;
            overrides_ = &overrides;
            alias_ = "Object";
            if (auto it = tmpl->find("name"); it != tmpl->end() && it->is_string())
                alias_ = it->get<std::string>();
        }
        if (const Json* v = get("tag")) FieldCodec<std::string>::Read(o->tag, *v, *this, p + "/tag");
        if (const Json* v = get("layer")) FieldCodec<int>::Read(o->layer, *v, *this, p + "/layer");
        bool active = extends ? o->activeSelf() : true;
        if (const Json* v = get("active")) FieldCodec<bool>::Read(active, *v, *this, p + "/active");
        o->SetActive(active);
        Vec3 vec;
        if (const Json* v = get("position")) {
            FieldCodec<Vec3>::Read(vec, *v, *this, p + "/position");
            o->SetLocalPosition(vec);
        }
        if (const Json* v = get("rotation")) {
            FieldCodec<Vec3>::Read(vec, *v, *this, p + "/rotation");
            o->SetLocalEulerAngles(vec);
        }
        if (const Json* v = get("scale")) {
            FieldCodec<Vec3>::Read(vec, *v, *this, p + "/scale");
            o->SetLocalScale(vec);
        }
        if (const Json* v = get("model")) {
            std::string model;
            FieldCodec<std::string>::Read(model, *v, *this, p + "/model");
            LoadModel(*o, model, p + "/model");
        }
        if (const Json* cs = get("components")) {
            if (!cs->is_array()) CodecFail(*this, p + "/components", "a list of components", *cs);
            for (size_t i = 0; i < cs->size(); ++i)
                BuildComponent(*o, (*cs)[i], p + "/components/" + std::to_string(i));
        }
        if (const Json* ch = get("children")) {
            if (!ch->is_array()) CodecFail(*this, p + "/children", "a list of objects", *ch);
            for (size_t i = 0; i < ch->size(); ++i)
                BuildObject((*ch)[i], p + "/children/" + std::to_string(i), o, depth + 1);
            WarnSameNames(o->children(), p + "/children");
        }
        for (const Override& ov : overrides)
            if (!ov.used) {
                SceneObject* at = ov.object.empty() ? o : o->FindChild(ov.object);
                if (!at)
                    Fail(ov.pointer, "the template '" + Excerpt(j["template"].get<std::string>(), 40) +
                                         "' has no object '" + Excerpt(ov.object, 60) + "'");
                if (FindComponentByName(*at, ov.component))
                    Fail(ov.pointer, "'" + Excerpt(at->name, 40) +
                                         "' is an instance of another template: its own overrides set it");
                Fail(ov.pointer, "'" + Excerpt(at->name, 40) + "' has no " + Excerpt(ov.component, 40) +
                                     " component to override");
            }
        base_ = savedBase;
        overrides_ = savedOverrides;
        alias_ = savedAlias;
        return o;
    }

    void ReadOverrides(const Json& j, const std::string& p, std::vector<Override>& out) {
        if (!j.is_object()) CodecFail(*this, p, "an object of \"Component.setting\": value", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::string pointer = p + "/" + Escape(key);
            size_t slash = key.rfind('/');
            size_t dot = key.find('.', slash == std::string::npos ? 0 : slash + 1);
            Override ov;
            if (slash != std::string::npos) ov.object = key.substr(0, slash);
            size_t start = slash == std::string::npos ? 0 : slash + 1;
            if (dot != std::string::npos) {
                ov.component = key.substr(start, dot - start);
                ov.setting = key.substr(dot + 1);
            }
            if (ov.component.empty() || ov.setting.empty() ||
                (slash != std::string::npos && ov.object.empty()))
                Fail(pointer,
                     "an override is named \"Component.setting\" or \"Child/Path/Component.setting\", "
                     "found '" +
                         Excerpt(key, 60) + "'");
            ov.value = &it.value();
            ov.pointer = std::move(pointer);
            out.push_back(std::move(ov));
        }
    }

    // The path of `o` below the instance being built ("" for its root); false outside it.
    bool PathInInstance(const SceneObject& o, std::string& path) const {
        path.clear();
        for (const SceneObject* at = &o; at; at = at->parent()) {
            if (at == base_) return true;
            path = path.empty() ? at->name : at->name + "/" + path;
        }
        return false;
    }

    void CheckKeys(const Json& desc, const std::string& p) {
        static const char* known[] = {"name",  "tag",        "layer",    "active", "position", "rotation",
                                      "scale", "components", "children", "model",  "template", "overrides"};
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            if (!ok) Fail(p + "/" + Escape(it.key()), "unknown key '" + Excerpt(it.key(), 40) + "'");
        }
    }

    void CountObjects(const std::string& p, size_t n) {
        objects_ += n;
        if (objects_ > kMaxSceneObjects)
            Fail(p, "more than " + std::to_string(kMaxSceneObjects) + " objects in one scene (the limit)");
    }

    // Paths find the first of two siblings with the same name; the second is reachable only by
    // code, which is rarely what the file meant.
    void WarnSameNames(const std::vector<SceneObject*>& siblings, const std::string& p) {
        std::vector<std::string_view> names;
        for (SceneObject* o : siblings)
            if (!modelNodes_.contains(o)) names.push_back(o->name);
        std::sort(names.begin(), names.end());
        for (size_t i = 1; i < names.size(); ++i)
            if (names[i] == names[i - 1] && (i + 1 == names.size() || names[i + 1] != names[i]))
                Log::Warning(lib_->file + ": " + p + ": more than one object under one parent is named '" +
                             Excerpt(names[i], 40) + "'; paths find the first");
    }

    void LoadModel(SceneObject& o, const std::string& model, const std::string& p) {
        if (!world_.modelLoader) return; // logic-only runs draw nothing
        std::string path, error;
        if (!ConfineContentPath(Folder(), model, "model", path, error)) Fail(p, error);
        if (!world_.modelLoader(o, path, error)) Fail(p, error);
        MarkModelNodes(o, p);
    }

    std::string Folder() const { return std::filesystem::path(lib_->file).parent_path().string(); }

    void MarkModelNodes(const SceneObject& o, const std::string& p) {
        // Without recursion: a model's hierarchy may be as deep as it has nodes.
        std::vector<const SceneObject*> stack{&o};
        while (!stack.empty()) {
            const SceneObject* at = stack.back();
            stack.pop_back();
            CountObjects(p, at->children().size());
            for (SceneObject* ch : at->children()) {
                modelNodes_.insert(ch);
                stack.push_back(ch);
            }
        }
    }

    SceneObject* ModelNode(const SceneObject& parent, const std::string& name) const {
        for (SceneObject* ch : parent.children())
            if (ch->name == name && modelNodes_.contains(ch)) return ch;
        return nullptr;
    }

    void BuildComponent(SceneObject& o, const Json& j, const std::string& p) {
        if (!j.is_object()) CodecFail(*this, p, "a component {type, enabled, settings}", j);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "settings")
                Fail(p + "/" + Escape(it.key()), "unknown key '" + Excerpt(it.key(), 40) + "'");
        if (!j.contains("type") || !j["type"].is_string()) Fail(p, "missing component type");
        std::string type = j["type"].get<std::string>();
        const TypeInfo* info = Registry::Instance().Find(type);
        if (!info || !info->create) Fail(p + "/type", "unknown component type '" + Excerpt(type, 40) + "'");
        std::unique_ptr<Component> c = info->create();
        Component* raw = c.get();
        if (j.contains("enabled")) {
            bool e = true;
            FieldCodec<bool>::Read(e, j["enabled"], *this, p + "/enabled");
            raw->SetEnabled(e);
        }
        o.AddComponent(std::move(c));
        // The instance's overrides of this component, the first of its type on the object.
        std::vector<Override*> mine;
        std::string at;
        if (overrides_ && PathInInstance(o, at))
            for (Override& ov : *overrides_)
                if (!ov.used && ov.object == at && ov.component == type) mine.push_back(&ov);
        if (j.contains("settings") || !mine.empty()) {
            component_ = type;
            settings_ = p + "/settings";
            objectPath_ = o.Path();
            if (j.contains("settings")) {
                const Json& s = j["settings"];
                if (!s.is_object()) CodecFail(*this, p + "/settings", "an object of settings", s);
                for (auto it = s.begin(); it != s.end(); ++it) {
                    // An overridden setting is read once, from the override: a second read would
                    // leave the first one's pending references pointing into replaced storage.
                    if (std::any_of(mine.begin(), mine.end(),
                                    [&](const Override* ov) { return ov->setting == it.key(); }))
                        continue;
                    const FieldInfo* f = info->FindField(it.key());
                    if (!f)
                        Fail(p + "/settings/" + Escape(it.key()),
                             type + " has no setting '" + Excerpt(it.key(), 40) + "'");
                    f->read(raw, it.value(), *this, p + "/settings/" + Escape(it.key()));
                }
            }
            for (Override* ov : mine) {
                const FieldInfo* f = info->FindField(ov->setting);
                if (!f) Fail(ov->pointer, type + " has no setting '" + Excerpt(ov->setting, 40) + "'");
                f->read(raw, *ov->value, *this, ov->pointer);
                ov->used = true;
            }
            CheckSettings(*info, raw, *this, settings_);
            component_.clear();
        }
    }

    void ResolveRefs() {
        // Resolving may queue more checks; index loop.
        for (size_t i = 0; i < refs_.size(); ++i) {
            PendingRef r = refs_[i];
            SceneObject* target = nullptr;
            if (r.base) {
                // Template-internal first: relative to the instance root, or the root's own name.
                // An instance may be renamed: the template's own name for its root finds it too.
                for (const std::string* root : {&r.base->name, &r.alias}) {
                    if (target || root->empty()) continue;
                    if (r.path == *root)
                        target = r.base;
                    else if (r.path.rfind(*root + "/", 0) == 0)
                        target = r.base->FindChild(std::string_view(r.path).substr(root->size() + 1));
                }
                if (!target) target = r.base->FindChild(r.path);
            }
            // Then this build's own roots, so that a scene replacing another with the same names
            // points at its own objects; then the rest of the world.
            if (!target) target = FindInBuild(r.path);
            if (!target) target = world_.FindByPath(r.path);
            if (!target) Fail(r.pointer, "no object at path '" + Excerpt(r.path, 60) + "'");
            r.resolve(target);
        }
    }

    SceneObject* FindInBuild(const std::string& path) const {
        size_t slash = path.find('/');
        // Without a slash, find returns npos and the whole path becomes the head.
        std::string head = path.substr(0, slash);
        for (SceneObject* o : created_) {
            // Paths start at a root, so objects with a parent are skipped.
            if (o->IsDestroyed() || o->parent() || o->name != head) continue;
            if (slash == std::string::npos) return o;
            // Several roots may share a name, so one that lacks the child does not end the search.
            if (SceneObject* f = o->FindChild(std::string_view(path).substr(slash + 1))) return f;
        }
        return nullptr;
    }

    // The first pass destroys the roots, newest first. The second covers created objects that have
    // a parent, such as an instance already attached to an object in the world. It also visits
    // objects from the first pass, so Destroy has to accept those again.
    void Discard() {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            if (!(*it)->parent()) world_.Destroy(*it);
        for (SceneObject* o : created_)
            world_.Destroy(o);
    }

    World& world_;
    std::shared_ptr<const TemplateLibrary> lib_;
    std::vector<PendingRef> refs_;
    std::vector<SceneObject*> created_;
    std::unordered_set<const SceneObject*> modelNodes_, extended_;
    SceneObject* base_ = nullptr;
    std::vector<Override>* overrides_ = nullptr; // of the instance being built
    std::string alias_;
    size_t objects_ = 0;
    // The component whose settings are being read, for warnings.
    std::string component_, settings_, objectPath_;
};

} // namespace

// The scene builder writes the active flag without lifecycle calls: nothing is created yet.
bool LoadSceneJson(World& world, const Json& doc, const std::string& file, bool replace, std::string* error) {
    auto lib = std::make_shared<TemplateLibrary>();
    lib->file = file;
    Builder b(world, lib);
    int sceneId = world.CreateSceneId();
    world.BeginBuild();
    world.SetBuildSceneId(sceneId);
    try {
        std::string depthError;
        if (!CheckJsonDepth(doc, depthError)) b.Fail("", depthError);
        if (!doc.is_object()) CodecFail(b, "", "an object with \"objects\"", doc);
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates" && it.key() != "buildScenes" &&
                it.key() != "timeScale" && it.key() != "$schema")
                b.Fail("/" + Escape(it.key()), "unknown key '" + Excerpt(it.key(), 40) + "'");
        if (doc.contains("templates")) {
            if (!doc["templates"].is_object())
                CodecFail(b, "/templates", "an object of named templates", doc["templates"]);
            lib->templates = doc["templates"];
        }
        if (doc.contains("buildScenes")) {
            const Json& bs = doc["buildScenes"];
            std::vector<std::string> paths;
            FieldCodec<std::vector<std::string>>::Read(paths, bs, b, "/buildScenes");
            std::vector<SceneInfo> confined;
            for (size_t i = 0; i < paths.size(); ++i) {
                std::string resolved, error;
                if (!ConfineContentPath(b.Folder(), paths[i], "buildScenes", resolved, error))
                    b.Fail("/buildScenes/" + std::to_string(i), error);
                confined.push_back({std::filesystem::path(paths[i]).stem().string(), resolved});
            }
            if (world.buildScenes.empty()) world.buildScenes = std::move(confined);
        }
        if (doc.contains("timeScale")) {
            float scale = 1;
            FieldCodec<float>::Read(scale, doc["timeScale"], b, "/timeScale");
            if (!(scale >= 0 && scale <= 100))
                b.Fail("/timeScale",
                       "expected a time scale from 0 to 100, found " + JsonKind(doc["timeScale"]));
            world.time.timeScale = scale;
        }
        if (!doc.contains("objects")) b.Fail("", "missing \"objects\"");
        const Json& objs = doc["objects"];
        if (!objs.is_array()) CodecFail(b, "/objects", "a list of objects", objs);
        std::vector<SceneObject*> roots;
        for (size_t i = 0; i < objs.size(); ++i)
            roots.push_back(b.BuildObject(objs[i], "/objects/" + std::to_string(i), nullptr));
        b.WarnSameNames(roots, "/objects");
        b.ResolveRefs();
    } catch (const SceneError& e) {
        world.AbandonBuild();
        b.Discard();
        Log::Error(e.what());
        if (error) *error = e.what();
        return false;
    }
    if (replace) world.ReplaceScenes(sceneId);
    world.EndBuild();
    return true;
}

bool LoadSceneFromFile(World& world, const std::string& path, bool replace, std::string* error) {
    std::string text, why;
    Json doc;
    if (!ReadContentFile(path, text, why) || !ParseContentJson(text, doc, why)) {
        std::string msg = path + ": " + why;
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    }
    if (world.documentExpander && !world.documentExpander(doc, path, why)) {
        Log::Error(why);
        if (error) *error = why;
        return false;
    }
    return LoadSceneJson(world, doc, path, replace, error);
}

bool World::LoadSceneFile(const std::string& path) {
    return LoadSceneFromFile(*this, path, true);
}

SceneObject* World::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
    if (!tmpl) {
        Log::Error("Instantiate: the template '" + tmpl.name + "' does not exist.");
        return nullptr;
    }
    Builder b(*this, tmpl.library);
    BeginBuild();
    SceneObject* root = nullptr;
    try {
        // Wrapping the name in a small description sends it through the normal template expansion,
        // which also makes the new root the base for its internal references.
        root = b.BuildObject(Json{{"template", tmpl.name}}, "/templates/" + Escape(tmpl.name), nullptr);
        if (parent) root->SetParent(parent, false);
        // Set after parenting, and in place of any position and rotation the template gives. The
        // template's scale is kept.
        root->SetPosition(position);
        root->SetRotation(rotation);
        b.ResolveRefs();
    } catch (const SceneError& e) {
        AbandonBuild();
        b.Discard();
        Log::Error(e.what());
        return nullptr;
    }
    EndBuild();
    return root;
}

} // namespace vt
