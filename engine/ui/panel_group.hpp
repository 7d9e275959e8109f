#pragma once
#include "engine/scene/component.hpp"

namespace vt {

class SceneObject;

// A UI group: its alpha, interactable flag and raycast-blocking flag apply to every UI element on its
// object and below it. Nested groups combine: alphas multiply, the flags must hold on every group.
class PanelGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // What an element on `object` sees through all groups on it and its ancestors (1 / true when none).
    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);
};

} // namespace vt
