/*
 * Binds names to the public settings of the box collider, the sphere collider and the scene
 * pointer picker in a Registry. Each name is a string separate from the member pointer, so
 * renaming a member leaves the registered name as it was.
 */
#include "engine/physics/physics_types.hpp"

#include "engine/physics/scene_pointer.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterPhysicsTypes(Registry& r) {
    r.Component<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Component<SphereCollider>("SphereCollider")
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Component<ScenePointerPicker>("ScenePointerPicker")
        .Field("layerMask", &ScenePointerPicker::layerMask)
        .Field("maxDistance", &ScenePointerPicker::maxDistance)
        .Field("clickSlop", &ScenePointerPicker::clickSlop);
}

} // namespace vt
