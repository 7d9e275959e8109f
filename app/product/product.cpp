#include "product.hpp"

#include "app/model/assets.hpp"
#include "app/render/framing.hpp"
#include "canvas.hpp"
#include "engine/content/content.hpp"
#include "explode.hpp"
#include "schema.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace vt::product {

namespace {

const char* const kModes[] = {"Default", "Exploded", "XRay", "Airflow"};

Json Vec(Vec3 v) {
    return {v.x, v.y, v.z};
}

bool ReadVec3(const Json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const auto& x : v)
        if (!x.is_number() || !std::isfinite(x.get<double>())) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// A model node as the product file names it, or as a person would read it when unnamed.
std::string NodeLabel(const render::ModelData& m, int n) {
    const auto& node = m.nodes[size_t(n)];
    bool unnamed = node.name == "Node" + std::to_string(n);
    if (!unnamed) return node.name;
    if (node.mesh >= 0 && !m.meshes[size_t(node.mesh)].name.empty()) return m.meshes[size_t(node.mesh)].name;
    return "Part " + std::to_string(n);
}

struct Part {
    std::vector<int> nodes;  // moved as one
    std::vector<int> meshes; // tappable mesh nodes
    std::string key;
    bool tappable = true, solid = false, explode = true;
    Json spin; // null: none
    render::Bounds bounds;
};

class Expander {
  public:
    Expander(const Json& doc, const std::string& file, const render::ModelData& m, float aspect,
             Expansion& out)
        : doc_(doc), dir_(fs::path(file).parent_path().string()), m_(m), aspect_(aspect), out_(out),
          texts_({}, out.problems) {}

    void Run();

  private:
    void Problem(const std::string& pointer, const std::string& reason) {
        out_.problems.push_back({pointer, reason});
    }
    template <class T> T Get(const Json& o, const char* key, T fallback, const std::string& pointer);
    void Languages();
    void Strings();
    void ModelFrame();
    void Parts();
    void Modes();
    void Views();
    void Variants();
    Json ProductObject();
    void RigPositions();
    Json FlightRig();
    void AttachPanels(Json& objects);
    Json ViewObject(const Json& v, const std::string& pointer, std::string& name);
    bool Has(const std::string& mode) const {
        return std::find(out_.modes.begin(), out_.modes.end(), mode) != out_.modes.end();
    }
    std::string Path(int n) const { return paths_[size_t(n)]; }
    std::vector<std::string> MeshPaths(bool solidOnly) const;

    const Json& doc_;
    std::string dir_;
    const render::ModelData& m_;
    float aspect_;
    Expansion& out_;
    Texts texts_;
    std::vector<Mat4> world_;
    std::vector<render::Bounds> nodeBounds_; // each mesh node's, in the model's frame
    std::vector<std::string> paths_;         // below the product object
    render::Bounds bounds_, exploded_;
    float size_ = 1;
    std::vector<Part> parts_;
    std::vector<int> emitters_;
    std::vector<Json> emitterLooks_; // each emitter's own particle settings
    std::string explodeClip_, assembleClip_;
    Json clips_ = Json::array();
    CanvasPlan plan_;
    Json views_ = Json::array();
    std::vector<std::string> viewNames_;
    Json variantHandler_;                             // null: the product offers no variants
    Json saved_ = Json::array();                      // the flight rig's saved positions
    std::vector<std::pair<std::string, int>> panels_; // objects that fade in at a saved position
    Vec3 target_;
    float firstDistance_ = 1, firstFov_ = 40;
    Vec3 firstPos_;
    float firstPitch_ = 10, firstYaw_ = 0;
};

template <class T> T Expander::Get(const Json& o, const char* key, T fallback, const std::string& pointer) {
    if (!o.is_object() || !o.contains(key)) return fallback;
    const Json& v = o[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) return v.get<bool>();
        Problem(pointer + "/" + key, "expected true or false");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.is_string()) return v.get<std::string>();
        Problem(pointer + "/" + key, "expected a string");
    } else {
        if (v.is_number() && std::isfinite(v.get<double>())) return v.get<T>();
        Problem(pointer + "/" + key, "expected a finite number");
    }
    return fallback;
}

void Expander::Languages() {
    std::vector<std::string> langs;
    if (doc_.contains("languages")) {
        const Json& l = doc_["languages"];
        if (!l.is_array())
            Problem("/languages", "expected an array of language codes such as \"en\"");
        else
            for (size_t i = 0; i < l.size(); ++i) {
                if (!l[i].is_string() || l[i].get<std::string>().empty())
                    Problem("/languages/" + std::to_string(i), "expected a language code such as \"en\"");
                else if (std::find(langs.begin(), langs.end(), l[i].get<std::string>()) != langs.end())
                    Problem("/languages/" + std::to_string(i),
                            "'" + l[i].get<std::string>() + "' is listed twice");
                else
                    langs.push_back(l[i].get<std::string>());
            }
    }
    if (langs.empty()) langs.push_back("en");
    out_.languages = langs;
    texts_ = Texts(langs, out_.problems);
}

void Expander::Strings() {
    if (!doc_.contains("strings")) return;
    Json list = doc_["strings"].is_string() ? Json::array({doc_["strings"]}) : doc_["strings"];
    bool single = doc_["strings"].is_string();
    if (!list.is_array()) {
        Problem("/strings", "expected a string table file or an array of them");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::string pointer = single ? "/strings" : "/strings/" + std::to_string(i);
        if (!list[i].is_string()) {
            Problem(pointer, "expected a string table file");
            continue;
        }
        std::string path, error, text;
        Json table;
        if (!ConfineContentPath(dir_, list[i].get<std::string>(), "strings", path, error) ||
            !ReadContentFile(path, text, error) || !ParseContentJson(text, table, error)) {
            Problem(pointer, error);
            continue;
        }
        if (!table.is_object() || !table.contains("entries") || !table["entries"].is_object()) {
            Problem(pointer, path + " has no \"entries\" object");
            continue;
        }
        texts_.AddTable(table);
    }
}

