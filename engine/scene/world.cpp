#include "engine/scene/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/scene/registry.hpp"

namespace vt {
namespace {
World* current = nullptr;
// Tolerance for rounding in the summed frame times: something due at 1.0 already runs when the
// clock reads 0.9999995.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

World::World() : previous_(current) {
    current = this;
    qualityLevels = {{"Low", 0, 0.75f, 0}, {"Medium", 2, 1.0f, 1024}, {"High", 4, 1.0f, 2048}};
}

World::~World() {
    // Tear down without lifecycle calls beyond disable/destroy, children after parents' flags.
    std::vector<SceneObject*> roots;
    // The roots are gathered first because hooks run by Destroy may create objects and so change
    // objects_.
    for (auto& o : objects_)
        if (!o->parent_ && !o->IsDestroyed()) roots.push_back(o.get());
    for (auto* r : roots)
        Destroy(r);
    // Other holders may share the routine state, so the handle is cleared and the state marked
    // finished as well as dropped from the list.
    for (auto& s : routines_)
        if (s->handle) {
            s->handle.destroy();
            s->handle = {};
            s->finished = true;
        }
    routines_.clear();
    // Restored last, so hooks run during teardown still reach this world through Current().
    if (current == this) current = previous_;
}

size_t World::NewTypeSlot() {
    static size_t next = 0;
    return next++;
}

// A world must exist; ask HasCurrent() first when that is not certain.
World& World::Current() {
    return *current;
}
bool World::HasCurrent() {
    return current != nullptr;
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    // Uses new directly because std::make_unique cannot reach the private constructor.
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name))));
    SceneObject* o = objects_.back().get();
    // During a build with a scene id set, the object belongs to the scene being built, otherwise
    // to the active one. Giving it a parent then replaces this with the parent's scene id.
    o->sceneId_ = buildDepth_ > 0 && buildSceneId_ ? buildSceneId_ : activeSceneId_;
    if (parent) o->SetParent(parent, false);
    return o;
}

void World::OnComponentAdded(Component* c) {
    components_.push_back(c);
    if (buildDepth_ > 0) {
        building_.push_back(c);
        return;
    }
    RefreshComponent(c);
}

// Builds nest by counting, and only the outermost EndBuild releases the queued components.
void World::BeginBuild() {
    ++buildDepth_;
}

void World::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    buildSceneId_ = 0;
    // Settings are in place now: create and enable in the order the components were added.
    std::vector<Component*> built;
    // Swapped out so that a hook which starts another build fills a fresh queue instead of
    // changing the list being walked.
    built.swap(building_);
    for (Component* c : built)
        if (!c->IsDestroyed()) RefreshComponent(c);
}

// Ends a build without running hooks for the queued components. Inside an outer build it only
// lowers the count, and the queue stays until the outer one ends.
void World::AbandonBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    buildSceneId_ = 0;
    building_.clear();
}

void World::RefreshActivity(SceneObject* root) {
    std::vector<SceneObject*> all;
    // The hierarchy is collected up front, since hooks may reparent or destroy objects while it is
    // walked.
    root->CollectHierarchy(all);
    for (SceneObject* o : all) {
        // Index loop: a hook may add components to the object it runs on.
        for (size_t i = 0; i < o->components_.size(); ++i)
            RefreshComponent(o->components_[i].get());
    }
}

