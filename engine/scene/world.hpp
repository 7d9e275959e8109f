#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/input.hpp"
#include "engine/scene/routine.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/event_system.hpp"

namespace vt {

struct Template;

struct TimeState {
    float deltaTime = 0;         // last frame, scaled
    float unscaledDeltaTime = 0; // last frame, unscaled
    double time = 0;             // scaled seconds since start
    double unscaledTime = 0;
    float timeScale = 1;
    long long frameCount = 0;
};

struct SceneInfo {
    std::string name;
    std::string path;
};

struct QualityLevelInfo {
    std::string name;
    int msaaSamples;
    float renderScale;
    int shadowResolution = 2048; // texels a side of the key light's shadow map; 0: no shadow
};

// Owns every scene object and runs the frame loop. One world is current at a time; static
// helpers (time, scenes, quit) read the current one.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    static World& Current();
    static bool HasCurrent();

    // Counts changes of structure: objects created, destroyed, re-parented or (de)activated,
    // components added, destroyed, enabled or disabled. Caches of lookups compare it.
    uint64_t structureVersion() const { return structureVersion_; }
    void StructureChanged() { ++structureVersion_; }

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    template <class T> T* FindFirst() const;
    template <class T> void FindAll(std::vector<T*>& out) const;
    // Calls `f` for every component of type T on an active object; allocates nothing.
    template <class T, class F> void ForEach(F&& f) const {
        const auto& all = ComponentsOf<T>();
        // By index: `f` may change the structure, which rebuilds the list for the next search.
        for (size_t i = 0; i < all.size(); ++i)
            if (!all[i].first->IsDestroyed() && all[i].first->object().activeInHierarchy()) f(all[i].second);
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    // Finds an object by slash-separated path from a root, e.g. "Rig/Cameras/Main".
    SceneObject* FindByPath(std::string_view path) const;
    void RootObjects(std::vector<SceneObject*>& out, int sceneId = -1) const;

    // Templates: builds a copy of `tmpl` under `parent` at a world pose. Components are created
    // and enabled now, and start before the next frame, after the caller's remaining steps.
    SceneObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);

