#include "UI/Scripts/USP/UspBehavior.hpp"

#include "engine/core/log.hpp"
#include "engine/localization/localized_text.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void UspBehavior::OnStart() {
    toggle = GetComponent<Toggle>();
    thisRectTransform = GetComponent<RectTransform>();
    contentSizeFitter = GetComponent<ContentSizeFitter>();
    if (FadeInWindow* w = fadeInWindow.get()) fadeInFitter = w->GetComponent<ContentSizeFitter>();
    if (SceneObject* p = object().parent()) parentLayoutGroup = p->GetComponent<VerticalLayoutGroup>();
    const char* missing = !toggle              ? "a toggle on its object"
                          : !thisRectTransform ? "a rect transform on its object"
                          : !contentSizeFitter ? "a content-size fitter on its object"
                          : !fadeInWindow      ? "its fadeInWindow"
                          : !outline           ? "its outline"
                          : !fadeInFitter      ? "a content-size fitter on the object of its fadeInWindow"
                          : !parentLayoutGroup ? "a vertical layout group on its parent"
                                               : nullptr;
    if (missing) {
        Log::Error("UspBehavior '" + object().name + "': needs " + missing + "; the panel stays as it is.");
        return;
    }
    toggle->AddListener([this](bool on) { AnimateButton(on); });
    std::vector<LocalizedTextBinding*> bindings;
    fadeInWindow->object().FindComponentsInChildren(bindings, true);
    Ref<UspBehavior> self(this);
    for (LocalizedTextBinding* b : bindings)
        b->AddStringListener([self](const std::string&) {
            if (self) self->textChanged_ = true;
        });
    CallLater("CloseButton", 0.1);
}

// Late, once every text of the change has its new string.
void UspBehavior::OnLateFrame() {
    if (!textChanged_) return;
    textChanged_ = false;
    if (!isExpanded) return; // measured when it opens
    if (ContentSizeFitter* f = contentSizeFitter.get()) f->SetEnabled(false);
    MeasureExpanded();
    ExpandHeight(true);
}

void UspBehavior::CloseButton() {
    // ExpandHeight opens to this height, so it has to be read before AnimateButton shrinks the
    // panel.
    if (RectTransform* rt = thisRectTransform.get()) prevDimensions = rt->size();
    AnimateButton(isExpanded);
    if (ContentSizeFitter* f = fadeInFitter.get()) f->SetEnabled(false);
}

void UspBehavior::MeasureExpanded() {
    RectTransform* rt = thisRectTransform.get();
    ContentSizeFitter* own = contentSizeFitter.get();
    ContentSizeFitter* content = fadeInFitter.get();
    if (!rt || !own || !content) return;
    // Texts may have changed since start (another language): fit both once and keep that height.
    Vec2 now = rt->size();
    bool ownOn = own->enabled();
    own->SetEnabled(true);
    content->SetEnabled(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    prevDimensions = rt->size();
    content->SetEnabled(false);
    own->SetEnabled(ownOn);
    rt->SetSize(now);
}

void UspBehavior::AnimateButton(bool shouldExpand) {
    if (shouldExpand) MeasureExpanded();
    if (!shouldExpand) {
        if (ContentSizeFitter* f = contentSizeFitter.get()) f->SetEnabled(false);
        if (Image* o = outline.get()) o->SetEnabled(false);
    }
    if (FadeInWindow* w = fadeInWindow.get()) w->ShowCanvas(shouldExpand);
    ExpandHeight(shouldExpand);
}

void UspBehavior::ExpandHeight(bool shouldExpand) {
    isExpanded = shouldExpand;
    // Two routines would both write the size, so a toggle flipped halfway ends the earlier one.
    StopRoutine(expandRoutine);
    float target = shouldExpand ? prevDimensions.y : targetHeight;
    expandRoutine = StartRoutine(ChangeHeight(shouldExpand, target, 0.2f));
}

void UspBehavior::Relayout() {
    // Switching the group off and on lays the list out again with the new height.
    if (VerticalLayoutGroup* g = parentLayoutGroup.get()) {
        g->SetEnabled(false);
        g->SetEnabled(true);
    }
}

Routine UspBehavior::ChangeHeight(bool shouldExpand, float target, float time) {
    RectTransform* rt = thisRectTransform.get();
    if (!rt) co_return;
    float elapsed = 0;
    // Starting from the current height lets a reversed animation continue without a jump.
    float start = rt->size().y;
    Vec2 size = rt->size();
    while (elapsed < time) {
        float s = SmoothStep01(Clamp01(elapsed / time));
        // From 100 to 40, at 0.1 s of 0.2 s, s is 0.5 and the height 70.
        size.y = start * (1 - s) + target * s;
        rt->SetSize(size);
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
        Relayout();
    }
    // The last pass of the loop falls short of the full time, so the exact target is set here. A
    // time of 0 comes straight to this line.
    size.y = target;
    rt->SetSize(size);
    if (!shouldExpand) co_return;
    if (Image* o = outline.get()) o->SetEnabled(true);
    if (ContentSizeFitter* f = contentSizeFitter.get()) f->SetEnabled(true);
    co_await NextFrame{};
    Relayout();
}

} // namespace vt