void World::RefreshComponent(Component* c) {
    if (c->IsDestroyed()) return;
    if (buildDepth_ > 0 && std::find(building_.begin(), building_.end(), c) != building_.end()) return;
    bool objectActive = c->object_->activeInHierarchy();
    if (!objectActive) StopRoutinesOf(c);
    if (objectActive && !c->created_) {
        c->created_ = true;
        c->OnCreate();
        if (c->IsDestroyed()) return;
        objectActive = c->object_->activeInHierarchy();
    }
    bool shouldLive = objectActive && c->enabled_ && c->created_;
    if (shouldLive != c->live_) StructureChanged();
    if (shouldLive && !c->live_) {
        c->live_ = true;
        c->OnEnable();
        if (!c->started_ && std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end())
            pendingStart_.push_back(c);
    } else if (!shouldLive && c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
}

void World::Destroy(Component* c) {
    if (!c || c->IsDestroyed()) return;
    StructureChanged();
    if (c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
    StopRoutinesOf(c);
    CancelCalls(c, {});
    if (c->created_) c->OnDestroy();
    c->MarkDestroyed();
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
    auto ps = std::find(pendingStart_.begin(), pendingStart_.end(), c);
    if (ps != pendingStart_.end()) pendingStart_.erase(ps);
    // Again once marked and unlisted: lookups cached during its hooks must not keep it.
    StructureChanged();
    garbage_ = true;
}

void World::Destroy(SceneObject* o) {
    if (!o || o->IsDestroyed()) return;
    StructureChanged();
    std::vector<SceneObject*> all;
    o->CollectHierarchy(all);
    for (SceneObject* x : all)
        for (size_t i = 0; i < x->components_.size(); ++i)
            Destroy(x->components_[i].get());
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        o->parent_ = nullptr;
        o->TransformChanged();
    }
    for (SceneObject* x : all)
        x->MarkDestroyed();
    // Again once marked: lookups cached during the hooks above must not keep the objects.
    StructureChanged();
    garbage_ = true;
}

// Releases what Destroy marked. Step calls it last, after its loops over components have ended.
void World::CollectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    for (auto& o : objects_) {
        auto& cs = o->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->IsDestroyed(); }),
                 cs.end());
    }
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsDestroyed(); }),
        objects_.end());
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void World::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
}

// Roots may share a name, so when the rest of the path is not found under one, the next is tried.
// Unlike the tag searches, this also finds inactive objects.
SceneObject* World::FindByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->IsDestroyed() || o->parent_ || o->name != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (SceneObject* f = o->FindChild(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void World::RootObjects(std::vector<SceneObject*>& out, int sceneId) const {
    // A negative id stands for the active scene.
    if (sceneId < 0) sceneId = activeSceneId_;
    for (auto& o : objects_)
        if (!o->IsDestroyed() && !o->parent_ && o->sceneId_ == sceneId) out.push_back(o.get());
}

// ---- Frame loop ----

void World::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0) {
        Log::Warning("Frame time " + std::to_string(dt) + " is not a finite, non-negative number; using 0.");
        dt = 0;
    }
    // An unusable time scale pauses scaled time. With dt 0.02 and scale 0.5, deltaTime is 0.01
    // while unscaledDeltaTime stays 0.02.
    float scale = std::isfinite(time.timeScale) && time.timeScale >= 0 ? time.timeScale : 0.0f;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * scale;
    time.unscaledTime += dt;
    time.time += time.deltaTime;
    ++time.frameCount;

    StartPass();

    // Hooks may add or destroy components, so a copy is walked and each entry is checked again. A
    // component added during OnFrame is not started yet, so its first OnFrame comes in a later
    // Step, after its OnStart.
    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (!c->IsDestroyed() && c->live_ && c->started_) c->OnFrame();

    RoutinePass();

    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (!c->IsDestroyed() && c->live_ && c->started_) c->OnLateFrame();

    if (onDebugPassBegin) onDebugPassBegin();
    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (!c->IsDestroyed() && c->live_ && c->started_) c->OnDebugDraw();
    if (onDebugPassEnd) onDebugPassEnd();

    // The scene change waits until the component loops and end-of-frame routines are done, and the
    // objects it replaces are then released by the same Step's CollectGarbage.
    EndOfFramePass();
    ActivatePendingScene();
    CollectGarbage();
}

double World::SecondsUntilDue() const {
    if (pendingSceneIndex_ >= 0) return 0;
    for (Component* c : pendingStart_)
        if (!c->IsDestroyed() && !c->started_ && c->live_) return 0;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& s : routines_) {
        if (s->finished) continue;
        if (s->wait == WaitKind::Seconds)
            next = std::min(next, std::max(0.0, s->resumeAt - time.time));
        else if (s->wait != WaitKind::Routine &&
                 s->keepsAwake) // one that waits on a routine goes when that one does
            return 0;
    }
    for (const DelayedCall& d : calls_)
        next = std::min(next, std::max(0.0, d.due - time.time));
    return next;
}

void World::AdvanceClock(double unscaledSeconds) {
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds <= 0) return;
    float scale = std::isfinite(time.timeScale) && time.timeScale >= 0 ? time.timeScale : 0.0f;
    time.unscaledTime += unscaledSeconds;
    time.time += unscaledSeconds * double(scale);
}

