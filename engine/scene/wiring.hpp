#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/registry.hpp"

namespace vt {

// A control's notification: operations wired in scene data plus listeners added in code,
// called in that order, synchronously.
class Notification {
  public:
    struct Wire {
        Ref<SceneObject> target;
        std::string component;
        std::string operation;
        Json arg; // null: pass the notification's own value
        bool hasArg = false;
    };
    using Listener = std::function<void(const Json& value)>;

    std::vector<Wire> wires;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(const Json& value = Json()) const;

    // One level of re-entry is legitimate (a toggle group switches its own default toggle back
    // on inside its notification); deeper is a loop in the wiring.
    static constexpr int kMaxReentry = 2;

  private:
    std::vector<Listener> listeners_;
    mutable int depth_ = 0;
};

template <> struct FieldCodec<Notification> {
    static void Read(Notification& out, const Json& v, LoadContext& ctx, const std::string& p);
    static Json Write(const Notification& n);
};

// The first component registered as `type` on `object`.
Component* FindComponentByName(const SceneObject& object, std::string_view type);

} // namespace vt
