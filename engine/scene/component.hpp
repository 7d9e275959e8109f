#pragma once
#include <string>
#include <string_view>

#include "engine/core/ref.hpp"
#include "engine/scene/routine.hpp"

namespace vt {

class SceneObject;
class World;

// Behaviour attached to a scene object. The world calls the lifecycle points below.
class Component : public Object {
  public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    World& world() const;
    // Registered type name, or empty for components unknown to the registry.
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool isActiveAndEnabled() const { return live_; }

    // Lifecycle, in the order the world calls them.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDebugDraw() {}
    virtual void OnGizmos() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}
    // Editing hooks: after a designer edits settings, and when the component is added or reset.
    virtual void OnSettingsEdited() {}
    virtual void OnAddedOrReset() {}

    // Runs the routine's first step now, then once per frame or after its waits.
    RoutineHandle StartRoutine(Routine routine);
    static void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    // Calls the registered operation `operation` of this component after `seconds` of game time.
    void CallLater(std::string_view operation, double seconds);
    void CancelCallLater(std::string_view operation = {});
    bool IsCallPending(std::string_view operation = {}) const;

    template <class T> T* GetComponent() const;

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
};

} // namespace vt
