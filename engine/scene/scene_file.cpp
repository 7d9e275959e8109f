/*
 * Builds scene objects from JSON, either a whole scene or one instance of a template.
 * LoadSceneJson and World::Instantiate take the same path: BeginBuild, then BuildObject going down
 * the tree, then ResolveRefs, then EndBuild. References found on the way are queued, since they
 * may name objects that come later in the document. Bad data throws SceneError from any depth; the
 * two entry points catch it, abandon the build, destroy the objects it created and log the
 * message.
 */
#include "engine/scene/scene_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// A reference waiting for its target. `pointer` is kept so that a failure can still say where in
// the document the path was written.
struct PendingRef {
    std::string path;
    std::string pointer;
    std::function<void(SceneObject*)> resolve;
    SceneObject* base; // instance root for template-internal paths
};

// Escapes a key for use in a JSON Pointer: "a/b~c" becomes "a~1b~0c". Working in one pass keeps
// the added tildes from being escaped again.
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
    return out;
}

// Serves a single build: the queued references and object lists are never cleared, so a second
// build needs a new Builder.
class Builder : public LoadContext {
  public:
    Builder(World& w, std::shared_ptr<const TemplateLibrary> lib) : world_(w), lib_(std::move(lib)) {}

    void DeferRef(const std::string& path, const std::string& pointer,
                  std::function<void(SceneObject*)> r) override {
        // The current base_ is stored with the reference, because it will have been restored to
        // its outer value by the time ResolveRefs runs.
        refs_.push_back({path, pointer, std::move(r), base_});
    }

