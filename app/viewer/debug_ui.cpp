#include "debug_ui.hpp"

#include "app/render/renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"
#include "overlay.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace vt::app {

namespace {

// Moves each channel the share k of its way to 1, so the result cannot pass 1 for inputs up to 1:
// 0.2 with k = 0.35 becomes 0.48. Alpha is kept.
Color Lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

} // namespace

void DebugUi::DebugText(TextPainter& text, ImDrawList* dl, const Rect& r, std::string_view label,
                        const DebugStyle& s, float inset, bool backed) {
    ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
    text.Draw(dl, label, float(std::max(6, s.fontSize)), 1, r, s.alignment, ToImColor(s.textColor), clip,
              true, inset, backed ? ScrimFor(s.textColor) : 0);
}

// Finds the oldest action that matches and removes it, so one click is reported once. Text alone
// would not do, as several controls can carry the same one; the occurrence number tells them
// apart. `value` is written only on a match and may be null.
bool DebugUi::Take(DebugCallKind kind, const DebugCall& call, float* value) {
    for (auto it = actions_.begin(); it != actions_.end(); ++it)
        if (it->kind == kind && it->occurrence == call.occurrence && it->text == call.text) {
            if (value) *value = it->value;
            actions_.erase(it);
            return true;
        }
    return false;
}

bool DebugUi::ConsumeClick(const DebugCall& b) {
    return Take(DebugCallKind::Button, b, nullptr);
}
bool DebugUi::ConsumeFlip(const DebugCall& t) {
    return Take(DebugCallKind::Toggle, t, nullptr);
}
bool DebugUi::ConsumeSlider(const DebugCall& s, float& v) {
    return Take(DebugCallKind::Slider, s, &v);
}

OverlayPointer DebugUi::TrackPointer(const World& world, float height) {
    pointer_.Update(world.input, height);
    OverlayPointer p;
    p.position = pointer_.position();
    // Sliders are ImGui's: a press released within the frame is down for this frame.
    p.down[0] = pointer_.held() || pointer_.pressed();
    const MouseState* m = world.input.mouse();
    bool mouse = m && !world.input.pointerIsTouch();
    p.down[1] = mouse && m->rightHeld;
    p.down[2] = mouse && m->middleHeld;
    return p;
}

void DebugUi::Paint(Overlay& overlay, render::Renderer& renderer, const World& world) {
    // Actions not picked up by the pass they were meant for are stale.
    actions_.clear();
#if !VITRINE_DEBUG_PASS
    // Built without it (the page, for its size): the debug key shows nothing.
    (void)overlay, (void)renderer, (void)world;
    return;
#endif
    const DebugDrawContext* ctx = DebugDraw::Of(world);
    std::span<const DebugCall> calls = ctx ? ctx->calls() : std::span<const DebugCall>{};
    TextPainter& text = overlay.text();
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoScrollWithMouse);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    int id = 0;
    for (const DebugCall& c : calls) {
        const Rect& r = c.rect;
        ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
        ImGui::PushID(id++);
        switch (c.kind) {
        case DebugCallKind::WindowBegin: {
            dl->AddRectFilled(a, b, ToImColor(c.style.background), 4.0f);
            DebugStyle title = c.style;
            title.alignment = DebugAlign::UpperCenter;
            DebugText(text, dl, r, c.text, title);
            break;
        }
        case DebugCallKind::WindowEnd:
            break;
        case DebugCallKind::Box:
            dl->AddRectFilled(a, b, ToImColor(c.style.background), 3.0f);
            DebugText(text, dl, r, c.text, c.style);
            break;
        case DebugCallKind::Label:
            DebugText(text, dl, r, c.text, c.style, 0, overlay.busyBackground());
            break;
        case DebugCallKind::Button: {
            // Clicks come from the pointer's own press and release, not ImGui's once-a-frame
            // button state: quick clicks and taps land.
            Color bg = c.style.background;
            if (pointer_.Pressing(r))
                bg = Lighter(bg, 0.35f);
            else if (pointer_.Over(r) && !world.input.pointerIsTouch())
                bg = Lighter(bg, 0.18f);
            dl->AddRectFilled(a, b, ToImColor(bg), 3.0f);
            DebugText(text, dl, r, c.text, c.style);
            if (pointer_.Clicked(r)) actions_.push_back({DebugCallKind::Button, c.text, c.occurrence, 0});
            break;
        }
        case DebugCallKind::Toggle: {
            if (c.style.background.a > 0) dl->AddRectFilled(a, b, ToImColor(c.style.background), 3.0f);
            float box = std::min(r.height - 4, 16.0f);
            ImVec2 ba(r.x + 2, r.y + (r.height - box) * 0.5f), bb(ba.x + box, ba.y + box);
            dl->AddRectFilled(
                ba, bb,
                ToImColor(pointer_.Over(r) ? Color{0.4f, 0.4f, 0.45f, 1} : Color{0.25f, 0.25f, 0.28f, 1}),
                3.0f);
            if (c.on)
                dl->AddRectFilled(ImVec2(ba.x + 4, ba.y + 4), ImVec2(bb.x - 4, bb.y - 4),
                                  ToImColor({0.35f, 0.75f, 1.0f, 1}), 2.0f);
            Rect tr{r.x + box + 8, r.y, r.width - box - 8, r.height};
            // A label with no panel of its own lies over the 3D view: backed, it reads on light and
            // dark parts alike.
            DebugText(text, dl, tr, c.text, c.style, 0, c.style.background.a <= 0);
            if (pointer_.Clicked(r)) actions_.push_back({DebugCallKind::Toggle, c.text, c.occurrence, 0});
            break;
        }
        case DebugCallKind::Slider: {
            ImGui::SetCursorScreenPos(a);
            ImGui::SetNextItemWidth(std::max(8.0f, r.width));
            float v = c.value;
            char format[96];
            // The name is shown in the slider; '%' in it would read as a format directive.
            size_t n = 0;
            for (char ch : c.text) {
                if (n + 3 >= sizeof format - 8) break;
                if (ch == '%') format[n++] = '%';
                format[n++] = ch;
            }
            std::snprintf(format + n, sizeof format - n, "%s%%.2f", n ? " " : "");
            if (ImGui::SliderFloat("##s", &v, c.minValue, c.maxValue, format))
                actions_.push_back({DebugCallKind::Slider, c.text, c.occurrence, v});
            break;
        }
        case DebugCallKind::Texture: {
            if (c.texture) {
                // Sampled as stored: the overlay writes display colours as they are.
                auto id = static_cast<ImTextureID>(
                    reinterpret_cast<void*>(static_cast<uintptr_t>(renderer.TextureId(c.texture, false))));
                dl->AddImage(id, a, b, ImVec2(0, 0), ImVec2(1, 1), ToImColor(c.tint));
            } else {
                dl->AddRectFilled(a, b, ToImColor(c.tint));
            }
            break;
        }
        }
        ImGui::PopID();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

} // namespace vt::app
