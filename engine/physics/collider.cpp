/*
 * Finds where a ray first enters a box or sphere collider, and which collider in a world it enters
 * nearest. Physics::Raycast visits the world's colliders, filters them by active state and layer,
 * and calls the shape's virtual Raycast with the best distance so far as its limit. Both shape
 * tests turn away unusable rays first, normalise the direction so that the ray parameter is a
 * world distance, and write to the hit only when they succeed.
 */
#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// The squared length must exceed 1e-12, so directions shorter than about 1e-6 are refused before
// they are normalised. An infinite maxDistance passes.
bool UsableRay(const Ray& ray, float maxDistance) {
    Vec3 o = ray.origin, d = ray.direction;
    bool finite = std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) &&
                  std::isfinite(d.y) && std::isfinite(d.z);
    return finite && d.SqrLength() > 1e-12f && maxDistance >= 0; // NaN distance fails too
}

} // namespace

SceneObject* RaycastHit::object() const {
    return collider ? &collider->object() : nullptr;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!UsableRay(ray, maxDistance)) return false;
    Vec3 dir = ray.direction.Normalized();
    // In the box's own frame a unit of the ray parameter is still a world unit, because the
    // direction goes through the same matrix without being renormalised.
    Mat4 toLocal = object().localToWorldMatrix().Inverse();
    Vec3 o = toLocal.MultiplyPoint3x4(ray.origin);
    Vec3 d = toLocal.MultiplyVector(dir);
    Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    const float oc[3] = {o.x - center.x, o.y - center.y, o.z - center.z};
    const float dc[3] = {d.x, d.y, d.z};
    const float hc[3] = {half.x, half.y, half.z};
    // Slab test: tNear is the latest entry and tFar the earliest exit over the axes so far, and
    // the ray misses once they cross. A unit box at the origin and a ray from z = -5 along +z give
    // 4.5 and 5.5.
    float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces there is no crossing to divide for, so the ray misses
        // unless its origin lies between them.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (oc[i] < -hc[i] || oc[i] > hc[i]) return false;
            continue;
        }
        float t1 = (-hc[i] - oc[i]) / dc[i], t2 = (hc[i] - oc[i]) / dc[i];
        // Moving towards plus, the ray enters through the minus face, so the normal is -1; the
        // swap below means the opposite.
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // A negative tNear means the origin is inside the box or already past it.
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
    Vec3 n{};
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
    // Normals go through the inverse transpose: the transpose of toLocal.
    Mat4 normalMatrix = toLocal.Transpose();
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tNear;
    hit.point = ray.origin + dir * tNear;
    hit.normal = normalMatrix.MultiplyVector(n).Normalized();
    return true;
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!UsableRay(ray, maxDistance)) return false;
    Vec3 dir = ray.direction.Normalized();
    Vec3 s = object().lossyScale();
    float r = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vec3 c = object().TransformPoint(center);
    Vec3 oc = ray.origin - c;
    float b = Vec3::Dot(oc, dir);
    float cc = oc.SqrLength() - r * r;
    if (cc <= 0) return false; // starts inside
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry. From 5 units away, aimed at the centre of a sphere of radius
    // 0.5: b = -5, cc = 24.75, disc = 0.25, t = 4.5.
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    hit.collider = const_cast<SphereCollider*>(this);
    hit.distance = t;
    hit.point = ray.origin + dir * t;
    hit.normal = (hit.point - c).Normalized();
    return true;
}

bool Physics::Raycast(const World& world, const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool any = false;
    float best = maxDistance;
    world.ForEach<Collider>([&](Collider* c) {
        if (!c->isActiveAndEnabled()) return;
        int layer = c->object().layer;
        // The range check comes first because shifting by a negative or too large count is
        // undefined.
        if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) return;
        RaycastHit h;
        // Until something is hit, a distance equal to maxDistance still counts; after that only a
        // strictly nearer one replaces it, so a tie keeps the collider visited first.
        if (c->Raycast(ray, best, h) && (!any || h.distance < best)) {
            hit = h;
            best = h.distance;
            any = true;
        }
    });
    return any;
}

} // namespace vt