void Expander::ModelFrame() {
    std::vector<render::Pose> poses;
    render::RestPose(m_, poses);
    render::WorldMatrices(m_, poses, world_);
    bounds_ = render::ModelBounds(m_, world_);
    Vec3 e = bounds_.max - bounds_.min;
    size_ = std::max({e.x, e.y, e.z, 1e-4f});
    nodeBounds_.assign(m_.nodes.size(), {});
    paths_.assign(m_.nodes.size(), {});
    for (int n : m_.order) {
        const auto& node = m_.nodes[size_t(n)];
        paths_[size_t(n)] = node.parent >= 0 ? paths_[size_t(node.parent)] + "/" + node.name : node.name;
        if (node.mesh < 0) continue;
        for (const auto& p : m_.meshes[size_t(node.mesh)].primitives) {
            if (p.vertices.empty()) continue;
            for (int c = 0; c < 8; ++c)
                nodeBounds_[size_t(n)].Add(world_[size_t(n)].MultiplyPoint3x4(
                    {c & 1 ? p.boundsMax.x : p.boundsMin.x, c & 2 ? p.boundsMax.y : p.boundsMin.y,
                     c & 4 ? p.boundsMax.z : p.boundsMin.z}));
        }
    }
}

void Expander::Parts() {
    std::vector<bool> claimed(m_.nodes.size(), false);
    std::vector<int> owner(m_.nodes.size(), -1); // the part that names the node
    // A part's meshes: its nodes' own and those below them that no deeper part names.
    auto collect = [&](Part& part, int index) {
        for (int n : m_.order) {
            int a = n;
            while (a >= 0 && owner[size_t(a)] < 0)
                a = m_.nodes[size_t(a)].parent;
            if (a < 0 || owner[size_t(a)] != index) continue;
            claimed[size_t(n)] = true;
            if (m_.nodes[size_t(n)].mesh < 0) continue;
            part.meshes.push_back(n);
            if (nodeBounds_[size_t(n)].valid) {
                part.bounds.Add(nodeBounds_[size_t(n)].min);
                part.bounds.Add(nodeBounds_[size_t(n)].max);
            }
        }
    };
    auto texts = [&](Part& part, const Json& entry, const std::string& pointer, const std::string& label) {
        // A key of a string table the file names, with no texts given here, keeps the table's.
        if (entry.contains("key") && !entry.contains("name") && !entry.contains("description") &&
            texts_.Has(part.key))
            return;
        Json name = texts_.PerLanguage(entry.value("name", Json()), pointer + "/name", label);
        Json desc = entry.contains("description")
                        ? texts_.PerLanguage(entry["description"], pointer + "/description", "")
                        : Json();
        Json text = Json::object();
        for (const auto& lang : texts_.languages()) {
            std::string s = name[lang].get<std::string>();
            if (desc.is_object() && !desc[lang].get<std::string>().empty())
                s += "\n" + desc[lang].get<std::string>();
            text[lang] = s;
        }
        texts_.Set(part.key, text);
    };
    const Json& list = doc_.value("parts", Json::array());
    if (!list.is_array()) Problem("/parts", "expected an array of parts");
    for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
        std::string pointer = "/parts/" + std::to_string(i);
        const Json& e = list[i];
        if (!e.is_object()) {
            Problem(pointer, "expected an object with \"node\" or \"nodes\"");
            continue;
        }
        Part part;
        Json names = e.contains("nodes")  ? e["nodes"]
                     : e.contains("node") ? Json::array({e["node"]})
                                          : Json();
        std::string at = e.contains("nodes") ? pointer + "/nodes" : pointer + "/node";
        if (!names.is_array() || names.empty()) {
            Problem(pointer, "expected \"node\" (a node name) or \"nodes\" (an array of node names)");
            continue;
        }
        for (size_t k = 0; k < names.size(); ++k) {
            std::string where = e.contains("nodes") ? at + "/" + std::to_string(k) : at;
            int n = names[k].is_string() ? m_.FindNode(names[k].get<std::string>()) : -1;
            if (!names[k].is_string())
                Problem(where, "expected a node name");
            else if (n < 0)
                Problem(where, "the model has no node '" + names[k].get<std::string>() + "'");
            else if (owner[size_t(n)] >= 0)
                Problem(where,
                        "node '" + names[k].get<std::string>() + "' belongs to an earlier part already");
            else
                part.nodes.push_back(n), owner[size_t(n)] = int(parts_.size());
        }
        if (part.nodes.empty()) continue;
        part.key = Get<std::string>(e, "key", "part." + std::to_string(parts_.size() + 1), pointer);
        part.tappable = Get<bool>(e, "tappable", true, pointer);
        part.solid = Get<bool>(e, "solid", false, pointer);
        part.explode = Get<bool>(e, "explode", true, pointer);
        if (e.contains("spin")) {
            const Json& s = e["spin"];
            // The axis is in the model's frame, as the viewer shows it; the impeller turns about
            // its own node's axes.
            Vec3 axis{0, 1, 0};
            bool on = s.is_object() || (s.is_boolean() && s.get<bool>());
            if (s.is_object() && s.contains("axis") && (!ReadVec3(s["axis"], axis) || axis.Length() <= 0)) {
                Problem(pointer + "/spin/axis", "expected [x, y, z], not all 0; it spins about y");
                axis = {0, 1, 0};
            }
            if (!s.is_object() && !s.is_boolean())
                Problem(pointer + "/spin",
                        "expected true, false or {\"axis\": [x, y, z], \"speed\": degrees}");
            Vec3 local = world_[size_t(part.nodes.front())].Inverse().MultiplyVector(axis);
            local = local.Length() > 0 ? local * (1 / local.Length()) : Vec3{0, 1, 0};
            if (on)
                part.spin = {
                    {"rotationSpeed", s.is_object() ? Get<float>(s, "speed", 6, pointer + "/spin") : 6.0f},
                    {"rotationAxis", Vec(local)}};
        }
        texts(part, e, pointer, NodeLabel(m_, part.nodes.front()));
        parts_.push_back(std::move(part));
    }
    for (size_t i = 0; i < parts_.size(); ++i)
        collect(parts_[i], int(i));
    // Every other mesh is a part of its own, named after its node.
    if (!Get<bool>(doc_, "allMeshesAreParts", true, "")) return;
    for (int n : m_.order) {
        if (claimed[size_t(n)] || m_.nodes[size_t(n)].mesh < 0) continue;
        // Its own mesh only: meshes below it are parts of their own.
        Part part;
        part.nodes = part.meshes = {n};
        part.bounds = nodeBounds_[size_t(n)];
        part.key = "part." + std::to_string(parts_.size() + 1);
        claimed[size_t(n)] = true;
        texts(part, Json::object(), "", NodeLabel(m_, n));
        parts_.push_back(std::move(part));
    }
}