void World::StartPass() {
    // Starts can enable more components; those start in this pass too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->IsDestroyed() || c->started_ || !c->live_) continue;
        c->started_ = true;
        c->OnStart();
    }
    // Components disabled before they started stay queued and get their OnStart once they are live
    // again.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->IsDestroyed() || c->started_; }),
                        pendingStart_.end());
}

void World::ScheduleRoutine(const std::shared_ptr<RoutineState>& s) {
    routines_.push_back(s);
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || !s->handle) return;
    // The old wait is cleared before resuming, because the routine sets its next one while it
    // runs.
    s->wait = WaitKind::None;
    s->operation = nullptr;
    s->awaited.reset();
    s->heldOperation.reset();
    s->running = true;
    s->handle.resume();
    s->running = false;
    // A stop requested while the routine was running takes effect here, once it has suspended,
    // since a coroutine must not be destroyed while it executes.
    if (s->handle.done() || s->stopRequested) {
        // Copied out first, as the promise is destroyed together with the coroutine frame.
        auto ex = s->handle.promise().exception;
        s->handle.destroy();
        s->handle = {};
        s->finished = true;
        if (ex) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Log::Error(std::string("Frame routine ended with an error: ") + e.what());
            } catch (...) {
                Log::Error("Frame routine ended with an unknown error.");
            }
        }
    }
}

void World::StopRoutinesOf(Component* owner) {
    for (auto& s : routines_)
        if (s->owner == owner && !s->finished) RoutineHandle(s).Stop();
}

void World::RoutinePass() {
    // The copy shares ownership of the states and fixes the set for this pass: routines scheduled
    // meanwhile wait for the next one.
    routineSnapshot_.assign(routines_.begin(), routines_.end());
    for (auto& s : routineSnapshot_) {
        if (s->finished) continue;
        bool due = false;
        switch (s->wait) {
        case WaitKind::NextFrame:
            // Strictly greater, so a wait begun in frame 7 resumes in frame 8 at the earliest.
            due = time.frameCount > s->waitFrame;
            break;
        case WaitKind::Seconds:
            // Seconds are counted in scaled time, so a time scale of 0 holds these waits. Even a
            // wait of 0 seconds lasts until the next frame.
            due = time.frameCount > s->waitFrame && time.time + kTimeEpsilon >= s->resumeAt;
            break;
        case WaitKind::Operation:
            due = !s->operation || s->operation->isDone;
            break;
        case WaitKind::Routine:
            // Waiting on a routine that was stopped ends too, instead of hanging for good.
            due = !s->awaited || s->awaited->finished || s->awaited->stopRequested;
            break;
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            break;
        }
        if (due) ResumeRoutine(s);
    }
    routineSnapshot_.clear();
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const auto& s) { return s->finished; }),
        routines_.end());

    // Due delayed calls, earliest first among those due. A call that schedules itself with no delay
    // would otherwise keep this pass from ending.
    inCallPass_ = true;
    for (size_t i = 0; i < calls_.size();) {
        // Calls scheduled from within this pass are held over, so an operation that reschedules
        // itself with no delay runs once per frame.
        if (calls_[i].due > time.time + kTimeEpsilon || calls_[i].fromCallPass) {
            ++i;
            continue;
        }
        // The entry is moved out and erased before the call, because the operation may itself
        // change calls_.
        Ref<Component> owner = calls_[i].owner;
        std::string op = std::move(calls_[i].operation);
        calls_.erase(calls_.begin() + static_cast<long>(i));
        Component* c = owner.get();
        // If the owner is gone or its object inactive, the call is dropped, not postponed.
        if (!c || !c->object_->activeInHierarchy()) continue;
        if (const OperationInfo* info = Registry::Instance().FindOperation(c->typeName(), op))
            info->Invoke(*c, nullptr);
        i = 0; // the call may have changed the list
    }
    inCallPass_ = false;
    for (DelayedCall& d : calls_)
        d.fromCallPass = false;
}

void World::EndOfFramePass() {
    routineSnapshot_.assign(routines_.begin(), routines_.end());
    // The snapshot visits each routine once, so one that waits for the end of frame again resumes
    // in the next frame.
    for (auto& s : routineSnapshot_)
        if (!s->finished && s->wait == WaitKind::EndOfFrame) ResumeRoutine(s);
    routineSnapshot_.clear();
}

