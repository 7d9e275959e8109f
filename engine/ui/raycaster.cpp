#include "engine/ui/raycaster.hpp"

#include <algorithm>

#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

bool IsTarget(const RectTransform& rt) {
    const RectTransform::Parts& parts = rt.parts();
    if (const Image* img = parts.image; img && img->raycastTarget && img->isActiveAndEnabled()) return true;
    if (const Text* t = parts.text; t && t->raycastTarget && t->isActiveAndEnabled()) return true;
    return false;
}

// Depth-first in drawing order; without `out` the walk ends at the first hit.
bool Walk(const RectTransform& rt, Vec2 p, int& depth, int order, std::vector<RaycastResult>* out) {
    const SceneObject& o = rt.object();
    if (!o.activeSelf()) return false;
    if (auto* mask = rt.parts().mask; mask && mask->enabled() && !rt.ContainsWorldPoint(p)) return false;
    ++depth;
    if (IsTarget(rt) && rt.ContainsWorldPoint(p) && PanelGroup::EffectiveBlocksRaycasts(o)) {
        if (!out) return true;
        out->push_back({const_cast<SceneObject*>(&o), order, depth});
    }
    for (const RectTransform* c : rt.parts().children)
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
    if (auto* rt = GetComponent<RectTransform>()) Walk(*rt, p, depth, order, &out);
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

bool GraphicRaycaster::HitsAnything(Vec2 p) const {
    if (!isActiveAndEnabled()) return false;
    int depth = 0;
    auto* rt = GetComponent<RectTransform>();
    return rt && Walk(*rt, p, depth, 0, nullptr);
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
