#include "Scripts/General/AdjustParentOnOverflow.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/layout.hpp"

namespace vt {

void AdjustParentOnOverflow::OnCreate() {
    textElement = GetComponent<Text>();
    SceneObject* parent = object().parent();
    parentRectTransform = parent ? parent->GetComponent<RectTransform>() : nullptr;
    SceneObject* up = &object();
    for (int i = 0; i < 4 && up; ++i)
        up = up->parent();
    layoutParentRectTransform = up ? up->GetComponent<RectTransform>() : nullptr;
    if (!textElement || !parentRectTransform || !layoutParentRectTransform)
        Log::Error("AdjustParentOnOverflow '" + object().name +
                   "': needs a text on its object and rect transforms on its parent and on the ancestor "
                   "four levels up.");
}

void AdjustParentOnOverflow::OnEnable() {
    localizeEvent = GetComponent<LocalizedTextBinding>();
    // Added on every enable and never removed: each string update checks once per enable so far.
    if (LocalizedTextBinding* b = localizeEvent.get()) {
        Ref<AdjustParentOnOverflow> self(this);
        b->AddStringListener([self](const std::string&) {
            if (AdjustParentOnOverflow* a = self.get()) a->CheckOverflow();
        });
    } else {
        Log::Warning("AdjustParentOnOverflow '" + object().name +
                     "': no localized text binding on its object.");
    }
    CheckOverflow();
}

void AdjustParentOnOverflow::CheckOverflow() {
    Text* text = textElement.get();
    RectTransform* box = parentRectTransform.get();
    if (!text || !box) return;
    // Tested at the fixed height: a text that fills its box would fit the grown box and shrink it
    // back at the next check, though it still needs the room.
    box->SetHeight(18);
    text->ForceMeshUpdate();
    float h = text->isTextOverflowing() ? text->preferredHeight() : 18;
    if (h != 18) box->SetHeight(h);
    LayoutRebuilder::ForceRebuildLayoutImmediate(layoutParentRectTransform.get());
}

} // namespace vt
