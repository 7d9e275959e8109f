/*
 * Free helpers for colours, random choice, ranges, layers, renderers and camera distance. They
 * keep no state of their own; those that need the running world or the main camera look it up on
 * each call.
 */
#include "Scripts/General/Utilities.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"

namespace vt::Utilities {

bool CheckForUIBlocking() {
    if (!World::HasCurrent()) return false;
    World& w = World::Current();
    return w.eventSystem.IsDefaultPointerOverUI(w.input);
}

void Quit() {
    if (World::HasCurrent()) World::Current().RequestQuit();
}

Color FromRGBint(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Hue 85 is a third of a turn, so with s and v at 255 the result is green. Alpha is set separately
// because the conversion takes only three channels.
Color FromHSVint(int h, int s, int v, int a) {
    Color c = HSVToRGB(static_cast<float>(h) / 255.0f, static_cast<float>(s) / 255.0f,
                       static_cast<float>(v) / 255.0f);
    c.a = static_cast<float>(a) / 255.0f;
    return c;
}

int WeightedRandomIndex(const std::vector<float>& chances) {
    float total = 0;
    for (float c : chances)
        total += c;
    float r = Random::Range(0.0f, total);
    float s = 0;
    // Each weight owns a stretch of 0..total. Weights 1, 3, 6 give 0..1, 1..4 and 4..10, so a draw
    // of 3.5 returns index 1.
    for (size_t i = 0; i < chances.size(); ++i) {
        if (r >= s && r < s + chances[i]) return static_cast<int>(i);
        s += chances[i];
    }
    // Reached when no stretch holds the draw, as when all weights are zero: the last index is
    // returned, and an empty list gives 0 - 1 = -1.
    return static_cast<int>(chances.size()) - 1;
}

float RandomSign(float i) {
    return Random::Range(0.0f, 1.0f) > 0.5f ? -i : i;
}

float Remap(Vec2 from, Vec2 to, float value) {
    float t = 0;
    // From (10, 20) to (0, 100), 15 gives t = 0.5 and so 50. An empty source range would divide by
    // zero; t stays 0 and the result is to.x.
    if (from.x != from.y) t = std::clamp((value - from.x) / (from.y - from.x), 0.0f, 1.0f);
    return to.x + (to.y - to.x) * t;
}

Vec3 ToVec3(float input, bool PutOnX, bool PutOnY, bool PutOnZ) {
    return {PutOnX ? input : 0.0f, PutOnY ? input : 0.0f, PutOnZ ? input : 0.0f};
}

void SetLayerRecursively(SceneObject* obj, int layer) {
    obj->layer = layer;
    for (SceneObject* c : obj->children())
        SetLayerRecursively(c, layer);
}

void SetLayerRecursivelyOnChildren(SceneObject* trans, int layer) {
    for (SceneObject* c : trans->children())
        SetLayerRecursively(c, layer);
}

void SwitchMeshRendererInHierarchy(SceneObject* obj, bool OnOff) {
    // Switched apart from the search, which is asked to leave out inactive objects.
    if (auto* own = obj->GetComponent<MeshRenderer>()) own->SetEnabled(OnOff);
    std::vector<MeshRenderer*> all;
    obj->FindComponentsInChildren(all, false);
    for (MeshRenderer* r : all)
        r->SetEnabled(OnOff);
}

float CamDistance(SceneObject* obj) {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::Error("Cannot get Camdistance for " + obj->name +
                   ", no main camera found. CamDistance will be 0.");
        return 0;
    }
    return Vec3::Distance(cam->object().position(), obj->position());
}

} // namespace vt::Utilities
