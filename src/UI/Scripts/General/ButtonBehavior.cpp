/*
 * Eases an element between its resting scale and an enlarged one. Both targets come from the scale
 * captured in OnStart, not the current one, so repeated hovers do not add up. A pointer event
 * stops the running routine first, and the new one begins at the scale it finds, so leaving midway
 * shrinks from there without a jump.
 */
#include "UI/Scripts/General/ButtonBehavior.hpp"

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void ButtonBehavior::OnStart() {
    if (RectTransform* t = targetGraphics.get())
        originalScale = t->object().localScale();
    else
        Log::Error("ButtonBehavior '" + object().name + "': targetGraphics is not set.");
}

void ButtonBehavior::HandlePointerEnter(const PointerEvent&) {
    StopRoutine(currentRoutine);
    currentRoutine = StartRoutine(ScaleTo(originalScale * scaleFactor, duration));
}

void ButtonBehavior::HandlePointerExit(const PointerEvent&) {
    StopRoutine(currentRoutine);
    currentRoutine = StartRoutine(ScaleTo(originalScale, duration));
}

Routine ButtonBehavior::ScaleTo(Vec3 target, float time) {
    RectTransform* t = targetGraphics.get();
    if (!t) co_return;
    float elapsed = 0;
    Vec3 start = t->object().localScale();
    while (elapsed < time) {
        float k = Clamp01(elapsed / time);
        // The reference is read again after each wait, because the element may be destroyed
        // between frames.
        if ((t = targetGraphics.get())) t->object().SetLocalScale(start + (target - start) * k);
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    // Lands exactly on the target, since the last step falls short of it; a time of zero skips the
    // loop and its division and comes straight here.
    if ((t = targetGraphics.get())) t->object().SetLocalScale(target);
}

} // namespace vt
