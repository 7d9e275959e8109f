#include "engine/scene/registry.hpp"

#include <cstdio>
#include <cxxabi.h>

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void OperationInfo::Invoke(Component& c, const Json* arg) const {
    try {
        call(c, arg);
    } catch (const SceneError& e) {
        Log::Error(e.what());
    }
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

Registry& Registry::Instance() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Add(std::string name, std::type_index type) {
    // Registering again (tests do) keeps one entry and refills it.
    if (auto it = byType_.find(type); it != byType_.end()) {
        TypeInfo& info = *it->second;
        if (info.name != name) {
            // A type registered again under a new name gives up the old one, so looking up the old
            // name then finds nothing.
            byName_.erase(info.name);
            info.name = name;
            byName_[name] = &info;
        }
        return info;
    }
    if (auto it = byName_.find(name); it != byName_.end())
        throw std::logic_error("two types registered under the name " + name);
    // Each entry has its own allocation, so the pointers in both maps and the returned reference
    // stay valid when types_ grows.
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[name] = raw;
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::FindByType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid on the reference gives the dynamic type, so a derived component gets its own name and not
// that of its base. The empty fallback is static because a reference to it is returned.
const std::string& Registry::NameOf(const vt::Component& c) const {
    static const std::string none;
    const TypeInfo* info = FindByType(typeid(c));
    return info ? info->name : none;
}

const OperationInfo* Registry::FindOperation(std::string_view type, std::string_view op) const {
    const TypeInfo* info = Find(type);
    return info ? info->FindOperation(op) : nullptr;
}

// Null for an unknown name, and also for a type without a create function, such as a record or an
// abstract component.
std::unique_ptr<vt::Component> Registry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    if (!info || !info->create) return nullptr;
    return info->create();
}

std::vector<const TypeInfo*> Registry::Types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

std::vector<std::string> Registry::ComponentNames() const {
    std::vector<std::string> names;
    for (const auto& [n, info] : byName_)
        if (info->create) names.push_back(n);
    return names;
}

const std::vector<std::pair<std::string, int>>* Registry::EnumNames(std::type_index t) const {
    auto it = enums_.find(t);
    return it == enums_.end() ? nullptr : &it->second;
}

std::string JsonKind(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "the string \"" + Excerpt(v.get_ref<const std::string&>(), 60) + "\"";
    case Json::value_t::array:
        return "a list of " + std::to_string(v.size());
    case Json::value_t::object:
        return "an object";
    default:
        return "the number " + v.dump();
    }
}

void CheckSettings(const TypeInfo& info, void* owner, LoadContext& ctx, const std::string& pointer) {
    for (const auto& check : info.checks)
        check(owner, ctx, pointer);
}

std::string FormatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void CodecFail(LoadContext& ctx, const std::string& pointer, const std::string& expected, const Json& v) {
    ctx.Fail(pointer, "expected " + expected + ", found " + JsonKind(v));
    // Fail is declared [[noreturn]], so an implementation that came back would make this undefined
    // behaviour.
    __builtin_unreachable();
}

void ReadFloats(float* out, int n, const Json& v, LoadContext& ctx, const std::string& p, const char* what) {
    if (!v.is_array() || v.size() != static_cast<size_t>(n)) CodecFail(ctx, p, what, v);
    for (int i = 0; i < n; ++i) {
        const Json& x = v[static_cast<size_t>(i)];
        if (!x.is_number() || !std::isfinite(x.get<double>()) ||
            std::fabs(x.get<double>()) > double(std::numeric_limits<float>::max()))
            CodecFail(ctx, p + "/" + std::to_string(i), "a finite number within the range of a float", x);
        out[i] = static_cast<float>(x.get<double>());
    }
}

void FieldCodec<Color>::Read(Color& o, const Json& v, LoadContext& ctx, const std::string& p) {
    if (v.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        std::string s = v.get<std::string>();
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) CodecFail(ctx, p, "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]", v);
        // Turns two hex digits into 0 to 1. For "#FF8000", byte(3) reads "80", which is 128 and
        // gives about 0.502. The check above keeps stoi from meeting a character it cannot parse.
        auto byte = [&](size_t i) {
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        o = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    // Three numbers mean an opaque colour. Lists of other lengths go on to the four-number read,
    // which rejects them unless they have exactly four.
    if (v.is_array() && v.size() == 3) {
        ReadFloats(&o.r, 3, v, ctx, p, "[r, g, b]");
        o.a = 1;
        return;
    }
    ReadFloats(&o.r, 4, v, ctx, p, "a colour [r, g, b, a] or \"#RRGGBB\"");
}

void FieldCodec<Ref<SceneObject>>::Read(Ref<SceneObject>& out, const Json& v, LoadContext& ctx,
                                        const std::string& p) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) CodecFail(ctx, p, "an object path string or null", v);
    // The reference is filled in later through this address, so `out` must not move before the
    // context resolves it.
    Ref<SceneObject>* target = &out;
    ctx.DeferRef(v.get<std::string>(), p, [target](SceneObject* o) { *target = o; });
}

Json FieldCodec<Ref<SceneObject>>::Write(const Ref<SceneObject>& r) {
    return r ? Json(r->Path()) : Json();
}

std::string ObjectPathOf(const SceneObject* o) {
    return o ? o->Path() : std::string();
}
SceneObject* ObjectOf(const Component* c) {
    return c ? &c->object() : nullptr;
}

} // namespace vt
