#include "screen_ui.hpp"

#include "app/model/image_decode.hpp"
#include "app/render/renderer.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "overlay.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vt::app {

void ScreenUiPainter::ContextLost() {
    // Sprites not found stay warned about once.
    std::erase_if(sprites_, [](const SpriteEntry& e) { return e.texture != nullptr; });
}

const std::shared_ptr<const vt::Texture>*
ScreenUiPainter::SpriteTexture(const std::string& name, const std::vector<std::string>& dirs) {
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
        render::RgbaImage img;
        if (render::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {}, img,
                                error)) {
            auto t = std::make_shared<vt::Texture>();
            t->name = name;
            t->width = img.width;
            t->height = img.height;
            t->channels = 4;
            t->fromFile = true;
            t->pixels = std::move(img.rgba);
            e.texture = t;
            break;
        }
    }
    if (!e.texture && !refused) Log::Warning("sprite " + name + " not found; drawing its colour instead");
    sprites_.push_back(std::move(e));
    return sprites_.back().texture ? &sprites_.back().texture : nullptr;
}

bool ScreenUiPainter::OnAPanel(const UiDrawItem& text) const {
    // A mostly opaque rectangle or image drawn before the text under the text's centre.
    Vec2 c = (text.corners[0] + text.corners[2]) * 0.5f;
    for (const UiDrawItem& it : ui_.items()) {
        if (&it == &text) break;
        if (it.kind == UiDrawItem::Kind::Text || it.color.a < 0.6f) continue;
        float x0 = std::min({it.corners[0].x, it.corners[1].x, it.corners[2].x, it.corners[3].x});
        float x1 = std::max({it.corners[0].x, it.corners[1].x, it.corners[2].x, it.corners[3].x});
        float y0 = std::min({it.corners[0].y, it.corners[1].y, it.corners[2].y, it.corners[3].y});
        float y1 = std::max({it.corners[0].y, it.corners[1].y, it.corners[2].y, it.corners[3].y});
        if (c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1) return true;
    }
    return false;
}

void ScreenUiPainter::Paint(Overlay& overlay, render::Renderer& renderer, const World& world,
                            const std::vector<std::string>& dirs) {
    ui_.Build(world);
    if (ui_.items().empty()) return;
    ImDrawList* dl = overlay.Background();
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
            ImU32 scrim = overlay.busyBackground() && !OnAPanel(it) ? ScrimFor(it.color) : 0;
            overlay.text().Draw(dl, *it.text, float(it.fontSize), it.scale, box, it.alignment, col, clip,
                                true, 0, scrim);
            break;
        }
        }
        if (it.clipped) dl->PopClipRect();
    }
}

} // namespace vt::app
