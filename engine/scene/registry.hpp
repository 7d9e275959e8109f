#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

using Json = nlohmann::json;
class SceneObject;
class LoadContext;

// How a value reads in a message: its kind, and its text when short.
std::string JsonKind(const Json& v);
std::string FormatNumber(double v);

// A scene-data error: where (file and JSON pointer) and why.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json& value, LoadContext& ctx, const std::string& pointer)> read;
    std::function<Json(const void* owner)> write;
    // What the schema of scene files says of it: the setting's type (a list's element type too)
    // and its sensible values.
    std::type_index type = typeid(void), element = typeid(void);
    bool hasRange = false;
    double min = 0, max = 0;
};

struct OperationInfo {
    std::string name;
    // 0 or 1, matching the two Op overloads. `call` does not consult it.
    int arity = 0;
    std::function<void(Component&, const Json* arg)> call;
    // `arg` may be null for operations without an argument. Errors are logged, not raised.
    void Invoke(Component& c, const Json* arg) const;
};

// The sensible values of a number setting (of each component of a vector setting), both ends
// included.
struct Range {
    double min, max;
};
// A vertical field of view in degrees that a perspective projection can take.
inline constexpr Range kFieldOfView{0.01, 179};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for records
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Checks that need several settings together; they run once an owner's settings are read and
    // put settings that do not fit back to their defaults, with a warning.
    std::vector<std::function<void(void* owner, LoadContext& ctx, const std::string& pointer)>> checks;
    // A setting's value in a new owner; empty where the type has no default (abstract bases).
    std::function<Json(const FieldInfo&)> defaultOf;
    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
};

// Resolves what a scene file names: objects by path, templates by name. Implemented by the
// scene-file loader.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // `resolve` runs once every object of the build exists; it may throw SceneError.
    virtual void DeferRef(const std::string& path, const std::string& pointer,
                          std::function<void(SceneObject*)> resolve) = 0;
    virtual struct Template FindTemplate(const std::string& name, const std::string& pointer) = 0;
    [[noreturn]] virtual void Fail(const std::string& pointer, const std::string& reason) = 0;
    // A value refused without refusing the file: one warning line; the setting keeps its default.
    virtual void Warn(const std::string& pointer, const std::string& reason) = 0;
};

// Runs the checks across an owner's settings once they are read.
void CheckSettings(const TypeInfo& info, void* owner, LoadContext& ctx, const std::string& pointer);

// How a setting's value reads in a message.
template <class M> std::string DescribeSetting(const M& v) {
    if constexpr (std::is_same_v<M, Vec2>)
        return "[" + FormatNumber(v.x) + ", " + FormatNumber(v.y) + "]";
    else if constexpr (std::is_same_v<M, Vec3>)
        return "[" + FormatNumber(v.x) + ", " + FormatNumber(v.y) + ", " + FormatNumber(v.z) + "]";
    else
        return FormatNumber(double(v));
}
template <class M> bool InRange(const M& v, Range r) {
    auto in = [r](double x) { return x >= r.min && x <= r.max; };
    if constexpr (std::is_same_v<M, Vec2>)
        return in(v.x) && in(v.y);
    else if constexpr (std::is_same_v<M, Vec3>)
        return in(v.x) && in(v.y) && in(v.z);
    else
        return in(double(v));
}

// A scene-file template: a named object description that can be built many times.
struct TemplateLibrary {
    std::string file;
    Json templates = Json::object();
};
// Shares ownership of its library, so it can still be built after the load that produced it has
// ended.
struct Template {
    std::string name;
    std::shared_ptr<const TemplateLibrary> library;
    // A default-made template has no library and reads as false before the name is looked up.
    explicit operator bool() const { return library && library->templates.contains(name); }
};

// The unused second parameter gives partial specializations a place for enable_if conditions.
template <class T, class = void> struct FieldCodec;

// Knows every component's and record's settings and public operations by name.
class Registry {
  public:
    static Registry& Instance();

