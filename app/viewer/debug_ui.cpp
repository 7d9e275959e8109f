#include "debug_ui.hpp"

#include "app/platform/gl.hpp"
#include "app/render/renderer.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"
#include "engine/text/text.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vt::app {

namespace {

ImU32 ToImColor(Color c) {
    return IM_COL32(
        int(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f), int(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f),
        int(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f), int(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f));
}

Color Lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

} // namespace

DebugUi::~DebugUi() {
    JoinFonts();
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

DebugUi::DebugUi() {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Texts are drawn by the text painter with the engine's UI font; ImGui's own font is left
    // only for the numbers on sliders.
    std::error_code ec;
    const char* latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (std::filesystem::exists(latin, ec))
        io.Fonts->AddFontFromFileTTF(latin, 16.0f);
    else
        io.Fonts->AddFontDefault();
    ImGui::StyleColorsDark();
    actions_.reserve(16);
    // Nothing else touches the font atlas until Init; the UI font is a thread-safe lazy static.
    auto load = [atlas = io.Fonts] {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        atlas->GetTexDataAsRGBA32(&px, &w, &h); // builds the atlas in the form the GL backend takes
        text::UiFont();
    };
#ifdef __EMSCRIPTEN__
    load(); // no threads on the web
#else
    fonts_ = std::thread(load);
#endif
}

void DebugUi::JoinFonts() {
    if (fonts_.joinable()) fonts_.join();
}

bool DebugUi::Init(std::string& error) {
    JoinFonts();
    ImGui::SetCurrentContext(context_);
    if (!ImGui_ImplOpenGL3_Init(platform::kSrgbSwitch ? "#version 330 core" : "#version 300 es")) {
        error = "the ImGui OpenGL backend did not start";
        return false;
    }
    glReady_ = true;
    return true;
}

void DebugUi::ContextLost() {
    ImGui::SetCurrentContext(context_);
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    glReady_ = false;
    text_.ContextLost();
    // Sprites not found stay warned about once.
    std::erase_if(sprites_, [](const SpriteEntry& e) { return e.texture != nullptr; });
}

const std::shared_ptr<const vt::Texture>* DebugUi::SpriteTexture(const std::string& name,
                                                                 const std::vector<std::string>& dirs) {
    for (const auto& s : sprites_)
        if (s.name == name) return s.texture ? &s.texture : nullptr;
    SpriteEntry e{name, nullptr};
    bool refused = false;
    for (const auto& d : dirs) {
        std::string path, bytes, error;
        if (!ConfineContentPath(d, name, "sprite", path, error)) {
            Log::Warning(error + "; drawing its colour instead");
            refused = true;
            break;
        }
        if (!ReadContentFile(path, bytes, error) || bytes.size() > size_t(INT32_MAX)) continue;
        int w = 0, h = 0, c = 0;
        if (uint8_t* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                int(bytes.size()), &w, &h, &c, 4)) {
            auto t = std::make_shared<vt::Texture>();
            t->name = name;
            t->width = w;
            t->height = h;
            t->channels = 4;
            t->fromFile = true;
            t->pixels.assign(px, px + size_t(w) * size_t(h) * 4);
            stbi_image_free(px);
            e.texture = t;
            break;
        }
    }
    if (!e.texture && !refused) Log::Warning("sprite " + name + " not found; drawing its colour instead");
    sprites_.push_back(std::move(e));
    return sprites_.back().texture ? &sprites_.back().texture : nullptr;
}