void Expander::Modes() {
    const Json& air = doc_.value("airflow", Json::object());
    if (air.contains("emitters")) {
        const Json& list = air["emitters"];
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            // A node name, or {"nodes": [...], "particles": {...}} for emitters of their own look.
            std::string pointer = "/airflow/emitters/" + std::to_string(i);
            const Json& e = list[i];
            Json names = e.is_string() ? Json::array({e}) : e.is_object() ? e.value("nodes", Json()) : Json();
            Json particles = e.is_object() ? e.value("particles", Json::object()) : Json::object();
            if (!names.is_array() || names.empty() || !particles.is_object()) {
                Problem(pointer, "expected a node name or {\"nodes\": [node names], \"particles\": {...}}");
                continue;
            }
            for (size_t k = 0; k < names.size(); ++k) {
                std::string at = e.is_string() ? pointer : pointer + "/nodes/" + std::to_string(k);
                int n = names[k].is_string() ? m_.FindNode(names[k].get<std::string>()) : -1;
                if (n < 0)
                    Problem(at, names[k].is_string()
                                    ? "the model has no node '" + names[k].get<std::string>() + "'"
                                    : "expected a node name");
                else
                    emitters_.push_back(n), emitterLooks_.push_back(particles);
            }
        }
        if (!list.is_array()) Problem("/airflow/emitters", "expected an array of node names");
    }
    bool spinning =
        std::any_of(parts_.begin(), parts_.end(), [](const Part& p) { return !p.spin.is_null(); });
    const Json& ex = doc_.value("explode", Json::object());
    explodeClip_ =
        Get<std::string>(ex, "clip", m_.FindAnimation("Explode") >= 0 ? "Explode" : "", "/explode");
    assembleClip_ =
        Get<std::string>(ex, "assembleClip", m_.FindAnimation("Assemble") >= 0 ? "Assemble" : "", "/explode");
    if (!explodeClip_.empty() && m_.FindAnimation(explodeClip_) < 0) {
        Problem("/explode/clip",
                "the model has no clip '" + explodeClip_ + "'; the parts move apart by themselves");
        explodeClip_.clear();
    }
    size_t moving = std::count_if(parts_.begin(), parts_.end(), [](const Part& p) { return p.explode; });
    auto supported = [&](const std::string& mode, std::string& why) {
        if (mode == "Exploded" && explodeClip_.empty() && moving < 2)
            why = "needs two parts or an explode clip";
        if (mode == "XRay" && parts_.empty()) why = "needs a part to see through";
        if (mode == "Airflow" && emitters_.empty() && !spinning)
            why = "needs airflow emitters or spinning parts";
        return why.empty();
    };
    out_.modes = {"Default"};
    if (doc_.contains("modes") && doc_["modes"].is_array()) {
        const Json& list = doc_["modes"];
        for (size_t i = 0; i < list.size(); ++i) {
            std::string pointer = "/modes/" + std::to_string(i), why;
            std::string mode = list[i].is_string() ? list[i].get<std::string>() : "";
            if (std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes))
                Problem(pointer, "expected one of Default, Exploded, XRay, Airflow");
            else if (!supported(mode, why))
                Problem(pointer, "the mode " + mode + " " + why + "; it is left out");
            else if (!Has(mode))
                out_.modes.push_back(mode);
        }
    } else {
        if (doc_.contains("modes")) Problem("/modes", "expected an array of modes");
        for (const char* mode : {"Exploded", "XRay", "Airflow"}) {
            std::string why;
            if (supported(mode, why)) out_.modes.push_back(mode);
        }
    }
    // Modes in the bar's order.
    std::vector<std::string> sorted;
    for (const char* mode : kModes)
        if (Has(mode)) sorted.push_back(mode);
    out_.modes = sorted;

    exploded_ = bounds_;
    if (!Has("Exploded")) return;
    if (int a = m_.FindAnimation(explodeClip_); a >= 0) {
        // The exploded view frames where the authored clip ends.
        std::vector<render::Pose> poses;
        std::vector<Mat4> world;
        render::RestPose(m_, poses);
        render::SampleAnimation(m_.animations[size_t(a)], m_.animations[size_t(a)].duration, poses);
        render::WorldMatrices(m_, poses, world);
        render::Bounds end = render::ModelBounds(m_, world);
        if (end.valid) exploded_.Add(end.min), exploded_.Add(end.max);
    }
    if (!explodeClip_.empty()) return;
    std::vector<ExplodePart> moved;
    for (const Part& p : parts_)
        if (p.explode) moved.push_back({p.nodes, p.bounds});
    float scale = Get<float>(ex, "distance", 1, "/explode");
    std::vector<Vec3> offsets = ExplodeOffsets(bounds_, moved);
    for (size_t i = 0; i < moved.size(); ++i) {
        offsets[i] = offsets[i] * scale;
        if (!moved[i].bounds.valid) continue;
        exploded_.Add(moved[i].bounds.min + offsets[i]);
        exploded_.Add(moved[i].bounds.max + offsets[i]);
    }
    AnimationClip apart, back;
    ExplodeClips(m_, paths_, moved, offsets, Get<float>(ex, "seconds", 1.5f, "/explode"), "Explode",
                 "Assemble", apart, back);
    explodeClip_ = "Explode";
    assembleClip_ = "Assemble";
    for (const AnimationClip* c : {&apart, &back}) {
        Json tracks = Json::array();
        for (const auto& t : c->tracks) {
            Json keys = Json::array();
            for (const auto& k : t.keys)
                keys.push_back({k.time, k.value.x, k.value.y, k.value.z});
            tracks.push_back({{"path", t.path}, {"property", "Position"}, {"keys", keys}});
        }
        clips_.push_back({{"name", c->name}, {"length", c->length}, {"tracks", tracks}});
    }
}