// Checks the name and argument count now, so that a bad request is logged when it is made and not
// when it falls due.
void World::ScheduleCall(Component* owner, std::string_view operation, double seconds) {
    const std::string& type = owner->typeName();
    const OperationInfo* info = Registry::Instance().FindOperation(type, operation);
    if (!info) {
        Log::Error("Delayed call: '" + (type.empty() ? std::string("component") : type) +
                   "' has no operation '" + std::string(operation) + "'.");
        return;
    }
    if (info->arity != 0) {
        Log::Error("Delayed call: operation '" + std::string(operation) + "' of '" + type +
                   "' takes an argument.");
        return;
    }
    // Written as a negation so that NaN becomes 0 along with negative delays.
    if (!(seconds > 0)) seconds = 0;
    calls_.push_back(
        {Ref<Component>(owner), std::string(operation), time.time + seconds, time.frameCount, inCallPass_});
}

void World::CancelCalls(Component* owner, std::string_view operation) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [&](const DelayedCall& d) {
                                    return d.owner.get() == owner &&
                                           (operation.empty() || d.operation == operation);
                                }),
                 calls_.end());
}

bool World::HasCall(const Component* owner, std::string_view operation) const {
    for (auto& d : calls_)
        if (d.owner.get() == owner && (operation.empty() || d.operation == operation)) return true;
    return false;
}

// Asks for an active object and an enabled component, but not for live_ or started_, so gizmos can
// be drawn before the first Step.
void World::RunGizmoPass() {
    Gizmo::BeginPass();
    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (!c->IsDestroyed() && c->object_->activeInHierarchy() && c->enabled_) c->OnGizmos();
}

void World::Quit() {
    if (quitDone_) return;
    // Set before the hooks, so an OnQuit that calls Quit again returns at once.
    quitDone_ = true;
    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (!c->IsDestroyed() && c->live_) c->OnQuit();
}

// ---- Quality ----

void World::SetQualityLevel(int level, bool) {
    if (level < 0 || level >= static_cast<int>(qualityLevels.size())) {
        Log::Warning("Quality level " + std::to_string(level) + " does not exist; keeping " +
                     std::to_string(qualityLevel_) + ".");
        return;
    }
    qualityLevel_ = level;
}

// ---- Scenes ----

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    // Only records the request; the loading itself happens inside ActivatePendingScene at the end
    // of a Step. A bad index returns an operation that is already done and failed.
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " does not exist (" +
                   std::to_string(buildScenes.size()) + " scenes in the build).");
        op->isDone = true;
        op->failed = true;
        return op;
    }
    // A newer request replaces the waiting one, which is finished as failed so that routines
    // waiting on it resume.
    if (pendingOp_ && !pendingOp_->isDone) {
        pendingOp_->isDone = true;
        pendingOp_->failed = true;
    }
    pendingSceneIndex_ = buildIndex;
    pendingOp_ = op;
    return op;
}

void World::ActivatePendingScene() {
    if (pendingSceneIndex_ < 0 || !pendingOp_) return;
    // Held at 0.9 and tried again each Step until activation is allowed.
    if (!pendingOp_->allowSceneActivation) {
        pendingOp_->progress = 0.9f;
        return;
    }
    int index = pendingSceneIndex_;
    auto op = pendingOp_;
    // Cleared before loading, so a scene requested by a hook during the load is kept for a later
    // Step.
    pendingSceneIndex_ = -1;
    pendingOp_.reset();
    op->failed = !LoadScene(index);
    op->progress = 1;
    op->isDone = true;
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " does not exist.");
        return false;
    }
    int previousIndex = activeSceneIndex_;
    activeSceneIndex_ = buildIndex;
    if (!LoadSceneFile(buildScenes[static_cast<size_t>(buildIndex)].path)) {
        activeSceneIndex_ = previousIndex;
        return false;
    }
    // A scene starts at normal speed: one that sped time up has no say over the next.
    time.timeScale = 1;
    return true;
}

void World::ReplaceScenes(int newSceneId) {
    // Only roots are collected, since Destroy takes their descendants along.
    std::vector<SceneObject*> old;
    for (auto& o : objects_)
        if (!o->IsDestroyed() && !o->parent_ && o->sceneId_ != newSceneId) old.push_back(o.get());
    for (SceneObject* o : old)
        Destroy(o);
    activeSceneId_ = newSceneId;
}

} // namespace vt
