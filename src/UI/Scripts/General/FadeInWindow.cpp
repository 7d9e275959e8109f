/*
 * Drives the alpha of a panel group towards 1 or 0. OnCreate makes sure there is a group, OnEnable
 * may start a fade by itself, and ShowCanvas can be called at other times. A new request stops the
 * previous routine, including one still waiting out its delay, so hiding a window cancels a
 * pending show.
 */
#include "UI/Scripts/General/FadeInWindow.hpp"

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void FadeInWindow::OnAddedOrReset() {
    thisCanvas = GetComponent<PanelGroup>();
}

void FadeInWindow::OnCreate() {
    // The window requires a panel group on its object; scene data may leave the field to it.
    if (!thisCanvas) thisCanvas = GetComponent<PanelGroup>();
    if (!thisCanvas) {
        Log::Warning("FadeInWindow '" + object().name + "': no panel group; adding one.");
        thisCanvas = object().AddComponent<PanelGroup>();
    }
}

void FadeInWindow::OnEnable() {
    // Read before ShowCanvas can change it, so that OnDisable can put it back and the next
    // automatic fade starts from the same alpha.
    if (PanelGroup* g = thisCanvas.get()) originalAlpha = g->alpha;
    if (animateOnAwake) ShowCanvas(shouldShow);
}

void FadeInWindow::OnDisable() {
    if (!animateOnAwake) return;
    if (PanelGroup* g = thisCanvas.get()) g->alpha = originalAlpha;
}

void FadeInWindow::ShowCanvas(bool show) {
    // On an inactive object the request is dropped whole: neither the raycast blocking nor the
    // alpha changes.
    if (!object().activeInHierarchy()) return;
    PanelGroup* g = thisCanvas.get();
    if (!g) {
        Log::Error("FadeInWindow '" + object().name + "': its panel group is gone.");
        return;
    }
    if (shouldBlockRaycast) g->blocksRaycasts = show;
    StopRoutine(showRoutine);
    showRoutine = StartRoutine(ChangeAlpha(show ? 1.0f : 0.0f, animDuration));
}

Routine FadeInWindow::ChangeAlpha(float target, float time) {
    // A target of 0 is a fade-out and skips the delay.
    if (target != 0) co_await WaitSeconds(delay);
    float elapsed = 0;
    // Read after the delay, so the fade starts from the alpha of that moment.
    float start = thisCanvas ? thisCanvas->alpha : target;
    while (elapsed < time) {
        float s = SmoothStep01(Clamp01(elapsed / time));
        if (PanelGroup* g = thisCanvas.get()) g->alpha = start * (1 - s) + target * s;
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    // Sets the exact target; with a duration of zero this is the whole change.
    if (PanelGroup* g = thisCanvas.get()) g->alpha = target;
}

} // namespace vt
