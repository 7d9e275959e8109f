/*
 * Implements immediate-mode debug controls: each call records a DebugCall in the current context
 * and asks its backend at once whether the user acted on it. Install hooks a context into the
 * world's debug pass callbacks, and BeginPass makes that context current until EndPass, which
 * hands the recorded calls to the backend. The Layout variants take their rectangle from a running
 * cursor and then use the plain controls. The scripted backend plays queued actions against the
 * controls by kind, label and occurrence.
 */
#include "engine/debug/debug_draw.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Set only during a pass; the static controls use it to find their context, and outside a pass
// they draw nothing and return their input or false.
DebugDrawContext* current = nullptr;

struct Installed {
    const World* world;
    // Weak because the world's callbacks own the context; the list only serves to find it.
    std::weak_ptr<DebugDrawContext> context;
};
std::vector<Installed>& InstalledContexts() {
    static std::vector<Installed> list;
    return list;
}

DebugSkin& DefaultSkin() {
    static DebugSkin skin;
    return skin;
}

constexpr float kWindowTitleHeight = 22;
constexpr float kWindowPadding = 4;

} // namespace

// ---- Context ----

void DebugDrawContext::BeginPass() {
    // Only the count is reset; the old entries stay in calls_ so that Record can reuse them and
    // their string storage.
    count_ = 0;
    tint = Color::White();
    stack_.clear();
    area_ = {0, 0, static_cast<float>(world_->screenWidth)};
    inPass_ = true;
    current = this;
    // Frame rects describe the drawing being made now; last pass's rects served the frame between.
    world_->eventSystem.ClearFrameRects();
    if (backend_) backend_->BeginPass();
}

void DebugDrawContext::EndPass() {
    if (!stack_.empty()) {
        Log::Warning("Debug drawing: a window was begun and not ended in this pass.");
        while (!stack_.empty())
            CloseWindow();
    }
    inPass_ = false;
    // Another context may have become current since, and must not be cleared.
    if (current == this) current = nullptr;
    if (backend_) backend_->EndPass(calls());
}

// The returned reference holds until the next Record, which may grow the vector and move its
// entries.
DebugCall& DebugDrawContext::Record(DebugCallKind kind, Rect r, std::string_view text,
                                    const DebugStyle& style) {
    if (count_ == calls_.size()) calls_.emplace_back();
    // Tells apart controls of the same kind and text: two "OK" buttons in one pass get 0 and 1.
    int occurrence = 0;
    for (size_t i = 0; i < count_; ++i)
        if (calls_[i].kind == kind && calls_[i].text == text) ++occurrence;
    DebugCall& c = calls_[count_++];
    c.kind = kind;
    c.rect = r;
    c.text.assign(text.data(), text.size());
    c.style = style;
    // A reused slot still holds values from an earlier pass, so every field is set again.
    c.on = false;
    c.value = 0;
    c.minValue = 0;
    c.maxValue = 1;
    c.texture.reset();
    c.tint = Color::White();
    c.occurrence = occurrence;
    return c;
}

Rect DebugDrawContext::NextLayoutRect(float width, float height) {
    Rect r{area_.x, area_.y, width, height};
    // Moves the cursor down for the next control: a height of 20 with a layoutSpacing of 4 puts it
    // 24 lower.
    area_.y += height + layoutSpacing;
    return r;
}

void DebugDrawContext::Space(float pixels) {
    area_.y += pixels;
}

void DebugDrawContext::OpenWindow(Rect r) {
    // Saves the outer cursor so that CloseWindow can restore it; what is laid out inside a window
    // does not move the outer layout.
    stack_.push_back(area_);
    // A window at (10, 10) with width 200 gets its content at (14, 32) with width 192. The max
    // keeps a very narrow window from getting a negative width.
    area_ = {r.x + kWindowPadding, r.y + kWindowTitleHeight, std::max(0.0f, r.width - 2 * kWindowPadding)};
    Block(r);
}

void DebugDrawContext::CloseWindow() {
    if (stack_.empty()) return;
    area_ = stack_.back();
    stack_.pop_back();
}

void DebugDrawContext::Block(Rect r) {
    float h = static_cast<float>(world_->screenHeight);
    // Flips y, since debug rectangles count from the top and frame rects from the bottom: on a
    // screen 600 high, y 10 with height 30 becomes 560.
    world_->eventSystem.AddFrameRect({r.x, h - r.y - r.height, r.width, r.height});
}

// ---- Installation ----

