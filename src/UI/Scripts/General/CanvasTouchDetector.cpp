/*
 * Casts the primary touch through this object's graphic raycaster and reports whether anything was
 * hit. OnCreate publishes the shared instance and makes sure a raycaster exists, and OnStart
 * caches it for later queries.
 */
#include "UI/Scripts/General/CanvasTouchDetector.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {

Ref<CanvasTouchDetector> CanvasTouchDetector::_instance;

void CanvasTouchDetector::OnCreate() {
    // The detector created last becomes the shared instance.
    _instance = this;
    // The detector requires a graphic raycaster on its object.
    if (!GetComponent<GraphicRaycaster>()) object().AddComponent<GraphicRaycaster>();
}

void CanvasTouchDetector::OnStart() {
    _graphicRaycaster = GetComponent<GraphicRaycaster>();
}

bool CanvasTouchDetector::IsFingerOverUI() {
    const Touch* touch = world().input.primaryTouch();
    // Looks the raycaster up directly when the cache is empty, as in a query made before OnStart.
    GraphicRaycaster* raycaster =
        _graphicRaycaster ? _graphicRaycaster.get() : GetComponent<GraphicRaycaster>();
    if (!touch || !raycaster) return false;
    // The buffer is reused between calls, so old hits must go before the emptiness test.
    results_.clear();
    raycaster->Raycast(touch->position, results_);
    return !results_.empty();
}

} // namespace vt
