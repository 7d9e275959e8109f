#pragma once
#include <limits>

#include "engine/render/camera.hpp"
#include "engine/scene/component.hpp"

namespace vt {

class Collider;
class World;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    SceneObject* object() const;
};

// A shape on a scene object that rays can hit. Shapes are in the object's own frame and follow
// its position, rotation and scale.
class Collider : public Component {
  public:
    // The nearest entry of `ray` (its direction need not be normalised) within `maxDistance`
    // world units. A ray that starts inside the shape does not hit it.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
};

class BoxCollider : public Collider {
  public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// A sphere; under non-uniform scale its radius follows the largest axis.
class SphereCollider : public Collider {
  public:
    Vec3 center;
    float radius = 0.5f;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

namespace Physics {
constexpr int kAllLayers = ~0;
// The nearest hit among the enabled colliders on active objects whose layer is in `layerMask`.
bool Raycast(const World& world, const Ray& ray, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers);
} // namespace Physics

} // namespace vt
