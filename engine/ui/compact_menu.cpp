#include "engine/ui/compact_menu.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"

namespace vt {

namespace {

constexpr float kMargin = 12; // from the canvas's edges
constexpr float kGap = 6;     // between the controls of a panel, as the scenes space them
constexpr float kSpacing = 8; // between panels
const Vec2 kTopLeft{0, 1};

void Place(RectTransform& rt, Vec2 at, Vec2 size) {
    rt.SetAnchorMin(kTopLeft);
    rt.SetAnchorMax(kTopLeft);
    rt.SetPivot(kTopLeft);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({at.x, -at.y});
}

} // namespace

void CompactMenu::OnStart() {
    Save();
}

void CompactMenu::Save() {
    if (saved_) return;
    saved_ = true;
    auto saved = [](RectTransform* rt) {
        Saved s;
        s.rt = rt;
        s.anchorMin = rt->anchorMin();
        s.anchorMax = rt->anchorMax();
        s.pivot = rt->pivot();
        s.sizeDelta = rt->sizeDelta();
        s.position = rt->anchoredPosition();
        s.active = rt->object().activeSelf();
        s.size = rt->sizeDelta();
        return s;
    };
    for (const auto& p : panels) {
        RectTransform* rt = p.get();
        if (!rt) continue;
        panels_.push_back(saved(rt));
        std::vector<Saved> kids;
        // Only a panel of fixed-size controls is wrapped; one its own layout group arranges (a
        // list) moves as a whole.
        if (!rt->parts().group)
            for (RectTransform* c : rt->parts().children)
                if (c->anchorMin() == c->anchorMax()) kids.push_back(saved(c));
        children_.push_back(std::move(kids));
    }
    for (const auto& a : aside) {
        RectTransform* rt = a ? a->GetComponent<RectTransform>() : nullptr;
        asides_.push_back(rt ? saved(rt) : Saved{});
    }
}

void CompactMenu::Restore() {
    auto restore = [](const Saved& s) {
        s.rt->SetAnchorMin(s.anchorMin);
        s.rt->SetAnchorMax(s.anchorMax);
        s.rt->SetPivot(s.pivot);
        s.rt->SetSizeDelta(s.sizeDelta);
        s.rt->SetAnchoredPosition(s.position);
        s.rt->object().SetActive(s.active);
    };
    for (size_t i = 0; i < panels_.size(); ++i) {
        if (!panels_[i].rt) continue;
        restore(panels_[i]);
        for (const Saved& c : children_[i])
            restore(c);
    }
    for (const Saved& a : asides_)
        if (a.rt) restore(a);
}

bool CompactMenu::FullLayoutFits() const {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->rectTransform()) return true;
    Vec3 c[4];
    canvas->rectTransform()->GetWorldCorners(c);
    Rect screen{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    // What takes room: a panel's fixed-size controls, or the panel itself when it draws something of
    // its own or lays its children out by stretching them.
    auto boxes = [](const RectTransform* rt, auto&& each) {
        if (!rt->object().activeInHierarchy()) return;
        bool own = rt->parts().image || rt->parts().text;
        bool any = false;
        if (!own)
            for (RectTransform* k : rt->parts().children)
                if (k->object().activeInHierarchy() && k->anchorMin() == k->anchorMax()) {
                    any = true;
                    each(k);
                }
        if (!any) each(rt);
    };
    auto rectOf = [](const RectTransform* rt) {
        Vec3 w[4];
        rt->GetWorldCorners(w);
        return Rect{w[0].x, w[0].y, w[2].x - w[0].x, w[2].y - w[0].y};
    };
    bool fits = true;
    auto owners = [&](auto&& each) {
        for (const auto& p : panels)
            if (p) each(p.get());
        for (const Saved& a : asides_)
            if (a.rt) each(a.rt);
    };
    owners([&](const RectTransform* a) {
        boxes(a, [&](const RectTransform* ka) {
            Rect ra = rectOf(ka);
            if (ra.x < screen.x - 0.5f || ra.y < screen.y - 0.5f ||
                ra.x + ra.width > screen.x + screen.width + 0.5f ||
                ra.y + ra.height > screen.y + screen.height + 0.5f)
                fits = false;
            owners([&](const RectTransform* b) {
                if (b <= a) return;
                boxes(b, [&](const RectTransform* kb) {
                    Rect rb = rectOf(kb);
                    float x0 = std::max(ra.x, rb.x), x1 = std::min(ra.x + ra.width, rb.x + rb.width);
                    float y0 = std::max(ra.y, rb.y), y1 = std::min(ra.y + ra.height, rb.y + rb.height);
                    if (x1 > x0 + 0.5f && y1 > y0 + 0.5f) fits = false;
                });
            });
        });
    });
    return fits;
}

Vec2 CompactMenu::Flow(size_t panel, float width) {
    std::vector<Saved>& kids = children_[panel];
    Saved& p = panels_[panel];
    float inset = 1e30f, parentWidth = p.sizeDelta.x;
    for (const Saved& c : kids)
        if (c.active)
            inset = std::min(inset, c.anchorMin.x * parentWidth + c.position.x - c.pivot.x * c.sizeDelta.x);
    if (inset > 1e29f) return {std::min(p.sizeDelta.x, width), p.sizeDelta.y}; // moves as a whole
    // What stands before the first control (a row's label) keeps its room.
    inset = std::clamp(inset, 0.0f, width * 0.5f);
    float x = inset, y = 0, row = 0, extent = 0;
    for (Saved& c : kids) {
        if (!c.active) continue;
        if (x > inset && x + c.sizeDelta.x > width) {
            x = inset;
            y += row + kGap;
            row = 0;
        }
        c.at = {x, y};
        extent = std::max(extent, x + c.sizeDelta.x);
        x += c.sizeDelta.x + kGap;
        row = std::max(row, c.sizeDelta.y);
    }
    return {extent, y + row};
}

void CompactMenu::Arrange(float width, float height, float scrolled) {
    float avail = std::max(width - 2 * kMargin, 1.0f);
    RectTransform* b = button ? button->GetComponent<RectTransform>() : nullptr;
    Vec2 buttonSize = b ? b->sizeDelta() : Vec2{};
    float besideButton = avail - buttonSize.x - kSpacing, belowButton = kMargin + buttonSize.y + kSpacing;
    for (size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i].rt && panels_[i].active) panels_[i].size = Flow(i, avail);
    // Shelves in reading order; returns the bottom of the last.
    auto shelve = [&](float y, float firstRow) {
        float x = 0, row = 0, rowWidth = firstRow;
        for (Saved& p : panels_) {
            if (!p.rt || !p.active) continue;
            if (x > 0 && x + p.size.x > rowWidth) {
                y += row + kSpacing;
                x = row = 0;
                rowWidth = avail;
            }
            if (x == 0 && p.size.x > rowWidth && rowWidth < avail) { // too wide beside the button
                y = std::max(y, belowButton);
                rowWidth = avail;
            }
            p.at = {kMargin + x, y};
            x += p.size.x + kSpacing;
            row = std::max(row, p.size.y);
        }
        return y + row;
    };
    float first = top, bottom = shelve(first, top < belowButton ? besideButton : avail);
    bool scrolling = scroll && bottom > height - kMargin;
    if (scrolling) bottom = shelve(first = std::max(top, belowButton), avail);
    float band = height - kMargin - first, content = bottom - first;
    float s = scrolling ? std::clamp(scrolled, 0.0f, std::max(content - band, 0.0f)) : 0;
    float bandTop = scrolling ? first : 0, bandBottom = scrolling ? height - kMargin : 1e30f;
    auto inBand = [&](float y, float h) { return y - s >= bandTop - 0.5f && y - s + h <= bandBottom + 0.5f; };
    for (size_t i = 0; i < panels_.size(); ++i) {
        Saved& p = panels_[i];
        if (!p.rt) continue;
        bool any = false;
        for (Saved& c : children_[i]) {
            if (!c.active) continue;
            c.shown = open_ && inBand(p.at.y + c.at.y, c.sizeDelta.y);
            any = any || c.shown;
            Place(*c.rt, c.at, c.sizeDelta);
            c.rt->object().SetActive(c.shown);
        }
        if (children_[i].empty()) any = open_ && inBand(p.at.y, p.size.y);
        Place(*p.rt, {p.at.x, p.at.y - s}, p.size);
        p.rt->object().SetActive(p.active && any);
    }
    for (const Saved& a : asides_) {
        if (!a.rt) continue;
        a.rt->object().SetActive(a.active && !open_);
        if (a.anchorMin == a.anchorMax && a.sizeDelta.x > avail)
            a.rt->SetSizeDelta({avail, a.sizeDelta.y});
        else
            a.rt->SetSizeDelta(a.sizeDelta);
    }
    if (scroll) {
        scroll->object().SetActive(open_ && scrolling);
        if (auto* view = scroll->GetComponent<RectTransform>()) {
            view->SetAnchorMin({0, 0});
            view->SetAnchorMax({1, 1});
            view->SetPivot({0.5f, 0.5f});
            view->SetSizeDelta({0, -(first + kMargin)});
            view->SetAnchoredPosition({0, (kMargin - first) * 0.5f});
        }
        if (RectTransform* c = scroll->content.get()) {
            Place(*c, {0, -s}, {avail, content});
        }
    }
    scrolled_ = s;
}