    template <class T> class Builder {
      public:
        Builder(TypeInfo& info) : info_(info) {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info_.defaultOf = [](const FieldInfo& f) {
                    T owner{};
                    return f.write(&owner);
                };
        }
        template <class M> Builder& Field(std::string name, M T::*member) {
            FieldInfo f;
            f.name = std::move(name);
            f.type = typeid(M);
            if constexpr (IsVector<M>::value) f.element = typeid(typename M::value_type);
            f.read = [member](void* o, const Json& v, LoadContext& ctx, const std::string& p) {
                FieldCodec<M>::Read(static_cast<T*>(o)->*member, v, ctx, p);
            };
            f.write = [member](const void* o) {
                return FieldCodec<M>::Write(static_cast<const T*>(o)->*member);
            };
            Replace(info_.fields, std::move(f));
            return *this;
        }
        // A number setting, or a vector setting by its components, refused outside its sensible
        // values: the setting keeps its default, with a warning.
        template <class M> Builder& Field(std::string name, M T::*member, Range range) {
            static_assert(std::is_arithmetic_v<M> || std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3>,
                          "ranges are for number and vector settings");
            Field(name, member);
            FieldInfo& f = *FindIn(name);
            f.hasRange = true, f.min = range.min, f.max = range.max;
            f.read = [member, range](void* o, const Json& v, LoadContext& ctx, const std::string& p) {
                M value{};
                FieldCodec<M>::Read(value, v, ctx, p);
                M& setting = static_cast<T*>(o)->*member;
                if (InRange(value, range)) {
                    setting = value;
                    return;
                }
                bool scalar = std::is_arithmetic_v<M>;
                ctx.Warn(p, std::string(scalar ? "expected a value" : "expected values") + " from " +
                                FormatNumber(range.min) + " to " + FormatNumber(range.max) + ", found " +
                                (scalar ? JsonKind(v) : DescribeSetting(value)) + "; it keeps its default " +
                                DescribeSetting(setting));
            };
            return *this;
        }
        // Two number settings in order, `low` not above `high` (below it when `strict`): settings
        // that cross both keep their defaults, with a warning.
        Builder& Ordered(const std::string& low, const std::string& high, bool strict = false) {
            static_assert(std::is_default_constructible_v<T>, "the defaults come from a new owner");
            const FieldInfo* lo = FindIn(low);
            const FieldInfo* hi = FindIn(high);
            if (!lo || !hi) throw std::logic_error("ordered settings are declared first");
            info_.checks.push_back([lo = *lo, hi = *hi, strict](void* o, LoadContext& ctx,
                                                                const std::string& p) {
                double a = lo.write(o).template get<double>(), b = hi.write(o).template get<double>();
                if (strict ? a < b : a <= b) return;
                T defaults{};
                Json da = lo.write(&defaults), db = hi.write(&defaults);
                ctx.Warn(p, lo.name + " " + FormatNumber(a) + (strict ? " is not below " : " lies above ") +
                                hi.name + " " + FormatNumber(b) + "; both keep their defaults " +
                                FormatNumber(da.template get<double>()) + " and " +
                                FormatNumber(db.template get<double>()));
                lo.read(o, da, ctx, p + "/" + lo.name);
                hi.read(o, db, ctx, p + "/" + hi.name);
            });
            return *this;
        }
        // A check across settings that puts them right itself and says what it changed, or nothing.
        Builder& Repair(std::function<std::string(T&)> repair) {
            info_.checks.push_back([repair](void* o, LoadContext& ctx, const std::string& p) {
                if (std::string why = repair(*static_cast<T*>(o)); !why.empty()) ctx.Warn(p, why);
            });
            return *this;
        }
        // Static settings shared by every instance.
        template <class M> Builder& StaticField(std::string name, M* member) {
            FieldInfo f;
            f.name = std::move(name);
            f.read = [member](void*, const Json& v, LoadContext& ctx, const std::string& p) {
                FieldCodec<M>::Read(*member, v, ctx, p);
            };
            f.write = [member](const void*) { return FieldCodec<M>::Write(*member); };
            Replace(info_.fields, std::move(f));
            return *this;
        }
        template <class C, class R> Builder& Op(std::string name, R (C::*fn)()) {
            OperationInfo op;
            op.name = std::move(name);
            op.arity = 0;
            op.call = [fn](vt::Component& c, const Json*) { (static_cast<T&>(c).*fn)(); };
            Replace(info_.operations, std::move(op));
            return *this;
        }
        template <class C, class R, class A> Builder& Op(std::string name, R (C::*fn)(A)) {
            using Arg = std::remove_cvref_t<A>;
            OperationInfo op;
            op.name = name;
            op.arity = 1;
            op.call = [fn, name](vt::Component& c, const Json* arg) {
                Arg value{};
                if (arg && !arg->is_null()) value = DecodeArgument<Arg>(*arg, name);
                (static_cast<T&>(c).*fn)(value);
            };
            Replace(info_.operations, std::move(op));
            return *this;
        }
        // Inherits the settings and operations registered for a base class.
        template <class B> Builder& Base() {
            const TypeInfo* b = Registry::Instance().FindByType(typeid(B));
            if (!b) throw std::logic_error("base type registered after its derived type");
            for (const auto& f : b->fields)
                Replace(info_.fields, FieldInfo(f));
            for (const auto& o : b->operations)
                Replace(info_.operations, OperationInfo(o));
            for (const auto& c : b->checks)
                info_.checks.push_back(c);
            return *this;
        }

      private:
        template <class X> struct IsVector : std::false_type {};
        template <class X, class A> struct IsVector<std::vector<X, A>> : std::true_type {};
        FieldInfo* FindIn(const std::string& name) {
            for (auto& f : info_.fields)
                if (f.name == name) return &f;
            return nullptr;
        }
        template <class X> static void Replace(std::vector<X>& list, X item) {
            for (auto& x : list)
                if (x.name == item.name) {
                    x = std::move(item);
                    return;
                }
            list.push_back(std::move(item));
        }
        TypeInfo& info_;
    };

