#include "engine/scene/wiring.hpp"

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

// Compares the registered name exactly, so a derived type does not match its base's name.
Component* FindComponentByName(const SceneObject& object, std::string_view type) {
    for (const auto& c : object.components())
        if (!c->IsDestroyed() && c->typeName() == type) return c.get();
    return nullptr;
}

void Notification::Invoke(const Json& value) const {
    if (depth_ > kMaxReentry) {
        std::string names;
        for (const Wire& w : wires)
            names += (names.empty() ? "" : ", ") + w.component + "." + w.operation;
        Log::Warning("A notification re-entered itself " + std::to_string(depth_) + " times" +
                     (names.empty() ? std::string() : " (wired to " + names + ")") +
                     "; the wiring loops, so it is stopped here.");
        return;
    }
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } guard(depth_);
    // Copies: a handler may rewire the control it was called from.
    auto wiresNow = wires;
    for (const Wire& w : wiresNow) {
        SceneObject* o = w.target.get();
        if (!o) continue;
        Component* c = FindComponentByName(*o, w.component);
        if (!c) {
            Log::Error("Wired operation " + w.component + "." + w.operation + ": '" + o->name + "' has no " +
                       w.component + ".");
            continue;
        }
        const OperationInfo* op = Registry::Instance().FindOperation(w.component, w.operation);
        if (!op) continue; // checked at load
        op->Invoke(*c, w.hasArg ? &w.arg : &value);
    }
    auto listenersNow = listeners_;
    for (const auto& l : listenersNow)
        l(value);
}

void FieldCodec<Notification>::Read(Notification& out, const Json& v, LoadContext& ctx,
                                    const std::string& p) {
    if (!v.is_array()) CodecFail(ctx, p, "a list of {target, component, operation, arg}", v);
    out.wires.clear();
    out.wires.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        std::string ep = p + "/" + std::to_string(i);
        if (!e.is_object()) CodecFail(ctx, ep, "{target, component, operation, arg}", e);
        for (const char* key : {"target", "component", "operation"})
            if (!e.contains(key) || !e[key].is_string())
                ctx.Fail(ep + "/" + key, std::string("missing string '") + key + "'");
        Notification::Wire& w = out.wires[i];
        w.component = e["component"].get<std::string>();
        w.operation = e["operation"].get<std::string>();
        const TypeInfo* type = Registry::Instance().Find(w.component);
        if (!type || !type->create)
            ctx.Fail(ep + "/component", "unknown component type '" + Excerpt(w.component, 40) + "'");
        const OperationInfo* op = type->FindOperation(w.operation);
        if (!op)
            ctx.Fail(ep + "/operation", w.component + " has no operation '" + Excerpt(w.operation, 40) + "'");
        if (e.contains("arg")) {
            w.arg = e["arg"];
            w.hasArg = true;
        }
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
                it.key() != "arg")
                ctx.Fail(ep + "/" + Excerpt(it.key(), 40), "unknown key '" + Excerpt(it.key(), 40) + "'");
        FieldCodec<Ref<SceneObject>>::Read(w.target, e["target"], ctx, ep + "/target");
        std::string comp = w.component;
        LoadContext* c = &ctx;
        Ref<SceneObject>* target = &w.target;
        // Checked once the target exists.
        ctx.DeferRef(e["target"].get<std::string>(), ep + "/target", [c, comp, target, ep](SceneObject* o) {
            (void)target;
            if (!FindComponentByName(*o, comp))
                c->Fail(ep + "/target", "object '" + o->Path() + "' has no " + comp);
        });
    }
}

Json FieldCodec<Notification>::Write(const Notification& n) {
    Json a = Json::array();
    for (const auto& w : n.wires) {
        Json e = {{"target", w.target ? Json(w.target->Path()) : Json()},
                  {"component", w.component},
                  {"operation", w.operation}};
        if (w.hasArg) e["arg"] = w.arg;
        a.push_back(e);
    }
    return a;
}

} // namespace vt
