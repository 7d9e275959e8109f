#include "engine/ui/draw_list.hpp"

#include <algorithm>

#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {
// Gives the upright box around the corners, so a rotated mask clips to its bounding box: (0,5),
// (5,10), (10,5), (5,0) become {0, 0, 10, 10}.
Rect ScreenBounds(const Vec2 c[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint inputs give a zero size, not a negative one: spans 0 to 10 and 20 to 30 yield x0 =
    // 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
} // namespace

void UiDrawList::Build(const World& world) {
    items_.clear();
    canvases_.clear();
    world.ForEach<Canvas>([&](Canvas* c) {
        if (c->isActiveAndEnabled()) canvases_.push_back(c);
    });
    // Stable and in place: stable_sort's buffer would allocate in every frame, for a few canvases.
    auto before = [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; };
    for (auto it = canvases_.begin(); it != canvases_.end(); ++it)
        std::rotate(std::upper_bound(canvases_.begin(), it, *it, before), it, it + 1);
    for (Canvas* c : canvases_)
        Walk(c->object(), false, {});
}

void UiDrawList::Walk(const SceneObject& o, bool clipped, Rect clip) {
    if (!o.activeSelf()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt) {
        Vec3 w[4];
        rt->GetWorldCorners(w);
        UiDrawItem item;
        for (int i = 0; i < 4; ++i)
            item.corners[i] = w[i].xy();
        item.clipped = clipped;
        item.clip = clip;
        item.object = &o;
        float alpha = -1; // looked up once, when the object has something to draw
        for (const auto& c : o.components()) {
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            const Image* img = dynamic_cast<const Image*>(c.get());
            const Text* text = img ? nullptr : dynamic_cast<const Text*>(c.get());
            if (!img && !text) continue;
            if (alpha < 0) alpha = PanelGroup::EffectiveAlpha(o);
            item.color = img ? img->color : text->color;
            item.color.a *= alpha;
            if (item.color.a <= 0) continue;
            if (img) {
                item.kind = img->sprite.empty() ? UiDrawItem::Kind::Rect : UiDrawItem::Kind::Image;
                item.sprite = img->sprite.empty() ? nullptr : &img->sprite;
                item.text = nullptr;
                item.fontSize = 0;
            } else {
                if (text->text.empty()) continue;
                item.kind = UiDrawItem::Kind::Text;
                item.sprite = nullptr;
                item.text = &text->text;
                item.fontSize = text->fontSize;
                item.scale = o.lossyScale().y;
                item.alignment = text->alignment;
            }
            items_.push_back(item);
        }
        if (auto* mask = o.GetComponent<RectMask>(); mask && mask->enabled()) {
            Rect own = ScreenBounds(item.corners);
            clip = clipped ? Intersect(clip, own) : own;
            clipped = true;
        }
    }
    for (const SceneObject* c : o.children())
        Walk(*c, clipped, clip);
}

} // namespace vt