DebugDrawContext& DebugDraw::Install(World& world) {
    // A second install would chain the callbacks twice, so the existing context is returned.
    if (DebugDrawContext* existing = Of(world)) return *existing;
    auto& list = InstalledContexts();
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const Installed& i) { return i.context.expired(); }),
        list.end());
    auto ctx = std::make_shared<DebugDrawContext>(world);
    // Callbacks already on the world are kept and wrapped: theirs begins before this context and
    // ends after it, so the passes nest.
    auto prevBegin = std::move(world.onDebugPassBegin);
    auto prevEnd = std::move(world.onDebugPassEnd);
    // Both lambdas hold the shared pointer, so the context lives as long as either callback does.
    world.onDebugPassBegin = [ctx, prevBegin] {
        if (prevBegin) prevBegin();
        ctx->BeginPass();
    };
    world.onDebugPassEnd = [ctx, prevEnd] {
        ctx->EndPass();
        if (prevEnd) prevEnd();
    };
    list.push_back({&world, ctx});
    return *ctx;
}

// The returned pointer does not keep the context alive; it is valid while the world's callbacks
// are.
DebugDrawContext* DebugDraw::Of(const World& world) {
    for (const auto& i : InstalledContexts())
        if (i.world == &world)
            if (auto ctx = i.context.lock()) return ctx.get();
    return nullptr;
}

bool DebugDraw::active() {
    return current != nullptr;
}

DebugSkin& DebugDraw::skin() {
    // Outside a pass this is one process-wide skin, separate from the skins of the contexts.
    return current ? current->skin : DefaultSkin();
}

Rect DebugDraw::ScreenRect() {
    const World* w = current ? &current->world() : (World::HasCurrent() ? &World::Current() : nullptr);
    if (!w) return {};
    return {0, 0, static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight)};
}

// ---- Controls ----

bool DebugDraw::Button(Rect r, std::string_view text) {
    return Button(r, text, skin().button);
}

bool DebugDraw::Button(Rect r, std::string_view text, const DebugStyle& style) {
    if (!current) return false;
    DebugCall& c = current->Record(DebugCallKind::Button, r, text, style);
    if (current->controlsBlockPointer) current->Block(r);
    DebugBackend* b = current->backend();
    // Without a backend a button is drawn but does not report a click.
    return b && b->ConsumeClick(c);
}

bool DebugDraw::Toggle(Rect r, bool value, std::string_view text) {
    return Toggle(r, value, text, skin().toggle);
}

bool DebugDraw::Toggle(Rect r, bool value, std::string_view text, const DebugStyle& style) {
    if (!current) return value;
    DebugCall& c = current->Record(DebugCallKind::Toggle, r, text, style);
    // Stored before the backend is asked, so it sees the incoming value; a flip is then written
    // back, and the record shows the result.
    c.on = value;
    if (current->controlsBlockPointer) current->Block(r);
    DebugBackend* b = current->backend();
    if (b && b->ConsumeFlip(c)) c.on = !value;
    return c.on;
}

void DebugDraw::Label(Rect r, std::string_view text) {
    Label(r, text, skin().label);
}

void DebugDraw::Label(Rect r, std::string_view text, const DebugStyle& style) {
    if (current) current->Record(DebugCallKind::Label, r, text, style);
}

void DebugDraw::Box(Rect r, std::string_view text) {
    Box(r, text, skin().box);
}

void DebugDraw::Box(Rect r, std::string_view text, const DebugStyle& style) {
    if (current) current->Record(DebugCallKind::Box, r, text, style);
}

float DebugDraw::Slider(Rect r, std::string_view name, float value, float minValue, float maxValue) {
    if (!current) return value;
    DebugCall& c = current->Record(DebugCallKind::Slider, r, name, current->skin.slider);
    // The ends may be given in reverse, but Clamp needs them ordered; the record keeps them as
    // passed.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    c.minValue = minValue;
    c.maxValue = maxValue;
    // The caller's value is not clamped unless the backend changes it: 5 on a 0..1 slider comes
    // back as 5.
    c.value = value;
    if (current->controlsBlockPointer) current->Block(r);
    float v = value;
    DebugBackend* b = current->backend();
    // Clamp also turns a NaN from the backend into the lower end.
    if (b && b->ConsumeSlider(c, v)) c.value = Clamp(v, lo, hi);
    return c.value;
}

void DebugDraw::DrawTexture(Rect r, const DebugTexture& texture, Color tint) {
    if (!current) return;
    DebugCall& c = current->Record(DebugCallKind::Texture, r, {}, current->skin.box);
    c.texture = texture;
    const Color& t = current->tint;
    // The two tints multiply per channel, so alpha 0.5 under a context alpha of 0.5 gives 0.25.
    c.tint = {tint.r * t.r, tint.g * t.g, tint.b * t.b, tint.a * t.a};
}

Color DebugDraw::tint() {
    return current ? current->tint : Color::White();
}

