#include "engine/ui/layout.hpp"

#include <algorithm>

#include "engine/scene/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

bool Live(const Component* c) {
    return c && c->isActiveAndEnabled();
}

bool InLayout(const RectTransform* child) {
    return child->object().activeSelf();
}

float Component2(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// The size a group uses for a child along an axis.
float ChildSize(RectTransform& child, const VerticalLayoutGroup& g, int axis) {
    bool controls = axis == 0 ? g.childControlWidth : g.childControlHeight;
    // A controlled axis uses what the child's content asks for; otherwise the child's current size
    // stands.
    return controls ? LayoutRebuilder::PreferredSize(child, axis) : Component2(child.size(), axis);
}

void FitAndMeasure(RectTransform& rt, int axis) {
    for (RectTransform* c : rt.parts().children)
        if (InLayout(c)) FitAndMeasure(*c, axis);
    auto* fitter = rt.parts().fitter;
    if (!Live(fitter)) return;
    auto mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
    if (mode == ContentSizeFitter::FitMode::Unconstrained) return;
    // Minimum sizes are not modelled: they are 0.
    float s =
        mode == ContentSizeFitter::FitMode::PreferredSize ? LayoutRebuilder::PreferredSize(rt, axis) : 0;
    if (axis == 0)
        rt.SetWidth(s);
    else
        rt.SetHeight(s);
}

void Place(RectTransform& rt, int axis) {
    auto* g = rt.parts().group;
    if (Live(g)) {
        Vec2 size = rt.size();
        float innerW = size.x - g->paddingLeft - g->paddingRight;
        float innerH = size.y - g->paddingTop - g->paddingBottom;
        int a = static_cast<int>(g->childAlignment);
        float ax = static_cast<float>(a % 3) * 0.5f, ay = static_cast<float>(a / 3) * 0.5f;
        float total = 0;
        int n = 0;
        for (RectTransform* c : rt.parts().children)
            if (InLayout(c)) {
                total += ChildSize(*c, *g, 1);
                ++n;
            }
        if (n > 1) total += g->spacing * static_cast<float>(n - 1);
        float y = g->paddingTop + std::max(0.0f, innerH - total) * ay;
        for (RectTransform* c : rt.parts().children) {
            if (!InLayout(c)) continue;
            auto& child = *c;
            // Placed from the parent's upper-left corner.
            if (child.anchorMin() != Vec2{0, 1}) child.SetAnchorMin({0, 1});
            if (child.anchorMax() != Vec2{0, 1}) child.SetAnchorMax({0, 1});
            Vec2 cs = child.size();
            if (axis == 0) {
                float w = g->childControlWidth
                              ? (g->childForceExpandWidth ? innerW : LayoutRebuilder::PreferredSize(child, 0))
                              : cs.x;
                if (g->childControlWidth && w != cs.x) child.SetWidth(w);
                float x = g->paddingLeft + (innerW - w) * ax;
                Vec2 p = child.anchoredPosition();
                child.SetAnchoredPosition({x + w * child.pivot().x, p.y});
            } else {
                float h = ChildSize(child, *g, 1);
                if (g->childControlHeight && h != cs.y) child.SetHeight(h);
                Vec2 p = child.anchoredPosition();
                child.SetAnchoredPosition({p.x, -(y + h * (1 - child.pivot().y))});
                y += h + g->spacing;
            }
        }
    }
    for (RectTransform* c : rt.parts().children)
        if (InLayout(c)) Place(*c, axis);
}

} // namespace

float LayoutRebuilder::PreferredSize(RectTransform& rt, int axis) {
    auto* g = rt.parts().group;
    if (Live(g)) {
        float s = 0;
        int n = 0;
        for (RectTransform* c : rt.parts().children) {
            if (!InLayout(c)) continue;
            float cs = ChildSize(*c, *g, axis);
            s = axis == 0 ? std::max(s, cs) : s + cs;
            ++n;
        }
        if (axis == 1 && n > 1) s += g->spacing * static_cast<float>(n - 1);
        return s + (axis == 0 ? g->paddingLeft + g->paddingRight : g->paddingTop + g->paddingBottom);
    }
    if (auto* t = rt.parts().text; Live(t)) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
    return 0;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->object().activeInHierarchy()) return;
    for (int axis = 0; axis < 2; ++axis) {
        FitAndMeasure(*root, axis);
        Place(*root, axis);
    }
}

void VerticalLayoutGroup::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void VerticalLayoutGroup::OnDisable() {}

} // namespace vt