void DebugUi::DrawScreenUi(render::Renderer& renderer, const World& world,
                           const std::vector<std::string>& dirs) {
    ui_.Build(world);
    if (ui_.items().empty()) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    float h = float(renderer.Height());
    for (const UiDrawItem& it : ui_.items()) {
        ImVec2 p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = ImVec2(it.corners[i].x, h - it.corners[i].y);
        if (it.clipped)
            dl->PushClipRect(ImVec2(it.clip.x, h - it.clip.y - it.clip.height),
                             ImVec2(it.clip.x + it.clip.width, h - it.clip.y), true);
        ImU32 col = ToImColor(it.color);
        switch (it.kind) {
        case UiDrawItem::Kind::Rect:
            dl->AddQuadFilled(p[0], p[1], p[2], p[3], col);
            break;
        case UiDrawItem::Kind::Image: {
            const std::shared_ptr<const vt::Texture>* tex =
                it.sprite && !it.sprite->empty() ? SpriteTexture(it.sprite->name, dirs) : nullptr;
            if (tex) {
                auto id = static_cast<ImTextureID>(
                    reinterpret_cast<void*>(static_cast<uintptr_t>(renderer.TextureId(*tex, false))));
                dl->AddImageQuad(id, p[0], p[1], p[2], p[3], ImVec2(0, 1), ImVec2(0, 0), ImVec2(1, 0),
                                 ImVec2(1, 1), col);
            } else {
                dl->AddQuadFilled(p[0], p[1], p[2], p[3], col);
            }
            break;
        }
        case UiDrawItem::Kind::Text: {
            if (!it.text || it.text->empty()) break;
            // Laid out as the UI toolkit measured it: in canvas units, wrapped at the element's width.
            ImVec2 lo(std::min({p[0].x, p[1].x, p[2].x, p[3].x}), std::min({p[0].y, p[1].y, p[2].y, p[3].y}));
            ImVec2 hi(std::max({p[0].x, p[1].x, p[2].x, p[3].x}), std::max({p[0].y, p[1].y, p[2].y, p[3].y}));
            ImVec4 clip(lo.x, lo.y, hi.x, hi.y);
            if (it.clipped) {
                clip.x = std::max(clip.x, it.clip.x);
                clip.z = std::min(clip.z, it.clip.x + it.clip.width);
                clip.y = std::max(clip.y, h - it.clip.y - it.clip.height);
                clip.w = std::min(clip.w, h - it.clip.y);
            }
            Rect box{p[1].x, p[1].y, std::hypot(p[2].x - p[1].x, p[2].y - p[1].y),
                     std::hypot(p[1].x - p[0].x, p[1].y - p[0].y)};
            text_.Draw(dl, *it.text, float(it.fontSize), it.scale, box, it.alignment, col, clip);
            break;
        }
        }
        if (it.clipped) dl->PopClipRect();
    }
}

void DebugUi::DebugText(ImDrawList* dl, const Rect& r, std::string_view text, const DebugStyle& s,
                        float inset) {
    ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
    text_.Draw(dl, text, float(std::max(6, s.fontSize)), 1, r, s.alignment, ToImColor(s.textColor), clip,
               true, inset);
}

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

void DebugUi::Render(render::Renderer& renderer, const World& world,
                     const std::vector<std::string>& spriteDirs, unsigned framebuffer) {
    if (!context_ || !glReady_) return;
    // Actions not picked up by the pass they were meant for are stale.
    actions_.clear();
    const DebugDrawContext* ctx = DebugDraw::Of(world);
    std::span<const DebugCall> calls = ctx ? ctx->calls() : std::span<const DebugCall>{};
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    float w = float(renderer.Width()), h = float(renderer.Height());
    io.DisplaySize = ImVec2(w, h);
    io.DeltaTime = 1.0f / 60.0f; // fixed: frames must not depend on the wall clock
    pointer_.Update(world.input, h);
    Vec2 p = pointer_.position();
    io.MousePos = ImVec2(p.x, p.y);
    // Sliders are ImGui's: a press released within the frame is down for this frame.
    io.MouseDown[0] = pointer_.held() || pointer_.pressed();
    const MouseState* m = world.input.mouse();
    bool mouse = m && !world.input.pointerIsTouch();
    io.MouseDown[1] = mouse && m->rightHeld;
    io.MouseDown[2] = mouse && m->middleHeld;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    DrawScreenUi(renderer, world, spriteDirs);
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
            DebugText(dl, r, c.text, title);
            break;
        }
        case DebugCallKind::WindowEnd:
            break;
        case DebugCallKind::Box:
            dl->AddRectFilled(a, b, ToImColor(c.style.background), 3.0f);
            DebugText(dl, r, c.text, c.style);
            break;
        case DebugCallKind::Label:
            DebugText(dl, r, c.text, c.style, 0);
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
            DebugText(dl, r, c.text, c.style);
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
            DebugText(dl, tr, c.text, c.style, 0);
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
    ImGui::Render();
    // ImGui's colours are already display colours: write them without sRGB conversion.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, renderer.Width(), renderer.Height());
    platform::SetFramebufferSrgb(false);
    text_.Upload();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    platform::SetFramebufferSrgb(true);
}

} // namespace vt::app
