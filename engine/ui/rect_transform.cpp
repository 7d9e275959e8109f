#include "engine/ui/rect_transform.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/text.hpp"

namespace vt {

const RectTransform::Parts& RectTransform::parts() const {
    uint64_t now = world().structureVersion();
    if (partsAt_ == now) return parts_;
    partsAt_ = now;
    parts_.canvas = GetComponent<Canvas>();
    SceneObject* p = object().parent();
    parts_.parent = p && !parts_.canvas ? p->GetComponent<RectTransform>() : nullptr;
    parts_.fitter = GetComponent<ContentSizeFitter>();
    parts_.group = GetComponent<VerticalLayoutGroup>();
    parts_.text = GetComponent<Text>();
    parts_.image = GetComponent<Image>();
    parts_.mask = GetComponent<RectMask>();
    parts_.children.clear();
    for (SceneObject* c : object().children())
        if (auto* rt = c->GetComponent<RectTransform>()) parts_.children.push_back(rt);
    return parts_;
}

Rect RectTransform::rect() const {
    uint64_t structure = world().structureVersion();
    if (rectAt_ == layoutVersion_ && rectStructure_ == structure) return rect_;
    Vec2 span{};
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        span = Vec2::Scale(anchorMax_ - anchorMin_, {pr.width, pr.height});
    }
    Vec2 s = span + sizeDelta_;
    rect_ = {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
    rectAt_ = layoutVersion_;
    rectStructure_ = structure;
    return rect_;
}

// The result is in the parent's local space, whose origin is the parent's pivot, hence the added
// pr.x and pr.y. Without a parent rectangle it is the origin.
Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    Vec2 a = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
    return Vec2{pr.x, pr.y} + Vec2::Scale(a, {pr.width, pr.height});
}

// Before the first sync the fields win and are written to the object. Afterwards a local position
// that differs from the last one written counts as an outside move and replaces the anchored
// position. Setters call this before touching a field, because the move must be read against the
// old anchors and pivot.
void RectTransform::Resolve() const {
    if (!synced_) {
        const_cast<RectTransform*>(this)->WriteLocal();
        return;
    }
    Vec2 local = object().localPosition().xy();
    if (local != lastLocal_) {
        // Moved through the object's transform.
        anchoredPosition_ = local - AnchorReference();
        lastLocal_ = local;
    }
}

void RectTransform::WriteLocal() {
    Vec2 local = AnchorReference() + anchoredPosition_;
    object().SetLocalPosition({local, object().localPosition().z});
    // Remembering the written value keeps Resolve from taking this write for an outside move.
    lastLocal_ = local;
    synced_ = true;
}

void RectTransform::SyncChildren() {
    for (RectTransform* rt : parts().children) {
        rt->Resolve();
        rt->WriteLocal();
        rt->SyncChildren();
    }
}

void RectTransform::Changed() {
    LayoutChanged();
    WriteLocal();
    SyncChildren();
}

Vec2 RectTransform::anchoredPosition() const {
    Resolve();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vec2 a) {
    Resolve();
    if (anchorMin_ == a && synced_) return;
    anchorMin_ = a;
    Changed();
}

void RectTransform::SetAnchorMax(Vec2 a) {
    Resolve();
    if (anchorMax_ == a && synced_) return;
    anchorMax_ = a;
    Changed();
}

void RectTransform::SetPivot(Vec2 p) {
    Resolve();
    if (pivot_ == p && synced_) return;
    pivot_ = p;
    Changed();
}

void RectTransform::SetSizeDelta(Vec2 d) {
    Resolve();
    if (sizeDelta_ == d && synced_) return;
    sizeDelta_ = d;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Log::Warning("RectTransform '" + object().name + "': ignoring a position that is not finite.");
        return;
    }
    Resolve();
    if (anchoredPosition_ == p) return;
    anchoredPosition_ = p;
    LayoutChanged();
    WriteLocal();
}

void RectTransform::SetSize(Vec2 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) {
        Log::Warning("RectTransform '" + object().name + "': ignoring a size that is not finite.");
        return;
    }
    // The anchors' share of the size. If it is 200, asking for a width of 150 stores a sizeDelta_
    // of -50.
    Vec2 span = size() - sizeDelta_;
    SetSizeDelta(s - span);
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vec2::Scale(sizeDelta_, pivot_);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vec2::Scale(sizeDelta_, Vec2{1, 1} - pivot_);
}

Vec3 RectTransform::position() const {
    return object().position();
}

void RectTransform::SetPosition(Vec3 p) {
    LayoutChanged();
    Resolve();
    object().SetPosition(p);
    Resolve();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = rect();
    out[0] = object().TransformPoint({r.x, r.y, 0});
    out[1] = object().TransformPoint({r.x, r.y + r.height, 0});
    out[2] = object().TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = object().TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ContainsWorldPoint(Vec2 point) const {
    Resolve();
    // Onto the element's plane along the view axis: screen-space UI is drawn flat.
    Vec3 local = object().InverseTransformPoint({point, object().position().z});
    Rect r = rect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

void RectTransform::OnCreate() {
    // Its settings were written directly while the scene was built.
    LayoutChanged();
    Resolve();
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Canvas::UpdateScreen() {
    RectTransform* rt = rectTransform();
    if (!rt) {
        rt = object().AddComponent<RectTransform>();
    }
    World& w = world();
    // A scaler on the canvas chooses the scale from the screen; GetComponent finds it even
    // before it is created, while the scene is still being built.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor = scaler->ScaleFor(w.screenWidth, w.screenHeight, w.pixelRatio);
    float scale = std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
    if (w.screenWidth == width_ && w.screenHeight == height_ && scale == scale_ && rt->synced_) return;
    if (scale != scaleFactor)
        Log::Warning("Canvas '" + object().name + "': scale factor " + std::to_string(scaleFactor) +
                     " is not a positive number; using 1.");
    width_ = w.screenWidth;
    height_ = w.screenHeight;
    scale_ = scale;
    rt->anchorMin_ = rt->anchorMax_ = {0, 0};
    rt->pivot_ = {0.5f, 0.5f};
    rt->sizeDelta_ = {static_cast<float>(width_) / scale, static_cast<float>(height_) / scale};
    rt->anchoredPosition_ = {static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f};
    object().SetLocalScale({scale, scale, 1});
    rt->Changed();
}

void Canvas::OnCreate() {
    UpdateScreen();
}

void Canvas::OnLateFrame() {
    UpdateScreen();
    Text::PollChanges();
    RectTransform* rt = rectTransform();
    uint64_t structure = world().structureVersion();
    if (!rt || (RectTransform::layoutVersion() == laidOutAt_ && structure == laidOutStructure_)) return;
    uint64_t before = RectTransform::layoutVersion();
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    // A layout that moved something lays out once more next frame, until it settles.
    bool settled = RectTransform::layoutVersion() == before && world().structureVersion() == structure;
    laidOutAt_ = settled ? before : 0;
    laidOutStructure_ = structure;
}

} // namespace vt
