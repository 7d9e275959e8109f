/*
 * Finds which UI graphics lie under a screen point. One recursive walk serves both queries: given
 * a list it records the hits in drawing order and Raycast turns them round, and without a list it
 * stops at the first hit. Enabling the component registers the yes-or-no query with the event
 * system, and disabling withdraws it.
 */
#include "engine/ui/raycaster.hpp"

#include <algorithm>

#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

bool IsTarget(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
        if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycastTarget) return true;
    }
    return false;
}

// Depth-first in drawing order; without `out` the walk ends at the first hit.
bool Walk(const SceneObject& o, Vec2 p, int& depth, int order, std::vector<RaycastResult>* out) {
    if (!o.activeSelf()) return false;
    auto* rt = o.GetComponent<RectTransform>();
    // A mask that misses the point cuts off its own object and the whole subtree, so nothing below
    // is tested.
    if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled() && rt && !rt->ContainsWorldPoint(p))
        return false;
    // Objects that are no target still take a depth number, so depths rise in drawing order but
    // may have gaps.
    ++depth;
    if (rt && IsTarget(o) && rt->ContainsWorldPoint(p) && PanelGroup::EffectiveBlocksRaycasts(o)) {
        if (!out) return true;
        out->push_back({const_cast<SceneObject*>(&o), order, depth});
    }
    for (const SceneObject* c : o.children())
        if (Walk(*c, p, depth, order, out) && !out) return true;
    return false;
}

} // namespace

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(Vec2 p, std::vector<RaycastResult>& out) const {
    if (!isActiveAndEnabled()) return;
    Canvas* c = canvas();
    int order = c ? c->sortingOrder : 0;
    size_t first = out.size();
    int depth = 0;
    Walk(object(), p, depth, order, &out);
    // Reverses just this call's hits; entries the caller already had in the list keep their place.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

bool GraphicRaycaster::HitsAnything(Vec2 p) const {
    if (!isActiveAndEnabled()) return false;
    int depth = 0;
    return Walk(object(), p, depth, 0, nullptr);
}

void GraphicRaycaster::OnEnable() {
    // A nonzero id means registered, which prevents a second query. The callback holds `this`, so
    // it must be removed while the component still exists.
    if (!queryId_) queryId_ = world().eventSystem.AddQuery([this](Vec2 p) { return HitsAnything(p); });
}

void GraphicRaycaster::OnDisable() {
    if (queryId_) world().eventSystem.RemoveQuery(queryId_);
    queryId_ = 0;
}

} // namespace vt
