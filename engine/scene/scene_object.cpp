#include "engine/scene/scene_object.hpp"

#include "engine/scene/world.hpp"

namespace vt {

SceneObject::SceneObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

int SceneObject::sceneId() const {
    const SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->sceneId_;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->IsDestroyed()) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    world_->StructureChanged();
    world_->RefreshActivity(this);
}

void SceneObject::SetParent(SceneObject* p, bool keepWorldPose) {
    if (p == parent_ || p == this || IsDestroyed()) return;
    for (SceneObject* a = p; a; a = a->parent_)
        if (a == this) return; // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = activeInHierarchy();
    world_->StructureChanged();
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (*it == this) {
                sib.erase(it);
                break;
            }
    } else if (p) {
        sceneId_ = p->sceneId();
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (keepWorldPose) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    if (wasActive != activeInHierarchy()) world_->RefreshActivity(this);
}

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

Vec3 SceneObject::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 SceneObject::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void SceneObject::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void SceneObject::SetRotation(Quat r) {
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * r : r).Normalized();
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    Vec3 d = rotation().Inverse() * (world - position());
    Vec3 s = lossyScale();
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
    return Mat4::TRS(position(), rotation(), lossyScale());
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