// An orbit view of the presentation's camera catalogue.
Json Expander::ViewObject(const Json& v, const std::string& pointer, std::string& name) {
    name = Get<std::string>(v, "name", "", pointer);
    bool exploded = name == "Exploded";
    const render::Bounds& b = exploded ? exploded_ : bounds_;
    float yaw = Get<float>(v, "yaw", 0, pointer), pitch = Get<float>(v, "pitch", 10, pointer);
    float fov = Get<float>(v, "fov", 40, pointer);
    if (!(fov > 1 && fov < 170)) {
        Problem(pointer + "/fov", "expected a field of view from 1 to 170 degrees; it is 40");
        fov = 40;
    }
    Vec3 target = b.valid ? b.Center() : Vec3{};
    if (v.contains("target") && !ReadVec3(v["target"], target))
        Problem(pointer + "/target", "expected [x, y, z]; the view looks at the model's centre");
    Quat rotation = Quat::Euler(pitch, yaw, 0);
    float framed = render::FramingDistance(b, rotation, fov, aspect_);
    float d = Get<float>(v, "distance", framed, pointer);
    if (!(d > 0)) {
        Problem(pointer + "/distance", "expected a distance above 0; the view is framed from the model");
        d = framed;
    }
    Vec3 pos = target - rotation * Vec3::Forward() * d;
    Json settings = {{"viewName", name},
                     {"targetDistance", d},
                     {"focalLength", fov},
                     {"percent", 0.6},
                     {"focalShiftOffset", {-0.15, 0}},
                     {"topRig", {{"height", d * 0.6f}, {"radius", d * 0.8f}}},
                     {"middleRig", {{"height", 0}, {"radius", d}}},
                     {"bottomRig", {{"height", -d * 0.14f}, {"radius", d * 0.99f}}}};
    if (v.contains("settings")) {
        if (v["settings"].is_object())
            settings.update(v["settings"]);
        else
            Problem(pointer + "/settings", "expected an object of the view's settings");
    }
    if (viewNames_.empty()) {
        firstDistance_ = d, firstFov_ = fov, firstPos_ = pos, firstPitch_ = pitch, firstYaw_ = yaw;
        target_ = target;
    }
    return {{"name", name},
            {"position", Vec(pos)},
            {"rotation", {pitch, yaw, 0}},
            {"components", {{{"type", "MView"}, {"settings", settings}}}}};
}

void Expander::Views() {
    Json list = doc_.value("views", Json());
    if (!list.is_null() && !list.is_array()) {
        Problem("/views", "expected an array of views");
        list = Json();
    }
    bool defaults = list.is_null() || list.empty();
    if (defaults)
        list = Json::parse(
            R"([{"name": "Front", "yaw": 0, "pitch": 10}, {"name": "Side", "yaw": -90, "pitch": 10},
                               {"name": "Top", "yaw": 30, "pitch": 60}])");
    bool hasExploded = false;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string pointer = defaults ? "/views" : "/views/" + std::to_string(i), name;
        if (!list[i].is_object()) {
            Problem(pointer, "expected a view object with a \"name\"");
            continue;
        }
        Json view = ViewObject(list[i], pointer, name);
        if (name.empty() || std::find(viewNames_.begin(), viewNames_.end(), name) != viewNames_.end()) {
            Problem(pointer + "/name",
                    name.empty() ? "a view needs a name" : "the view '" + name + "' is named twice");
            continue;
        }
        hasExploded |= name == "Exploded";
        viewNames_.push_back(name);
        views_.push_back(view);
        if (!Get<bool>(list[i], "button", name != "Exploded", pointer)) continue;
        std::string lower = name;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string builtin = BuiltinTexts().contains("view." + lower) ? "view." + lower : "";
        std::string key =
            list[i].contains("label") || builtin.empty()
                ? texts_.Put(list[i].value("label", Json()), "view." + lower, pointer + "/label", "", name)
                : texts_.Put(Json(), "view." + lower, pointer, builtin);
        plan_.views.push_back({"View_" + name, key, name});
    }
    // The exploded mode's camera flight goes to a view that frames the parts apart.
    if (Has("Exploded") && !hasExploded) {
        std::string name;
        Json v = {{"name", "Exploded"}, {"yaw", -40}, {"pitch", 15}};
        views_.push_back(ViewObject(v, "/views", name));
        viewNames_.push_back(name);
    }
    out_.views = viewNames_;
}

std::vector<std::string> Expander::MeshPaths(bool solidOnly) const {
    std::vector<std::string> out;
    for (const Part& p : parts_)
        if (!solidOnly || p.solid)
            for (int n : p.meshes)
                out.push_back("Product/" + Path(n));
    return out;
}

Json Expander::ProductObject() {
    // The model's nodes gain their parts' components, nested as the model nests them.
    std::map<int, Json> components;
    // Hovered and tapped parts take this colour and glow over their own look and textures.
    const Json highlight = doc_.value(
        "highlight",
        Json{{"name", "Highlight"}, {"baseColor", {1.0, 0.72, 0.25, 1}}, {"emissive", {0.25, 0.15, 0.02}}});
    for (const Part& p : parts_) {
        for (int n : p.meshes) {
            if (!p.tappable) continue;
            render::Bounds local;
            for (const auto& prim : m_.meshes[size_t(m_.nodes[size_t(n)].mesh)].primitives)
                if (!prim.vertices.empty()) local.Add(prim.boundsMin), local.Add(prim.boundsMax);
            if (!local.valid) continue;
            // A flat part still takes a ray.
            Vec3 size = local.max - local.min;
            float thin = std::max({size.x, size.y, size.z}) * 0.01f;
            size = {std::max(size.x, thin), std::max(size.y, thin), std::max(size.z, thin)};
            components[n].push_back({{"type", "BoxCollider"},
                                     {"settings", {{"center", Vec(local.Center())}, {"size", Vec(size)}}}});
            Json selectable = {{"highlightMaterial", highlight}, {"localeID", p.key}};
            components[n].push_back({{"type", "SelectableExample"}, {"settings", selectable}});
        }
        if (!p.spin.is_null())
            components[p.nodes.front()].push_back({{"type", "RotateObject"}, {"settings", p.spin}});
    }
    Json particles = {{"rate", 36},
                      {"lifetime", 0.55},
                      {"lifetimeVariation", 0.2},
                      {"startSpeed", 0.16 * size_},
                      {"speedVariation", 0.25},
                      {"spreadAngle", 18},
                      {"shapeRadius", 0.05 * size_},
                      {"startSize", 0.02 * size_},
                      {"endSize", 0.0085 * size_},
                      {"startColor", {0.62, 0.85, 1.0, 0.85}},
                      {"endColor", {0.62, 0.85, 1.0, 0.0}},
                      {"maxParticles", 60}};
    const Json& air = doc_.value("airflow", Json::object());
    if (air.contains("particles") && air["particles"].is_object()) particles.update(air["particles"]);
    for (size_t i = 0; i < emitters_.size(); ++i) {
        Json look = particles;
        look.update(emitterLooks_[i]);
        components[emitters_[i]].push_back({{"type", "ParticleEmitter"}, {"settings", look}});
    }
    std::function<Json(int)> build = [&](int n) -> Json {
        Json children = Json::array();
        for (int c : m_.nodes[size_t(n)].children)
            if (Json child = build(c); !child.is_null()) children.push_back(std::move(child));
        auto it = components.find(n);
        if (it == components.end() && children.empty()) return Json();
        Json o = {{"name", m_.nodes[size_t(n)].name}};
        if (it != components.end()) o["components"] = it->second;
        if (!children.empty()) o["children"] = children;
        return o;
    };
    Json children = Json::array();
    for (int r : m_.roots)
        if (Json child = build(r); !child.is_null()) children.push_back(std::move(child));
    Json product = {{"name", "Product"}, {"model", doc_["model"]}};
    if (!explodeClip_.empty()) {
        Json animator = {{"parameters",
                          {{{"name", "Speed"}, {"type", "Float"}, {"floatValue", 1}},
                           {{"name", "Explode"}, {"type", "Bool"}}}},
                         {"states",
                          {{{"name", "Assembled"}},
                           {{"name", "Exploding"}, {"clip", explodeClip_}, {"speedParameter", "Speed"}},
                           {{"name", "Assembling"},
                            {"clip", assembleClip_.empty() ? explodeClip_ : assembleClip_},
                            {"speedParameter", "Speed"}}}},
                         {"transitions",
                          {{{"from", "Assembled"},
                            {"to", "Exploding"},
                            {"parameter", "Explode"},
                            {"value", true},
                            {"duration", 0.1}},
                           {{"from", "Assembling"},
                            {"to", "Exploding"},
                            {"parameter", "Explode"},
                            {"value", true},
                            {"duration", 0.1}},
                           {{"from", "Exploding"},
                            {"to", "Assembling"},
                            {"parameter", "Explode"},
                            {"value", false},
                            {"duration", 0.1}}}}};
        if (!clips_.empty()) animator["clips"] = clips_;
        product["components"] = {{{"type", "Animator"}, {"settings", animator}}};
    }
    if (!children.empty()) product["children"] = children;
    return product;
}