void CompactMenu::OnFrame() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !button || !canvas->rectTransform()) return;
    Save();
    canvas->UpdateScreen();
    Rect r = canvas->rectTransform()->rect();
    bool compact = compact_;
    if (r.width != width_ || r.height != height_ || checks_ > 0) {
        // The scene's own layout is measured as it is, and again the next frames while the canvas
        // lays out lists and fitters.
        if (compact_) Restore();
        checks_ = r.width != width_ || r.height != height_ ? 2 : checks_ - 1;
        compact = r.width < fullSize.x || r.height < fullSize.y || !FullLayoutFits();
        compact_ = false;
        width_ = -1;
    }
    bool open = compact && button->isOn;
    RectTransform* content = scroll ? scroll->content.get() : nullptr;
    float s = content && scroll->object().activeSelf() ? content->anchoredPosition().y : 0;
    if (compact == compact_ && open == open_ && r.width == width_ && r.height == height_ &&
        std::fabs(s - scrolled_) < 0.01f)
        return;
    width_ = r.width;
    height_ = r.height;
    if (!compact) {
        if (compact_) Restore();
        compact_ = open_ = false;
        button->SetIsOnWithoutNotify(false);
        button->object().SetActive(false);
        if (scroll) scroll->object().SetActive(false);
        scrolled_ = s;
        return;
    }
    compact_ = true;
    open_ = open;
    button->object().SetActive(true);
    Arrange(r.width, r.height, s);
}

void CompactMenu::OnDisable() {
    if (compact_) Restore();
    compact_ = open_ = false;
    width_ = -1;
    if (button) button->object().SetActive(false);
    if (scroll) scroll->object().SetActive(false);
}

} // namespace vt