    // Frame loop.
    void Step(float unscaledDeltaTime);
    void RunGizmoPass();
    void Quit(); // runs the quit hooks once
    // Game seconds until a routine or delayed call is due: 0 when something runs in the next
    // frame (a routine waiting a frame, the end of one or an operation, a component still to
    // start, a scene to activate), infinity when nothing waits. A host at rest sleeps that long.
    double SecondsUntilDue() const;
    // The clocks move on by `unscaledSeconds` that passed at rest, with no frame: what waits on
    // the game clock comes due as if the frames had run.
    void AdvanceClock(double unscaledSeconds);
    TimeState time;
    bool isPlaying() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }

    // Scenes.
    std::vector<SceneInfo> buildScenes;
    int activeSceneIndex() const { return activeSceneIndex_; }
    void SetActiveSceneIndex(int index) { activeSceneIndex_ = index; }
    int activeSceneId() const { return activeSceneId_; }
    // Loads the scene at `buildIndex` when ready (end of this frame), replacing every loaded scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads synchronously; returns false (and logs why) on failure, keeping what was loaded.
    bool LoadScene(int buildIndex);
    bool LoadSceneFile(const std::string& path);

    // Quality.
    std::vector<QualityLevelInfo> qualityLevels;
    int qualityLevel() const { return qualityLevel_; }
    void SetQualityLevel(int level, bool applyExpensiveChanges = true);

    // Quit requests.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Input input;
    EventSystem eventSystem;

    // Screen in pixels; the viewer keeps it current.
    int screenWidth = 1280;
    int screenHeight = 720;
    // Pixels per point of the device (a browser's CSS pixel): layouts keep their size in points.
    float pixelRatio = 1;

    // Hooks around the debug-drawing pass, for the immediate-mode drawing layer.
    std::function<void()> onDebugPassBegin;
    std::function<void()> onDebugPassEnd;

    // Builds renderable children for a model file; set by the viewer. Returns false with a
    // reason when the file cannot be used.
    using ModelLoader = std::function<bool(SceneObject& into, const std::string& path, std::string& error)>;
    ModelLoader modelLoader;
    // Turns a file that is not a scene file itself (a product file) into the scene document it
    // describes, in place; leaves scene files as they are. Set by the viewer. Returns false with
    // a reason when the file cannot be used.
    using DocumentExpander =
        std::function<bool(nlohmann::json& doc, const std::string& path, std::string& error)>;
    DocumentExpander documentExpander;

    // Internal to components and routines.
    void ScheduleRoutine(const std::shared_ptr<RoutineState>& s);
    void StopRoutinesOf(Component* owner);
    void ScheduleCall(Component* owner, std::string_view operation, double seconds);
    void CancelCalls(Component* owner, std::string_view operation);
    bool HasCall(const Component* owner, std::string_view operation) const;
    void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
    void OnComponentAdded(Component* c);
    void RefreshActivity(SceneObject* root);
    void RefreshComponent(Component* c);
    // While a build is open, new components wait for their settings before they are created.
    void BeginBuild();
    void EndBuild();
    void AbandonBuild();
    int CreateSceneId() { return ++lastSceneId_; }
    // Destroys every root object outside `newSceneId` and makes it the active scene.
    void ReplaceScenes(int newSceneId);
    void SetBuildSceneId(int id) { buildSceneId_ = id; }

  private:
    // The components of one type, in the order they were added, found again after a change of
    // structure: searches by type run every frame (colliders under the pointer, cameras).
    struct TypeListBase {
        virtual ~TypeListBase() = default;
        uint64_t at = 0;
    };
    template <class T> struct TypeList : TypeListBase { std::vector<std::pair<Component*, T*>> items; };
    static size_t NewTypeSlot();
    template <class T> const std::vector<std::pair<Component*, T*>>& ComponentsOf() const;
    mutable std::vector<std::unique_ptr<TypeListBase>> typeLists_;

    uint64_t structureVersion_ = 1;
    struct DelayedCall {
        Ref<Component> owner;
        std::string operation;
        double due;
        long long frame;
        bool fromCallPass = false; // scheduled by a delayed call: runs in a later frame at the earliest
    };
    void StartPass();
    void RoutinePass();
    void EndOfFramePass();
    void CollectGarbage();
    void ActivatePendingScene();

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> snapshot_;
    std::vector<Component*> pendingStart_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::shared_ptr<RoutineState>> routineSnapshot_;
    std::vector<DelayedCall> calls_;
    bool inCallPass_ = false;
    std::vector<Component*> building_;
    int buildDepth_ = 0;
    int buildSceneId_ = 0;
    bool garbage_ = false;
    bool playing_ = true;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    int qualityLevel_ = 2;
    int activeSceneIndex_ = -1;
    int activeSceneId_ = 1;
    int lastSceneId_ = 1;
    int pendingSceneIndex_ = -1;
    std::shared_ptr<AsyncOperation> pendingOp_;
    World* previous_ = nullptr;
    friend class SceneObject;
    friend class Component;
};

template <class T> const std::vector<std::pair<Component*, T*>>& World::ComponentsOf() const {
    static const size_t slot = NewTypeSlot();
    if (slot >= typeLists_.size()) typeLists_.resize(slot + 1);
    std::unique_ptr<TypeListBase>& base = typeLists_[slot];
    if (!base) base = std::make_unique<TypeList<T>>();
    auto& list = static_cast<TypeList<T>&>(*base);
    if (list.at != structureVersion_) {
        list.at = structureVersion_;
        list.items.clear();
        for (Component* c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c)) list.items.emplace_back(c, t);
    }
    return list.items;
}

template <class T> T* World::FindFirst() const {
    for (const auto& [c, t] : ComponentsOf<T>())
        if (!c->IsDestroyed() && c->object().activeInHierarchy()) return t;
    return nullptr;
}

template <class T> void World::FindAll(std::vector<T*>& out) const {
    const auto& all = ComponentsOf<T>();
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i].first->IsDestroyed() && all[i].first->object().activeInHierarchy())
            out.push_back(all[i].second);
}

} // namespace vt