void Expander::Variants() {
    const auto& names = m_.variants;
    std::string offered;
    for (const auto& n : names)
        offered += (offered.empty() ? "'" : ", '") + n + "'";
    Json list = Json::array();
    if (!doc_.contains("variants")) {
        for (const auto& n : names)
            list.push_back(n);
    } else if (!doc_["variants"].is_array()) {
        Problem("/variants", "expected an array of the model's variants");
    } else if (names.empty()) {
        if (!doc_["variants"].empty()) Problem("/variants", "the model has no material variants");
    } else {
        list = doc_["variants"];
    }
    Json shown = Json::array(), indices = Json::array(), toggles = Json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        std::string pointer = "/variants/" + std::to_string(i);
        const Json& e = list[i];
        Json display;
        std::string name;
        if (e.is_string()) {
            name = e.get<std::string>();
        } else if (e.is_object() && e.contains("variant") && e["variant"].is_string()) {
            name = e["variant"].get<std::string>();
            display = e.value("name", Json());
            pointer += "/variant";
        } else {
            Problem(pointer, "expected a variant name or {\"variant\": ..., \"name\": ...}");
            continue;
        }
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) {
            Problem(pointer, "the model has no variant '" + name + "'; it offers " + offered);
            continue;
        }
        if (std::find(shown.begin(), shown.end(), name) != shown.end()) {
            Problem(pointer, "'" + name + "' is listed twice");
            continue;
        }
        std::string object = "Variant" + std::to_string(shown.size() + 1);
        std::string key = texts_.Put(display, "variant." + std::to_string(shown.size() + 1),
                                     "/variants/" + std::to_string(i) + "/name", "", name);
        plan_.variants.push_back({object, key, name});
        shown.push_back(name);
        indices.push_back(int(it - names.begin()));
        toggles.push_back("Canvas/VariantBar/" + object);
    }
    if (shown.empty()) return;
    variantHandler_ = {{"type", "VariantHandler"},
                       {"settings",
                        {{"variantObject", "Product"},
                         {"variants", shown},
                         {"modelVariants", indices},
                         {"toggles", toggles}}}};
}

// The flight rig's saved positions, each with a caption and the panels that fade in on arrival.
void Expander::RigPositions() {
    static const Json none = Json::object();
    const Json& rig = doc_.contains("rig") && doc_["rig"].is_object() ? doc_["rig"] : none;
    Json list = rig.value("positions", Json());
    if (!list.is_null() && !list.is_array()) {
        Problem("/rig/positions", "expected an array of saved positions");
        list = Json();
    }
    bool defaults = list.is_null();
    if (defaults)
        list = Json::parse(R"([{"name": "Default"},
                               {"name": "Exploded", "angle": 30, "upDown": 0.3, "nearFar": 0.7, "fov": 45}])");
    bool hasExploded = false;
    std::vector<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string pointer = defaults ? "/rig" : "/rig/positions/" + std::to_string(i);
        const Json& p = list[i];
        std::string name = p.is_object() ? Get<std::string>(p, "name", "", pointer) : "";
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) {
            Problem(pointer + (p.is_object() ? "/name" : ""),
                    name.empty() ? "a saved position needs a name" : "'" + name + "' is named twice");
            continue;
        }
        bool exploded = name == "Exploded";
        Vec3 target = exploded && exploded_.valid ? exploded_.Center() : target_;
        if (p.contains("target") && !ReadVec3(p["target"], target))
            Problem(pointer + "/target", "expected [x, y, z]; the rig looks at the model's centre");
        Json entry = {{"name", name},
                      {"MainTargetPos", Vec(target)},
                      {"LeftRightAngle", Get<float>(p, "angle", 0, pointer)},
                      {"UpDownRatio", std::clamp(Get<float>(p, "upDown", 0.2f, pointer), 0.0f, 1.0f)},
                      {"NearFarRatio", std::clamp(Get<float>(p, "nearFar", 0.45f, pointer), 0.0f, 1.0f)},
                      {"FoV", Get<float>(p, "fov", 40, pointer)}};
        if (p.contains("settings")) {
            if (p["settings"].is_object())
                entry.update(p["settings"]);
            else
                Problem(pointer + "/settings", "expected an object of the saved position's settings");
        }
        int index = int(saved_.size());
        if (p.contains("caption")) {
            std::string lower = name;
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string key = texts_.Put(p["caption"], "caption." + lower, pointer + "/caption");
            plan_.captions.push_back({"Caption_" + name, key, index});
        }
        const Json& panels = p.value("panels", Json::array());
        if (!panels.is_array()) Problem(pointer + "/panels", "expected an array of object paths");
        for (size_t k = 0; panels.is_array() && k < panels.size(); ++k) {
            if (panels[k].is_string())
                panels_.push_back({panels[k].get<std::string>(), index});
            else
                Problem(pointer + "/panels/" + std::to_string(k),
                        "expected an object path such as \"Canvas/UspList\"");
        }
        hasExploded |= exploded;
        names.push_back(name);
        saved_.push_back(std::move(entry));
    }
    // The exploded mode flies the rig to the position of that name, and back to "Default".
    if (Has("Exploded") && std::find(names.begin(), names.end(), "Default") == names.end())
        saved_.push_back({{"name", "Default"},
                          {"MainTargetPos", Vec(target_)},
                          {"LeftRightAngle", 0},
                          {"UpDownRatio", 0.2},
                          {"NearFarRatio", 0.45},
                          {"FoV", 40}});
    if (Has("Exploded") && !hasExploded)
        saved_.push_back({{"name", "Exploded"},
                          {"MainTargetPos", Vec(exploded_.valid ? exploded_.Center() : target_)},
                          {"LeftRightAngle", 30},
                          {"UpDownRatio", 0.3},
                          {"NearFarRatio", 0.7},
                          {"FoV", 45}});
}