    // Within Registry this method's name hides the class Component, which is why the class is
    // written vt::Component here.
    template <class T> Builder<T> Component(std::string name) {
        TypeInfo& info = Add(std::move(name), typeid(T));
        // A type that is abstract or has no default constructor is still registered, and can serve
        // as a base, but it gets no create function and cannot be named as a component in a scene
        // file.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<vt::Component>(new T()); };
        return Builder<T>(info);
    }
    // A plain settings struct used inside components (lists of records, for example).
    template <class T> Builder<T> Record(std::string name) {
        return Builder<T>(Add(std::move(name), typeid(T)));
    }
    // The pairs are searched in the order given, so if two names share a value, the first is the
    // one written out.
    template <class E> void Enum(std::vector<std::pair<std::string, int>> names) {
        enums_[typeid(E)] = std::move(names);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* FindByType(std::type_index t) const;
    const std::string& NameOf(const vt::Component& c) const;
    const OperationInfo* FindOperation(std::string_view type, std::string_view op) const;
    std::unique_ptr<vt::Component> Create(std::string_view name) const;
    std::vector<std::string> ComponentNames() const;
    // Every registered component and record, in the order of registration.
    std::vector<const TypeInfo*> Types() const;
    const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index t) const;

    template <class A> static A DecodeArgument(const Json& v, const std::string& op);

  private:
    TypeInfo& Add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // std::less<> allows lookups by string_view without building a std::string.
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
};

// ---- Codecs ----

[[noreturn]] void CodecFail(LoadContext& ctx, const std::string& pointer, const std::string& expected,
                            const Json& v);

template <> struct FieldCodec<bool> {
    static void Read(bool& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (!v.is_boolean()) CodecFail(ctx, p, "true or false", v);
        out = v.get<bool>();
    }
    static Json Write(bool v) { return v; }
};