    Template FindTemplate(const std::string& name, const std::string& pointer) override {
        if (!lib_->templates.contains(name))
            Fail(pointer, "unknown template '" + name + "'" + KnownTemplates());
        return Template{name, lib_};
    }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& reason) override {
        // Gives messages such as "level.json: /objects/0/name: reason". An empty pointer means the
        // whole document and is shown as "/".
        throw SceneError(lib_->file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason);
    }

    std::string KnownTemplates() const {
        std::string s;
        for (auto it = lib_->templates.begin(); it != lib_->templates.end(); ++it)
            s += (s.empty() ? "" : ", ") + it.key();
        return s.empty() ? " (the file has no templates)" : " (known: " + s + ")";
    }

    SceneObject* BuildObject(const Json& j, const std::string& p, SceneObject* parent, int depth = 0) {
        // The root has depth 0 and each level of children adds one. Without the limit, a template
        // listing itself among its children would recurse until the stack ran out.
        if (depth > 64) Fail(p, "objects nested too deeply (a template may contain itself)");
        if (!j.is_object()) CodecFail(*this, p, "an object description", j);
        const Json* desc = &j;
        Json merged;
        bool expands = j.contains("template");
        if (expands) {
            if (!j["template"].is_string())
                CodecFail(*this, p + "/template", "a template name", j["template"]);
            std::string name = j["template"].get<std::string>();
            if (!lib_->templates.contains(name))
                Fail(p + "/template", "unknown template '" + name + "'" + KnownTemplates());
            // Copied because the overrides are written into it, and the library is shared with
            // other instances.
            merged = lib_->templates[name];
            if (!merged.is_object())
                Fail("/templates/" + Escape(name), "a template must be an object description");
            // Overrides replace whole values and are not merged deeper. With a template {"tag":
            // "a", "layer": 2} and an object that sets "layer": 5, the result has tag "a" and
            // layer 5; an object with its own "components" loses the template's list entirely.
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "template") merged[it.key()] = it.value();
            desc = &merged;
        }
        static const char* known[] = {"name",  "tag",        "layer",    "active", "position", "rotation",
                                      "scale", "components", "children", "model",  "template"};
        for (auto it = desc->begin(); it != desc->end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            // Unknown keys stop the build, so a misspelled key is reported instead of being
            // ignored.
            if (!ok) Fail(p + "/" + Escape(it.key()), "unknown key '" + it.key() + "'");
        }
        std::string name = "Object";
        if (desc->contains("name")) FieldCodec<std::string>::Read(name, (*desc)["name"], *this, p + "/name");
        // A child named like a node that the parent's model built describes that node: it adds
        // components and children to it instead of making a sibling of the same name.
        SceneObject* o = parent ? ModelNode(*parent, name) : nullptr;
        bool extends = o != nullptr;
        if (extends) {
            // Two children with the same name would both match this one node, and the second would
            // silently overwrite the first.
            if (std::find(extended_.begin(), extended_.end(), o) != extended_.end())
                Fail(p + "/name", "the model node '" + name + "' is described twice");
            extended_.push_back(o);
        } else {
            o = world_.CreateObject(name, parent);
            created_.push_back(o);
        }
        // Paths inside a template resolve against its instance first.
        SceneObject* savedBase = base_;
        // Changes only for an expanded template. Plain children keep the base of the instance
        // around them, so a reference belongs to the innermost template instance that contains it.
        if (expands) base_ = o;
        if (desc->contains("tag")) FieldCodec<std::string>::Read(o->tag, (*desc)["tag"], *this, p + "/tag");
        if (desc->contains("layer")) FieldCodec<int>::Read(o->layer, (*desc)["layer"], *this, p + "/layer");
        // A model node keeps the active state it has unless the description sets one; a new object
        // starts active.
        bool active = extends ? o->activeSelf() : true;
        if (desc->contains("active")) FieldCodec<bool>::Read(active, (*desc)["active"], *this, p + "/active");
        o->SetActive(active);
        Vec3 v;
        if (desc->contains("position")) {
            FieldCodec<Vec3>::Read(v, (*desc)["position"], *this, p + "/position");
            o->SetLocalPosition(v);
        }
        if (desc->contains("rotation")) {
            FieldCodec<Vec3>::Read(v, (*desc)["rotation"], *this, p + "/rotation");
            o->SetLocalEulerAngles(v);
        }
        if (desc->contains("scale")) {
            FieldCodec<Vec3>::Read(v, (*desc)["scale"], *this, p + "/scale");
            o->SetLocalScale(v);
        }
        // The model must be loaded before the children are built, because ModelNode looks for the
        // nodes it adds.
        if (desc->contains("model")) {
            std::string model;
            FieldCodec<std::string>::Read(model, (*desc)["model"], *this, p + "/model");
            LoadModel(*o, model, p + "/model");
        }
        if (desc->contains("components")) {
            const Json& cs = (*desc)["components"];
            if (!cs.is_array()) CodecFail(*this, p + "/components", "a list of components", cs);
            for (size_t i = 0; i < cs.size(); ++i)
                BuildComponent(*o, cs[i], p + "/components/" + std::to_string(i));
        }
        if (desc->contains("children")) {
            const Json& ch = (*desc)["children"];
            if (!ch.is_array()) CodecFail(*this, p + "/children", "a list of objects", ch);
            for (size_t i = 0; i < ch.size(); ++i)
                BuildObject(ch[i], p + "/children/" + std::to_string(i), o, depth + 1);
        }
        // Restored so that siblings built after a template instance do not look for their
        // references inside it. A throw skips this, but it also ends the build.
        base_ = savedBase;
        return o;
    }

    // Without a model loader no nodes are marked, so children that would have extended a node are
    // created as ordinary objects.
    void LoadModel(SceneObject& o, const std::string& model, const std::string& p) {
        if (!world_.modelLoader) return; // logic-only runs draw nothing
        std::filesystem::path path(model);
        // Relative paths start from the scene file's folder: "../models/x.glb" in "levels/a.json"
        // becomes "models/x.glb".
        if (path.is_relative() && !lib_->file.empty())
            path = std::filesystem::path(lib_->file).parent_path() / path;
        std::string error;
        if (!world_.modelLoader(o, path.lexically_normal().string(), error)) Fail(p, error);
        // Done before the described children are added, so that those are not mistaken for model
        // nodes.
        MarkModelNodes(o);
    }

    void MarkModelNodes(const SceneObject& o) {
        for (SceneObject* ch : o.children()) {
            modelNodes_.push_back(ch);
            MarkModelNodes(*ch);
        }
    }

    // Looks at direct children only. An ordinary child of the same name does not match, so the
    // file may describe several siblings with equal names.
    SceneObject* ModelNode(const SceneObject& parent, const std::string& name) const {
        for (SceneObject* ch : parent.children())
            if (ch->name == name &&
                std::find(modelNodes_.begin(), modelNodes_.end(), ch) != modelNodes_.end())
                return ch;
        return nullptr;
    }

    void BuildComponent(SceneObject& o, const Json& j, const std::string& p) {
        if (!j.is_object()) CodecFail(*this, p, "a component {type, enabled, settings}", j);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "settings")
                Fail(p + "/" + Escape(it.key()), "unknown key '" + it.key() + "'");
        if (!j.contains("type") || !j["type"].is_string()) Fail(p, "missing component type");
        std::string type = j["type"].get<std::string>();
        // The TypeInfo is fetched here, rather than calling Registry::Create, because its fields
        // are needed for the settings below.
        const TypeInfo* info = Registry::Instance().Find(type);
        if (!info || !info->create) Fail(p + "/type", "unknown component type '" + type + "'");
        std::unique_ptr<Component> c = info->create();
        Component* raw = c.get();
        // Applied while the component has no object yet, when SetEnabled just stores the flag and
        // does not involve the world.
        if (j.contains("enabled")) {
            bool e = true;
            FieldCodec<bool>::Read(e, j["enabled"], *this, p + "/enabled");
            raw->SetEnabled(e);
        }
        // Ownership moves to the object before the settings are read, so if a setting fails the
        // component is not left without an owner. `raw` is used from here on.
        o.AddComponent(std::move(c));
        if (j.contains("settings")) {
            const Json& s = j["settings"];
            if (!s.is_object()) CodecFail(*this, p + "/settings", "an object of settings", s);
            for (auto it = s.begin(); it != s.end(); ++it) {
                const FieldInfo* f = info->FindField(it.key());
                if (!f)
                    Fail(p + "/settings/" + Escape(it.key()), type + " has no setting '" + it.key() + "'");
                f->read(raw, it.value(), *this, p + "/settings/" + Escape(it.key()));
            }
        }
    }

    void ResolveRefs() {
        // Resolving may queue more checks; index loop.
        for (size_t i = 0; i < refs_.size(); ++i) {
            // Copied, not referenced: a resolve call that queues another entry can reallocate
            // refs_.
            PendingRef r = refs_[i];
            SceneObject* target = nullptr;
            // For an instance root named "Door", the path "Door" is the root itself and
            // "Door/Handle" looks up its child "Handle". If neither form matches, the whole path
            // is tried as relative to the root, so "Handle" works as well.
            if (r.base) {
                // Template-internal first: relative to the instance root, or the root's own name.
                if (r.path == r.base->name)
                    target = r.base;
                else if (r.path.rfind(r.base->name + "/", 0) == 0)
                    target = r.base->FindChild(std::string_view(r.path).substr(r.base->name.size() + 1));
                if (!target) target = r.base->FindChild(r.path);
            }
            // Then this build's own roots, so that a scene replacing another with the same names
            // points at its own objects; then the rest of the world.
            if (!target) target = FindInBuild(r.path);
            if (!target) target = world_.FindByPath(r.path);
            if (!target) Fail(r.pointer, "no object at path '" + r.path + "'");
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
    // Nodes made by the model loader, and those among them already described by a child. Neither
    // kind is entered in created_.
    std::vector<SceneObject*> modelNodes_, extended_;
    // Root of the innermost template instance being built, or null outside templates.
    SceneObject* base_ = nullptr;
};

} // namespace

