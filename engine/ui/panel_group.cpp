/*
 * Answers what a UI element gets from the enabled groups around it. One walk climbs from the
 * object through its parents, and each query folds the groups it meets into one value. Nothing is
 * cached, so a changed group shows in the next call.
 */
#include "engine/ui/panel_group.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {
namespace {
// Disabled groups do not count.
template <class F> void ForEachGroup(const SceneObject& object, F&& f) {
    for (const SceneObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<const PanelGroup*>(c.get()); g && !g->IsDestroyed() && g->enabled())
                f(*g);
}
} // namespace

// Alphas are clamped before multiplying, so groups of 0.5 and 2 give 0.5.
float PanelGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const PanelGroup& g) { a *= Clamp01(g.alpha); });
    return a;
}

bool PanelGroup::EffectiveInteractable(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const PanelGroup& g) { on = on && g.interactable; });
    return on;
}

bool PanelGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const PanelGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

} // namespace vt