template <class N>
struct FieldCodec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static void Read(N& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (!v.is_number()) CodecFail(ctx, p, "a number", v);
        using Limits = std::numeric_limits<N>;
        if constexpr (std::is_integral_v<N>) {
            // Compared as doubles before any conversion: out-of-range conversions are undefined.
            double d = v.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d)) CodecFail(ctx, p, "a whole number", v);
            if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(Limits::max())
                                       : (d < double(Limits::min()) || d > double(Limits::max())))
                CodecFail(ctx, p,
                          "a whole number from " + std::to_string(Limits::min()) + " to " +
                              std::to_string(Limits::max()),
                          v);
            out = v.is_number_unsigned()  ? static_cast<N>(v.get<uint64_t>())
                  : v.is_number_integer() ? static_cast<N>(v.get<int64_t>())
                                          : static_cast<N>(d);
        } else {
            double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > double(Limits::max()))
                CodecFail(ctx, p, "a finite number within the range of a float", v);
            out = static_cast<N>(d);
        }
    }
    static Json Write(N v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (!v.is_string()) CodecFail(ctx, p, "a string", v);
        out = v.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

// Fills n floats starting at `out`. The codecs below pass the address of a first member, so the
// members must lie next to each other in the order of the list.
void ReadFloats(float* out, int n, const Json& v, LoadContext& ctx, const std::string& p, const char* what);

template <> struct FieldCodec<Vec2> {
    static void Read(Vec2& o, const Json& v, LoadContext& ctx, const std::string& p) {
        ReadFloats(&o.x, 2, v, ctx, p, "[x, y]");
    }
    static Json Write(Vec2 v) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vec3> {
    static void Read(Vec3& o, const Json& v, LoadContext& ctx, const std::string& p) {
        ReadFloats(&o.x, 3, v, ctx, p, "[x, y, z]");
    }
    static Json Write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Color> {
    static void Read(Color& o, const Json& v, LoadContext& ctx, const std::string& p);
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quat> {
    // The angles are read into a temporary because the member holds a quaternion. Write converts
    // back and reuses the Vec3 codec, so its output has the shape Read expects.
    static void Read(Quat& o, const Json& v, LoadContext& ctx, const std::string& p) {
        Vec3 e;
        ReadFloats(&e.x, 3, v, ctx, p, "Euler angles [pitch, yaw, roll]");
        o = Quat::Euler(e);
    }
    static Json Write(Quat q) { return FieldCodec<Vec3>::Write(q.EulerAngles()); }
};
template <> struct FieldCodec<Rect> {
    static void Read(Rect& o, const Json& v, LoadContext& ctx, const std::string& p) {
        ReadFloats(&o.x, 4, v, ctx, p, "[x, y, width, height]");
    }
    static Json Write(Rect r) { return Json::array({r.x, r.y, r.width, r.height}); }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const Json& v, LoadContext& ctx, const std::string& p) {
        const auto* names = Registry::Instance().EnumNames(typeid(E));
        if (v.is_number_integer()) {
            // A number must be one of the enum's values when it has names.
            int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX
                                                                                          : v.get<int64_t>();
            bool known =
                !names && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
            if (names)
                for (const auto& [name, value] : *names)
                    known = known || n == value;
            if (known) {
                out = static_cast<E>(n);
                return;
            }
        }
        if (v.is_string() && names) {
            for (const auto& [n, value] : *names)
                if (n == v.get<std::string>()) {
                    out = static_cast<E>(value);
                    return;
                }
        }
        std::string expected = "a whole number";
        if (names) {
            expected = "one of";
            for (const auto& [n, value] : *names)
                expected += " \"" + n + "\"";
        }
        CodecFail(ctx, p, expected, v);
    }
    static Json Write(E v) {
        if (const auto* names = Registry::Instance().EnumNames(typeid(E)))
            for (const auto& [n, value] : *names)
                if (value == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (!v.is_array()) CodecFail(ctx, p, "a list", v);
        out.clear();
        // Sized once, before the first element is read. Reference elements pass their own address
        // to DeferRef, and growing the list afterwards could move them and leave those addresses
        // dangling.
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            FieldCodec<T>::Read(out[i], v[i], ctx, p + "/" + std::to_string(i));
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v)
            a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
};

template <> struct FieldCodec<Ref<SceneObject>> {
    static void Read(Ref<SceneObject>& out, const Json& v, LoadContext& ctx, const std::string& p);
    static Json Write(const Ref<SceneObject>& r);
};

std::string ObjectPathOf(const SceneObject* o);
SceneObject* ObjectOf(const Component* c);

// A reference to a component: the path of its object; the first component of the type there.
template <class T> struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(Ref<T>& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) CodecFail(ctx, p, "an object path string or null", v);
        Ref<T>* target = &out;
        LoadContext* c = &ctx;
        // Runs after Read has returned, so the pointer text is captured by copy. The context and
        // the target are captured by address and must both still exist then.
        ctx.DeferRef(v.get<std::string>(), p, [target, c, p](SceneObject* o) {
            T* comp = o->GetComponent<T>();
            if (!comp) c->Fail(p, "object '" + ObjectPathOf(o) + "' has no component of the required type");
            *target = comp;
        });
    }
    // A reference whose target has been destroyed reads as none and is written as null.
    static Json Write(const Ref<T>& r) { return r ? Json(ObjectPathOf(ObjectOf(r.get()))) : Json(); }
};

template <> struct FieldCodec<Template> {
    static void Read(Template& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) {
            out = {};
            return;
        }
        if (!v.is_string()) CodecFail(ctx, p, "a template name", v);
        out = ctx.FindTemplate(v.get<std::string>(), p);
    }
    // Only the name is written. The library comes from whichever context reads it back.
    static Json Write(const Template& t) { return t.name.empty() ? Json() : Json(t.name); }
};

// Anything else must be a registered record.
template <class T, class> struct FieldCodec {
    static void Read(T& out, const Json& v, LoadContext& ctx, const std::string& p) {
        const TypeInfo* info = Registry::Instance().FindByType(typeid(T));
        if (!info) ctx.Fail(p, "this setting's type is not registered");
        if (!v.is_object()) CodecFail(ctx, p, "an object with the settings of " + info->name, v);
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = info->FindField(it.key());
            if (!f) ctx.Fail(p + "/" + it.key(), info->name + " has no setting '" + it.key() + "'");
            f->read(&out, it.value(), ctx, p + "/" + it.key());
        }
        CheckSettings(*info, &out, ctx, p);
    }
    static Json Write(const T& value) {
        Json o = Json::object();
        if (const TypeInfo* info = Registry::Instance().FindByType(typeid(T)))
            for (const auto& f : info->fields)
                o[f.name] = f.write(&value);
        return o;
    }
};

