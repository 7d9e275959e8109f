#include "engine/scene/component.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/world.hpp"

namespace vt {

Component::~Component() = default;

World& Component::world() const {
    return object_->world();
}

const std::string& Component::typeName() const {
    return Registry::Instance().NameOf(*this);
}

// Before attachment object_ is null and only the flag is stored. The scene builder uses this to
// apply "enabled" ahead of AddComponent.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && !IsDestroyed()) world().RefreshComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    if (IsDestroyed() || !object_->activeInHierarchy()) {
        Log::Error("Cannot start a frame routine on '" + object_->name + "': the object is inactive.");
        h.destroy();
        return {};
    }
    auto s = std::allocate_shared<RoutineState>(RoutinePoolAllocator<RoutineState>());
    s->handle = h;
    s->owner = this;
    h.promise().state = s.get();
    World& w = world();
    w.ScheduleRoutine(s);
    w.ResumeRoutine(s);
    return RoutineHandle(s);
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllRoutines() {
    world().StopRoutinesOf(this);
}

void Component::CallLater(std::string_view operation, double seconds) {
    world().ScheduleCall(this, operation, seconds);
}

void Component::CancelCallLater(std::string_view operation) {
    world().CancelCalls(this, operation);
}

bool Component::IsCallPending(std::string_view operation) const {
    return world().HasCall(this, operation);
}

} // namespace vt
