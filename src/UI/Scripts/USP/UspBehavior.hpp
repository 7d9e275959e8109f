#pragma once
#include "UI/Scripts/General/FadeInWindow.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

// Turns a toggle into an expandable selling-point panel in a vertical list: collapsed to
// `targetHeight`, expanded to the full height of its content as it reads when it opens, with the
// content fading in and an outline shown once fully open. An open panel whose texts change (another
// language) is measured again and grows or shrinks to them.
class UspBehavior : public Component {
  public:
    float targetHeight = 0;
    Ref<FadeInWindow> fadeInWindow;
    Ref<Image> outline;
    Ref<Toggle> toggle;
    Ref<ContentSizeFitter> contentSizeFitter;
    Ref<ContentSizeFitter> fadeInFitter;
    Ref<VerticalLayoutGroup> parentLayoutGroup;
    bool isExpanded = false;
    Vec2 prevDimensions;
    RoutineHandle expandRoutine;
    Ref<RectTransform> thisRectTransform;

    // The toggle's listener.
    void AnimateButton(bool shouldExpand);
    void ExpandHeight(bool shouldExpand);
    // Runs once, through its delayed call 0.1 s after start.
    void CloseButton();

    void OnStart() override;
    void OnLateFrame() override;

  private:
    void MeasureExpanded();
    Routine ChangeHeight(bool shouldExpand, float target, float time);
    void Relayout();
    bool textChanged_ = false; // a text of the content changed (another language) since the last look
};

} // namespace vt