// The scene builder writes the active flag without lifecycle calls: nothing is created yet.
bool LoadSceneJson(World& world, const Json& doc, const std::string& file, bool replace, std::string* error) {
    auto lib = std::make_shared<TemplateLibrary>();
    lib->file = file;
    // The builder shares the library before its templates are filled in, so that errors in the top
    // level of the document can already be reported with the file name.
    Builder b(world, lib);
    int sceneId = world.CreateSceneId();
    // Ended by EndBuild on success and by AbandonBuild in the catch block.
    world.BeginBuild();
    world.SetBuildSceneId(sceneId);
    try {
        if (!doc.is_object()) CodecFail(b, "", "an object with \"objects\"", doc);
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates" && it.key() != "buildScenes" &&
                it.key() != "timeScale")
                b.Fail("/" + Escape(it.key()), "unknown key '" + it.key() + "'");
        if (doc.contains("templates")) {
            if (!doc["templates"].is_object())
                CodecFail(b, "/templates", "an object of named templates", doc["templates"]);
            // Must come before the objects are built, since they look up templates here. It is a
            // copy, because Template values may keep the library after `doc` is gone.
            lib->templates = doc["templates"];
        }
        if (doc.contains("buildScenes")) {
            const Json& bs = doc["buildScenes"];
            std::vector<std::string> paths;
            FieldCodec<std::vector<std::string>>::Read(paths, bs, b, "/buildScenes");
            // The first document to list scenes fills this; a later list is checked for its type
            // but not used. In "game/main.json", the entry "levels/one.json" gets the name "one"
            // and the path "game/levels/one.json".
            if (world.buildScenes.empty()) {
                std::filesystem::path dir = std::filesystem::path(file).parent_path();
                for (const auto& s : paths)
                    world.buildScenes.push_back(
                        {std::filesystem::path(s).stem().string(), (dir / s).lexically_normal().string()});
            }
        }
        if (doc.contains("timeScale"))
            FieldCodec<float>::Read(world.time.timeScale, doc["timeScale"], b, "/timeScale");
        if (!doc.contains("objects")) b.Fail("", "missing \"objects\"");
        const Json& objs = doc["objects"];
        if (!objs.is_array()) CodecFail(b, "/objects", "a list of objects", objs);
        for (size_t i = 0; i < objs.size(); ++i)
            b.BuildObject(objs[i], "/objects/" + std::to_string(i), nullptr);
        // Waits until the last object exists, so references may point forward in the document.
        b.ResolveRefs();
    } catch (const SceneError& e) {
        world.AbandonBuild();
        b.Discard();
        Log::Error(e.what());
        if (error) *error = e.what();
        return false;
    }
    // The old scenes are replaced only once the new one is complete, so a failed load does not
    // reach this step. Both are present while references resolve, which is why FindInBuild is
    // tried before the world.
    if (replace) world.ReplaceScenes(sceneId);
    world.EndBuild();
    return true;
}

bool LoadSceneFromFile(World& world, const std::string& path, bool replace, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    auto fail = [&](const std::string& why) {
        std::string msg = path + ": " + why;
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    };
    if (!in) return fail("cannot open the scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value instead of throwing.
    Json doc = Json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        // Parse again for the position of the fault.
        try {
            Json again = Json::parse(ss.str());
            (void)again;
        } catch (const Json::parse_error& e) {
            return fail(std::string("not valid JSON: ") + e.what());
        }
        return fail("not valid JSON");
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