Json Expander::FlightRig() {
    static const Json none = Json::object();
    const Json& rig = doc_.contains("rig") && doc_["rig"].is_object() ? doc_["rig"] : none;
    float d = firstDistance_;
    Vec3 target = target_;
    if (rig.contains("target") && !ReadVec3(rig["target"], target))
        Problem("/rig/target", "expected [x, y, z]; the rig turns about the model's centre");
    float lo = Get<float>(rig, "minDistance", d * 0.51f, "/rig");
    float hi = Get<float>(rig, "maxDistance", d * 1.28f, "/rig");
    if (!(lo > 0 && hi >= lo)) {
        Problem("/rig",
                "expected 0 < minDistance <= maxDistance; the rig's distances are framed from the model");
        lo = d * 0.51f, hi = d * 1.28f;
    }
    Json settings = {{"DrawDebug", false},
                     {"isSetup", true},
                     {"InputLocked", true},
                     {"InputLockedinFlight", true},
                     {"MainDampeningValue", 0.5},
                     {"FlightDampeningValue", 0.6},
                     {"minDistance", lo},
                     {"maxDistance", hi},
                     {"minDistanceTarget", lo},
                     {"maxDistanceTarget", hi},
                     {"minDistance_Default", lo},
                     {"maxDistance_Default", hi},
                     {"TargetPosTarget", Vec(target)},
                     {"TargetPosActual", Vec(target)},
                     {"FoVTarget", 40},
                     {"AutoRotateSpeed", 0},
                     {"PrintEvents", false},
                     {"SavedPositions", saved_}};
    if (rig.contains("settings")) {
        if (rig["settings"].is_object())
            settings.update(rig["settings"]);
        else
            Problem("/rig/settings", "expected an object of the flight rig's settings");
    }
    return {{"name", "FlightRig"},
            {"position", Vec(target)},
            {"components",
             {{{"type", "MouseWheelExtension"}, {"settings", {{"mouseWheelAction", "MouseScroll"}}}},
              {{"type", "Quelt_CamRig"}, {"settings", settings}}}},
            {"children",
             {{{"name", "RigCamera"},
               {"components", {{{"type", "Camera"}, {"settings", {{"fieldOfView", 40}}}}}}}}}};
}

namespace {

// An object's name or a component's type; empty when it has none or it is not a string.
std::string Id(const Json& o, const char* key) {
    auto it = o.is_object() ? o.find(key) : o.end();
    return o.is_object() && it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

// The object at `path` ("Canvas/UspList") among `objects` and their children, or null.
Json* FindObject(Json& objects, const std::string& path) {
    Json* list = &objects;
    Json* found = nullptr;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = std::min(path.find('/', at), path.size());
        std::string name = path.substr(at, slash - at);
        found = nullptr;
        if (list && list->is_array())
            for (auto& o : *list)
                if (Id(o, "name") == name) found = &o;
        if (!found) return nullptr;
        list = found->contains("children") ? &(*found)["children"] : nullptr;
        at = slash + 1;
    }
    return found;
}

size_t MergeEntry(Json& list, const Json& o, const char* key, size_t from);

// `o`'s keys replace the object's; its children and components adjust the object's own.
void MergeFields(Json& target, const Json& o) {
    for (const auto& [k, v] : o.items()) {
        bool list = (k == "children" || k == "components") && v.is_array();
        if (!list) {
            target[k] = v;
            continue;
        }
        Json& mine = target[k];
        if (!mine.is_array()) mine = Json::array();
        size_t from = mine.size();
        for (const auto& entry : v)
            from = MergeEntry(mine, entry, k == "children" ? "name" : "type", from);
    }
}

// An entry of a list of named objects or typed components: `o` adjusts the entry of its name
// (a component: of its type; its settings replace those of the same names), or is inserted at
// `from`. Returns the index past it, where the next new entry goes.
size_t MergeEntry(Json& list, const Json& o, const char* key, size_t from) {
    std::string id = Id(o, key);
    for (size_t i = 0; !id.empty() && i < list.size(); ++i) {
        if (Id(list[i], key) != id) continue;
        if (std::string(key) == "type") {
            for (const auto& [k, v] : o.items())
                if (k == "settings" && v.is_object() && list[i].value("settings", Json()).is_object())
                    list[i]["settings"].update(v);
                else
                    list[i][k] = v;
        } else {
            MergeFields(list[i], o);
        }
        return i + 1;
    }
    list.insert(list.begin() + std::ptrdiff_t(std::min(from, list.size())), o);
    return std::min(from, list.size() - 1) + 1;
}

} // namespace

void Expander::AttachPanels(Json& objects) {
    for (size_t i = 0; i < panels_.size(); ++i) {
        const auto& [path, index] = panels_[i];
        Json* o = FindObject(objects, path);
        if (!o) {
            Problem("/rig/positions/" + std::to_string(index) + "/panels",
                    "no object '" + path + "' in the presentation; it is left out");
            continue;
        }
        Json& components = (*o)["components"];
        if (!components.is_array()) components = Json::array();
        bool taken = std::any_of(components.begin(), components.end(),
                                 [](const Json& c) { return Id(c, "type") == "Quelt_CamRig_FadeEntity"; });
        if (taken) {
            Problem("/rig/positions/" + std::to_string(index) + "/panels",
                    "'" + path + "' already fades in at another saved position");
            continue;
        }
        components.push_back(
            {{"type", "Quelt_CamRig_FadeEntity"}, {"settings", {{"ShowsAtCamPosIndex", index}}}});
    }
}