void DebugDraw::SetTint(Color c) {
    if (current) current->tint = c;
}

DebugTexture DebugDraw::CreateSolidTexture(Color c) {
    auto tex = std::make_shared<Texture>();
    tex->name = "solid";
    tex->width = 1;
    tex->height = 1;
    tex->channels = 4;
    // Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128, and 1 becomes 255.
    auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    tex->pixels = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    return tex;
}

bool DebugDraw::LayoutButton(std::string_view text, const DebugStyle& style, float width, float height) {
    if (!current) return false;
    // The cursor moves even when the button is not clicked, so the layout does not depend on
    // input.
    return Button(current->NextLayoutRect(width, height), text, style);
}

bool DebugDraw::LayoutToggle(bool value, std::string_view text, const DebugStyle& style, float width,
                             float height) {
    if (!current) return value;
    return Toggle(current->NextLayoutRect(width, height), value, text, style);
}

void DebugDraw::LayoutLabel(std::string_view text, const DebugStyle& style, float width, float height) {
    if (current) Label(current->NextLayoutRect(width, height), text, style);
}

void DebugDraw::LayoutBox(std::string_view text, const DebugStyle& style, float width, float height) {
    if (current) Box(current->NextLayoutRect(width, height), text, style);
}

float DebugDraw::LayoutSlider(std::string_view name, float value, float minValue, float maxValue, float width,
                              float height) {
    if (!current) return value;
    return Slider(current->NextLayoutRect(width, height), name, value, minValue, maxValue);
}

void DebugDraw::LayoutSpace(float pixels) {
    if (current) current->Space(pixels);
}

void DebugDraw::BeginWindow(Rect r, std::string_view title) {
    if (!current) return;
    // Recorded before the cursor moves inside, so the backend gets the window ahead of its
    // contents.
    current->Record(DebugCallKind::WindowBegin, r, title, current->skin.window);
    current->OpenWindow(r);
}

void DebugDraw::EndWindow() {
    if (!current) return;
    current->Record(DebugCallKind::WindowEnd, {}, {}, current->skin.window);
    // An EndWindow without a matching begin is still recorded, but leaves the cursor alone.
    current->CloseWindow();
}

// ---- Scripted backend ----

void ScriptedDebugBackend::ClickButton(std::string_view label, int occurrence) {
    // Queued until a matching button is drawn or the pass ends; occurrence 0 is the first button
    // with that label.
    actions_.push_back({DebugCallKind::Button, std::string(label), occurrence, 0});
}

void ScriptedDebugBackend::FlipToggle(std::string_view label, int occurrence) {
    actions_.push_back({DebugCallKind::Toggle, std::string(label), occurrence, 0});
}

void ScriptedDebugBackend::SetSlider(std::string_view label, float value, int occurrence) {
    actions_.push_back({DebugCallKind::Slider, std::string(label), occurrence, value});
}

// Uses up one action per match. Since an occurrence comes up once per pass for a kind and label,
// two identical clicks queued together press the button once and the second is reported by
// EndPass.
bool ScriptedDebugBackend::Take(DebugCallKind kind, const DebugCall& call, float* value) {
    for (auto it = actions_.begin(); it != actions_.end(); ++it)
        if (it->kind == kind && it->occurrence == call.occurrence && it->label == call.text) {
            // Read before the erase, which invalidates the iterator.
            if (value) *value = it->value;
            actions_.erase(it);
            return true;
        }
    return false;
}

bool ScriptedDebugBackend::ConsumeClick(const DebugCall& button) {
    return Take(DebugCallKind::Button, button, nullptr);
}
bool ScriptedDebugBackend::ConsumeFlip(const DebugCall& toggle) {
    return Take(DebugCallKind::Toggle, toggle, nullptr);
}
bool ScriptedDebugBackend::ConsumeSlider(const DebugCall& slider, float& value) {
    return Take(DebugCallKind::Slider, slider, &value);
}

void ScriptedDebugBackend::EndPass(std::span<const DebugCall> calls) {
    for (const Action& a : actions_)
        Log::Warning("Scripted debug action on '" + a.label + "' matched no control in this pass.");
    // Unmatched actions are dropped so that they cannot fire in a later pass.
    actions_.clear();
    // Copied because the context overwrites its records in the next pass; pointers from FindLast
    // hold until this assignment.
    last_.assign(calls.begin(), calls.end());
}

const DebugCall* ScriptedDebugBackend::FindLast(DebugCallKind kind, std::string_view text,
                                                int occurrence) const {
    for (const DebugCall& c : last_)
        if (c.kind == kind && c.text == text && c.occurrence == occurrence) return &c;
    return nullptr;
}

} // namespace vt
