#pragma once
#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/math/vec.hpp"
#include "engine/scene/world.hpp"

namespace vt::Utilities {

// True when the UI event system's default pointer is over a UI element.
bool CheckForUIBlocking();
// Asks the platform to end the application.
void Quit();

// Colours from 0..255 channels, unclamped (510 gives 2). The colour-first forms ignore it.
Color FromRGBint(int r, int g, int b, int a);
inline Color FromRGBint(Color, int r, int g, int b, int a) {
    return FromRGBint(r, g, b, a);
}
// Hue, saturation and value in 0..255; 255 is a full turn of hue; the result is unclamped.
Color FromHSVint(int h, int s, int v, int a);
inline Color FromHSVint(Color, int h, int s, int v, int a) {
    return FromHSVint(h, s, v, a);
}

// An index drawn with probability proportional to its weight; -1 for no weights.
int WeightedRandomIndex(const std::vector<float>& chances);
inline int WeightedRandomIndex(std::initializer_list<float> chances) {
    return WeightedRandomIndex(std::vector<float>(chances));
}
template <class... F>
requires(sizeof...(F) > 0 && (std::is_convertible_v<F, float> && ...)) int WeightedRandomIndex(float first,
                                                                                               F... rest) {
    return WeightedRandomIndex(std::vector<float>{first, static_cast<float>(rest)...});
}
float RandomSign(float i);
// Maps `value` from one range to another, clamped to the target range.
float Remap(Vec2 fromRange, Vec2 toRange, float value);

Vec3 ToVec3(float input, bool PutOnX, bool PutOnY, bool PutOnZ);
inline Vec3 WithValueOnX(Vec3 input, float newVal) {
    return {newVal, input.y, input.z};
}
inline Vec3 WithValueOnY(Vec3 input, float newVal) {
    return {input.x, newVal, input.z};
}
inline Vec3 WithValueOnZ(Vec3 input, float newVal) {
    return {input.x, input.y, newVal};
}

// Depth first, parent before children.
void SetLayerRecursively(SceneObject* obj, int layer);
// Scene objects in the list change with their subtrees; entries of any other kind are skipped.
template <class T> void SetLayerRecursively(const std::vector<T>& objs, int layer) {
    for (const auto& o : objs) {
        if (!o) continue;
        using E = std::remove_cvref_t<decltype(*o)>;
        if constexpr (std::is_same_v<E, SceneObject>) SetLayerRecursively(&*o, layer);
    }
}
// A transform as a collection: its direct children change, the transform keeps its layer.
void SetLayerRecursivelyOnChildren(SceneObject* trans, int layer);

// Every T in the loaded scenes' hierarchies, inactive objects included.
template <class T> std::vector<T*> FindInLoadedScenes() {
    std::vector<T*> out;
    if (!World::HasCurrent()) return out;
    std::vector<SceneObject*> roots;
    World::Current().RootObjects(roots);
    for (SceneObject* r : roots)
        r->FindComponentsInChildren<T>(out, true);
    return out;
}
template <class T> T* GetOrAddComponent(Component* child) {
    if (T* t = child->object().GetComponent<T>()) return t;
    return child->object().AddComponent<T>();
}
void SwitchMeshRendererInHierarchy(SceneObject* obj, bool OnOff);
// Distance to the main camera; 0 with an error when there is none.
float CamDistance(SceneObject* obj);

// Swaps with a partner drawn from the whole list at every step.
template <class L> void Shuffle(L& list) {
    int count = static_cast<int>(list.size());
    int n = count;
    if (n < 2) return;
    while (n > 1) {
        int k = Random::Range(0, count);
        --n;
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}
template <class L> void ReverseOrder(L& list) {
    int count = static_cast<int>(list.size());
    for (int i = 0; i < count / 2; ++i)
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(count - 1 - i)]);
}

} // namespace vt::Utilities
