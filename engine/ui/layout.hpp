#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/text_anchor.hpp"

namespace vt {

class RectTransform;

// Sets its own element's size to the preferred size of its content: the layout group on the same
// object, or the text there. Runs within layout passes.
class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// Stacks its active child elements from the top down. Children are placed by their own sizes
// unless the group controls a size; enabling the group (again) lays the children out again.
class VerticalLayoutGroup : public Component {
  public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = false;

    void OnEnable() override;
    void OnDisable() override;
};

// Layout passes. A canvas lays out its whole tree in each late pass; components that need a
// layout within the frame rebuild part of it at once.
class LayoutRebuilder {
  public:
    // Lays out `root` and everything below it now: preferred sizes bottom-up, fitters, then the
    // groups' placements top-down, first widths, then heights.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The preferred size of an element's content (group or text); 0 when it has none.
    static float PreferredSize(RectTransform& rt, int axis);
};

} // namespace vt