// Operation arguments from wiring or the command line: lenient about numbers and booleans.
template <class A> A Registry::DecodeArgument(const Json& v, const std::string& op) {
    // Operations that take several shapes of argument (overloads) decode it themselves.
    if constexpr (std::is_same_v<A, Json>) {
        return v;
    } else if constexpr (std::is_same_v<A, bool>) {
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number()) return v.get<double>() != 0;
    } else if constexpr (std::is_arithmetic_v<A>) {
        // Out-of-range conversions are undefined: checked as doubles first.
        if (v.is_number() && std::isfinite(v.get<double>()) &&
            v.get<double>() >= double(std::numeric_limits<A>::lowest()) &&
            v.get<double>() <= double(std::numeric_limits<A>::max()))
            return static_cast<A>(v.get<double>());
        if (v.is_boolean()) return static_cast<A>(v.get<bool>());
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (v.is_string()) return v.get<std::string>();
    } else if constexpr (std::is_enum_v<A>) {
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max())
            return static_cast<A>(v.get<int>());
        if (v.is_string())
            if (const auto* names = Instance().EnumNames(typeid(A)))
                for (const auto& [n, value] : *names)
                    if (n == v.get<std::string>()) return static_cast<A>(value);
    }
    throw SceneError("operation '" + op + "' cannot take the argument " + JsonKind(v));
}

} // namespace vt
