#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace vt {

class Component;
class World;

// Self means the object's own axes, World the scene's fixed ones.
enum class Space { Self, World };

// A node of the scene graph: name, tag, layer, active flag, transform, components.
class SceneObject : public Object {
  public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    World& world() const { return *world_; }
    int sceneId() const;

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    // False as soon as this object or an ancestor is switched off or destroyed.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    // This is the live list, which SetParent and World::Destroy modify, so copy it before a loop
    // that reparents or destroys children.
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // There is no bounds check: i must be from 0 to childCount() - 1.
    SceneObject* child(int i) const { return children_[static_cast<size_t>(i)]; }
    // Keeps the world pose by default, as a designer dragging an object in a hierarchy expects.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject* FindChild(std::string_view path) const;
    SceneObject* root();
    std::string Path() const;

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        TransformChanged();
    }
    void SetLocalRotation(Quat r) {
        localRotation_ = r.Normalized();
        TransformChanged();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        TransformChanged();
    }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::Euler(e);
        TransformChanged();
    }

    Vec3 position() const { return pose().position; }
    Quat rotation() const { return pose().rotation; }
    Vec3 lossyScale() const { return pose().scale; }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat r) {
        SetPosition(p);
        SetRotation(r);
    }
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Translate(Vec3 delta, Space space = Space::Self);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::Up());
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Mat4 localToWorldMatrix() const;

    // Components.
    template <class T> T* AddComponent();
    // Takes ownership and returns a plain pointer. Outside a build, OnCreate and OnEnable may
    // already have run by the time it returns.
    Component* AddComponent(std::unique_ptr<Component> c);
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    // Searches this object and its descendants; inactive objects only when asked.
    template <class T> T* FindComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void FindComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Searches this object and its ancestors.
    template <class T> T* FindComponentInParents() const;
    // May still hold destroyed components, so check IsDestroyed() on the entries.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    // The constructor is private, so objects are made through World::CreateObject, which keeps
    // them in its own list.
    friend class World;
    SceneObject(World* world, std::string name);
    void CollectHierarchy(std::vector<SceneObject*>& out);

    // The world pose is kept until a local change of this object or an ancestor, or a new
    // parent: pointer picks read it for every element and collider each frame. A clean object
    // has clean ancestors, so marking stops at the first object already marked.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Pose& pose() const {
        if (poseDirty_) UpdatePose();
        return pose_;
    }
    void UpdatePose() const;
    void TransformChanged() {
        if (!poseDirty_) MarkPoseDirty();
    }
    void MarkPoseDirty();
    void UpdateActivity();

    World* world_;
    int sceneId_ = 0;
    bool activeSelf_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::One();
    std::vector<std::unique_ptr<Component>> components_;
    mutable Pose pose_;
    mutable bool poseDirty_ = true;
    // Activity in the hierarchy, kept up to date by SetActive and SetParent.
    bool active_ = true;
};

} // namespace vt

#include "engine/scene/component.hpp"

namespace vt {

template <class T> T* SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

// Returns the first match in the order of adding; the cast also accepts classes derived from T.
template <class T> T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

// Depth first, this object before its children. Each level tests its own activity, so an inactive
// branch is skipped while its siblings are still searched.
template <class T> T* SceneObject::FindComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->FindComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Appends to out without clearing it, so several searches can be gathered in one list.
template <class T>
void SceneObject::FindComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (auto* ch : children_)
        ch->FindComponentsInChildren<T>(out, includeInactive);
}

// Needs object_ to be set, which SceneObject::AddComponent does after the component has been
// constructed.
template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

// Activity is ignored here: a component on an inactive ancestor is found too.
template <class T> T* SceneObject::FindComponentInParents() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace vt