void Expander::Run() {
    for (const auto& [key, value] : doc_.items()) {
        bool known = false;
        for (const char* const* k = ProductKeys(); *k; ++k)
            known = known || key == *k;
        if (!known) Problem("/" + PointerToken(key), "unknown key '" + key + "'; it is left out");
    }
    if (!doc_["model"].is_string()) Problem("/model", "expected the model's file name");
    for (const char* key : {"explode", "airflow", "rig"})
        if (doc_.contains(key) && !doc_[key].is_object())
            Problem(std::string("/") + key, "expected an object");
    Languages();
    Strings();
    if (doc_.contains("texts")) {
        if (!doc_["texts"].is_object())
            Problem("/texts", "expected an object of texts by key");
        else
            for (const auto& [key, value] : doc_["texts"].items())
                texts_.Set(key, texts_.PerLanguage(value, "/texts/" + PointerToken(key), ""));
    }
    ModelFrame();
    std::string stem =
        doc_["model"].is_string() ? fs::path(doc_["model"].get<std::string>()).stem().string() : "";
    if (!doc_.contains("title")) Problem("/title", "missing; the model's file name shows instead");
    plan_.table = out_.table;
    plan_.titleKey = texts_.Put(doc_.value("title", Json()), "title", "/title", "", stem);
    Parts();
    Modes();
    Views();
    Variants();
    RigPositions();
    for (const char* key :
         {"mode.default", "mode.exploded", "mode.xray", "mode.airflow", "parts.title", "part.pick",
          "view.offset", "quality.low", "quality.medium", "quality.high", "loading"})
        texts_.Put(Json(), key, "", key);
    if (doc_.contains("quality")) {
        const Json& q = doc_["quality"];
        const char* levels[] = {"Low", "Medium", "High"};
        for (int i = 0; i < 3; ++i)
            if (q.is_string() && q.get<std::string>() == levels[i]) out_.quality = i;
        if (out_.quality < 0) Problem("/quality", "expected Low, Medium or High");
    }

    // Locales: the first language at index 1, where a new run starts, when there are several.
    std::vector<std::string> order = out_.languages;
    if (order.size() > 1) std::swap(order[0], order[1]);
    for (size_t i = 0; i < out_.languages.size(); ++i) {
        const std::string& code = out_.languages[i];
        int locale = int(std::find(order.begin(), order.end(), code) - order.begin());
        std::string key = texts_.Put(Json(), "lang." + code, "", "lang." + code);
        if (!texts_.Has(key)) {
            std::string upper = code;
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            texts_.Set(key, texts_.PerLanguage(upper, "", upper));
        }
        plan_.languages.push_back({code, key, locale});
    }
    const Json& sps = doc_.value("sellingPoints", Json::array());
    if (!sps.is_array()) Problem("/sellingPoints", "expected an array of selling points");
    for (size_t i = 0; sps.is_array() && i < sps.size(); ++i) {
        std::string pointer = "/sellingPoints/" + std::to_string(i), n = std::to_string(i + 1);
        if (!sps[i].is_object()) {
            Problem(pointer, "expected {\"title\": ..., \"text\": ...}");
            continue;
        }
        plan_.sellingPoints.push_back(
            {texts_.Put(sps[i].value("title", Json()), "usp" + n + ".title", pointer + "/title"),
             texts_.Put(sps[i].value("text", Json()), "usp" + n + ".body", pointer + "/text")});
    }
    plan_.modes = out_.modes;
    bool airflow = Has("Airflow");
    plan_.airflowGlass =
        airflow && Get<bool>(doc_.value("airflow", Json::object()), "glass", true, "/airflow");

    float d = firstDistance_;
    Json objects = Json::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", Vec(firstPos_)},
         {"rotation", {firstPitch_, firstYaw_, 0}},
         {"components",
          {{{"type", "Camera"},
            {"settings",
             {{"fieldOfView", firstFov_}, {"nearClipPlane", d * 0.0085f}, {"farClipPlane", d * 21.3f}}}},
           {{"type", "CameraDriver"}},
           // Whatever the camera shows can be tapped, however large the model's units.
           {{"type", "ScenePointerPicker"}, {"settings", {{"maxDistance", d * 21.3f}}}}}}});
    objects.push_back(ProductObject());
    Json states = Json::array();
    Json viewPaths = Json::array();
    for (const auto& name : viewNames_) {
        states.push_back({{"name", name}});
        viewPaths.push_back("Views/" + name);
    }
    objects.push_back(
        {{"name", "ViewAnimator"},
         {"components",
          {{{"type", "Animator"},
            {"settings",
             {{"states", states}, {"defaultState", viewNames_.empty() ? "" : viewNames_[0]}}}}}}});
    objects.push_back({{"name", "ViewRig"},
                       {"components",
                        {{{"type", "StateDrivenCamera"},
                          {"settings", {{"animatedTarget", "ViewAnimator"}, {"defaultBlend", 1.0}}}}}}});
    objects.push_back({{"name", "Views"}, {"children", views_}});
    objects.push_back({{"name", "CameraCatalogue"},
                       {"components",
                        {{{"type", "CameraController"},
                          {"settings",
                           {{"stateDrivenCamera", "ViewRig"},
                            {"views", viewPaths},
                            {"viewTemplate", "View"},
                            {"targetAnimator", "ViewAnimator"},
                            {"drawDebugUi", false},
                            {"autorotate", true},
                            {"autoRotateSpeed", 12},
                            {"autoRotateDelay", 5}}}}}}});
    objects.push_back(FlightRig());
    Json modes = {{{"type", "CustomToggleGroup"},
                   {"settings",
                    {{"defaultViewToggle", "Canvas/ModeBar/Toggle_Default"},
                     {"explodedViewToggle", "Canvas/ModeBar/Toggle_Exploded"},
                     {"xrayViewToggle", "Canvas/ModeBar/Toggle_XRay"},
                     {"airflowViewToggle", "Canvas/ModeBar/Toggle_Airflow"}}}}};
    if (Has("Exploded"))
        modes.push_back({{"type", "ExplosionHandler"},
                         {"settings",
                          {{"explodedViewName", "Exploded"},
                           {"animator", "Product"},
                           {"camRig", "FlightRig"},
                           {"explodedCameraView", "Exploded"}}}});
    Json solid = MeshPaths(true);
    if (Has("XRay"))
        modes.push_back(
            {{"type", "XRayHandler"},
             {"settings",
              {{"xrayObject", "Product"},
               {"xrayMaterial", doc_.value("xrayMaterial", Json{{"name", "X-ray"},
                                                                {"baseColor", {0.45, 0.78, 1.0, 0.22}},
                                                                {"emissive", {0.03, 0.08, 0.14}},
                                                                {"roughness", 0.3},
                                                                {"alphaMode", "Blend"}})},
               {"exceptions", solid},
               {"passPointerThrough", true}}}});
    if (airflow) {
        Json impellers = Json::array();
        for (const Part& p : parts_)
            if (!p.spin.is_null()) impellers.push_back("Product/" + Path(p.nodes.front()));
        Json settings = {{"impellers", impellers}};
        if (!emitters_.empty()) {
            // The emitters' nearest common node shows and hides them, unless it holds a part.
            int root = emitters_.front();
            auto under = [&](int n, int a) {
                for (int k = n; k >= 0; k = m_.nodes[size_t(k)].parent)
                    if (k == a) return true;
                return false;
            };
            while (root >= 0 &&
                   !std::all_of(emitters_.begin(), emitters_.end(), [&](int e) { return under(e, root); }))
                root = m_.nodes[size_t(root)].parent;
            bool holdsPart = root < 0 || std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) {
                                 return std::any_of(p.meshes.begin(), p.meshes.end(),
                                                    [&](int n) { return under(n, root); });
                             });
            settings["airflowObject"] = root < 0 ? "Product" : "Product/" + Path(root);
            if (holdsPart) settings["toggleGameobject"] = false;
        }
        modes.push_back({{"type", "AirflowHandler"}, {"settings", settings}});
    }
    objects.push_back({{"name", "Modes"}, {"components", modes}});
    if (!variantHandler_.is_null())
        objects.push_back({{"name", "Variants"}, {"components", {variantHandler_}}});
    if (plan_.airflowGlass)
        objects.push_back({{"name", "AirflowGlass"},
                           {"components",
                            {{{"type", "XRayHandler"},
                              {"settings",
                               {{"xrayObject", "Product"},
                                {"xrayMaterial",
                                 {{"name", "Airflow glass"},
                                  {"baseColor", {0.92, 0.95, 1.0, 0.16}},
                                  {"roughness", 0.15},
                                  {"alphaMode", "Blend"}}},
                                {"exceptions", solid},
                                {"passPointerThrough", true}}}}}}});
    objects.push_back(
        {{"name", "Selection"},
         {"components",
          {{{"type", "SelectorExample"},
            {"settings", {{"infoText", "Canvas/PartPanel/Info"}, {"defaultLocaleID", "part.pick"}}}}}}});
    Json toggles = Json::array();
    for (const auto& code : order) {
        std::string name = code;
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        toggles.push_back("Canvas/LangBar/" + name);
    }
    Json loc = {{"_table", out_.table}};
    if (!toggles.empty()) loc["languageToggles"] = toggles;
    objects.push_back(
        {{"name", "Localization"}, {"components", {{{"type", "LocalizationHandler"}, {"settings", loc}}}}});
    objects.push_back({{"name", "Events"}, {"components", {{{"type", "UiInputModule"}}}}});
    objects.push_back(
        {{"name", "Scenes"},
         {"components",
          {{{"type", "GameManager"},
            {"settings",
             {{"loadingScreen", "Canvas/Loading"},
              {"qualityToggles",
               {"Canvas/Quality/Quality0", "Canvas/Quality/Quality1", "Canvas/Quality/Quality2"}}}}}}}});
    objects.push_back(BuildCanvas(plan_));
    if (doc_.contains("sceneObjects")) {
        if (doc_["sceneObjects"].is_array())
            for (const auto& o : doc_["sceneObjects"])
                MergeEntry(objects, o, "name", objects.size());
        else
            Problem("/sceneObjects", "expected an array of scene objects");
    }
    AttachPanels(objects);
    Json templates = {
        {"View",
         {{"name", "View"},
          {"components",
           {{{"type", "FreeLookCamera"}},
            {{"type", "FocalShiftOffsetInput"}, {"settings", {{"lerpTime", 0.3}}}},
            {{"type", "CameraRigController"}},
            {{"type", "FreeLookInput"}, {"settings", {{"pointerSpeed", {180, 0.8}}, {"dampingTime", 0.6}}}},
            {{"type", "ZoomInput"},
             {"settings",
              {{"minZoomPercentage", 0.6},
               {"maxZoomPercentage", 1.4},
               {"mouseZoomMultiplier", 0.5},
               {"touchZoomMultiplier", 3}}}},
            {{"type", "PanInput"}, {"settings", {{"panSpeed", {0.6, 0.6}}, {"panResetDuration", 1.0}}}}}}}}};
    // A template named as the presentation's own adjusts it, as scene objects do theirs.
    if (doc_.contains("templates") && doc_["templates"].is_object()) {
        for (const auto& [name, t] : doc_["templates"].items()) {
            if (templates.contains(name) && t.is_object())
                MergeFields(templates[name], t);
            else
                templates[name] = t;
        }
    }
    out_.scene = {{"templates", templates}, {"objects", objects}};
    if (doc_.contains("buildScenes")) out_.scene["buildScenes"] = doc_["buildScenes"];
    out_.strings = texts_.Document(order);
}

} // namespace

