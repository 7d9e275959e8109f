#include "engine/scene/scene_object.hpp"

#include "engine/scene/world.hpp"

namespace vt {

SceneObject::SceneObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

int SceneObject::sceneId() const {
    return sceneId_; // every object holds its root's, set when it is parented
}

bool SceneObject::activeInHierarchy() const {
    // Destroyed objects are marked after their world's last structure change.
    return !IsDestroyed() && active_;
}

namespace {
// Scratch for the walks below, kept so that they allocate nothing once grown. The walks run no
// hooks, so none of them is entered twice.
thread_local std::vector<SceneObject*> walk;
thread_local std::vector<const SceneObject*> constWalk;
} // namespace

void SceneObject::UpdateActivity() {
    // Iterative, and only as far down as the activity changes: a chain of 100,000 objects is
    // parented in linear time.
    walk.clear();
    walk.push_back(this);
    while (!walk.empty()) {
        SceneObject* o = walk.back();
        walk.pop_back();
        bool a = o->activeSelf_ && (!o->parent_ || o->parent_->active_);
        if (a == o->active_) continue;
        o->active_ = a;
        walk.insert(walk.end(), o->children_.begin(), o->children_.end());
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    UpdateActivity();
    world_->StructureChanged();
    world_->RefreshActivity(this);
}

void SceneObject::SetParent(SceneObject* p, bool keepWorldPose) {
    if (p == parent_ || p == this || IsDestroyed()) return;
    if (!children_.empty()) // only an object with children can be an ancestor of `p`
        for (SceneObject* a = p; a; a = a->parent_)
            if (a == this) return; // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (*it == this) {
                sib.erase(it);
                break;
            }
    } else if (p && p->sceneId_ != sceneId_) {
        walk.clear();
        walk.push_back(this);
        while (!walk.empty()) {
            SceneObject* o = walk.back();
            walk.pop_back();
            o->sceneId_ = p->sceneId_;
            walk.insert(walk.end(), o->children_.begin(), o->children_.end());
        }
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    UpdateActivity();
    world_->StructureChanged();
    TransformChanged();
    if (keepWorldPose) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    if (wasActive != activeInHierarchy()) world_->RefreshActivity(this);
}

// Follows one name per level, taking the first live child that matches, without going back to try
// a sibling of the same name. An empty path returns this object, and a missing step returns null.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : cur->children_)
            if (!c->IsDestroyed() && c->name == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

std::string SceneObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

void SceneObject::UpdatePose() const {
    // From the highest dirty ancestor down, without recursion: chains may be deep.
    constWalk.clear();
    for (const SceneObject* o = this; o && o->poseDirty_; o = o->parent_)
        constWalk.push_back(o);
    for (size_t i = constWalk.size(); i-- > 0;) {
        const SceneObject* o = constWalk[i];
        if (o->parent_) {
            const Pose& p = o->parent_->pose_;
            o->pose_.position = p.position + p.rotation * Vec3::Scale(p.scale, o->localPosition_);
            o->pose_.rotation = p.rotation * o->localRotation_;
            o->pose_.scale = Vec3::Scale(p.scale, o->localScale_);
        } else {
            o->pose_ = {o->localPosition_, o->localRotation_, o->localScale_};
        }
        o->poseDirty_ = false;
    }
}

void SceneObject::MarkPoseDirty() {
    walk.clear();
    walk.push_back(this);
    while (!walk.empty()) {
        SceneObject* o = walk.back();
        walk.pop_back();
        o->poseDirty_ = true;
        for (SceneObject* c : o->children_)
            if (!c->poseDirty_) walk.push_back(c);
    }
}

void SceneObject::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void SceneObject::SetRotation(Quat r) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r);
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const Pose& p = pose();
    return p.position + p.rotation * Vec3::Scale(p.scale, local);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    const Pose& p = pose();
    Vec3 d = p.rotation.Inverse() * (world - p.position);
    Vec3 s = p.scale;
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void SceneObject::Rotate(Vec3 axis, float degrees, Space space) {
    Quat q = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void SceneObject::Rotate(Vec3 e, Space space) {
    Quat q = Quat::Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void SceneObject::Translate(Vec3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    SetPosition(position() + delta);
}

void SceneObject::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    if (dir.Length() < 1e-6f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

Mat4 SceneObject::localToWorldMatrix() const {
    const Pose& p = pose();
    return Mat4::TRS(p.position, p.rotation, p.scale);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->StructureChanged();
    world_->OnComponentAdded(raw);
    return raw;
}

void SceneObject::CollectHierarchy(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (auto* c : children_)
        c->CollectHierarchy(out);
}

} // namespace vt