bool IsProductFile(const Json& doc) {
    return doc.is_object() && doc.contains("model") && !doc.contains("objects");
}

bool ModelPath(const Json& doc, const std::string& file, std::string& path, std::string& error) {
    if (!doc.contains("model") || !doc["model"].is_string() || doc["model"].get<std::string>().empty()) {
        error = "/model: expected the model's file name";
        return false;
    }
    if (!ConfineContentPath(fs::path(file).parent_path().string(), doc["model"].get<std::string>(), "model",
                            path, error)) {
        error = "/model: " + error;
        return false;
    }
    return true;
}

std::string ModelInScene(const std::string& modelPath, const std::string& file) {
    fs::path dir = fs::path(file).parent_path();
    if (dir.empty()) return modelPath;
    fs::path relative = fs::path(modelPath).lexically_relative(dir);
    return relative.empty() ? fs::absolute(modelPath).string() : relative.string();
}

Expansion Expand(const Json& doc, const std::string& file, const render::ModelData& model, float aspect) {
    Expansion out;
    Expander(doc, file, model, aspect > 0 && std::isfinite(aspect) ? aspect : 16.0f / 9.0f, out).Run();
    return out;
}

std::string Describe(const std::string& file, const Problem& p) {
    return file + ": " + (p.pointer.empty() ? "/" : p.pointer) + ": " + p.reason;
}

} // namespace vt::product
