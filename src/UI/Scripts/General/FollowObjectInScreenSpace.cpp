#include "UI/Scripts/General/FollowObjectInScreenSpace.hpp"

#include "engine/core/log.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

void FollowObjectInScreenSpace::OnCreate() {
    _mainCam = Camera::main();
}

void FollowObjectInScreenSpace::OnLateFrame() {
    Place();
}

void FollowObjectInScreenSpace::Place() {
    SceneObject* target = objectToFollow.get();
    if (!target) return; // stays where it is until it has something to follow
    if (!_mainCam) _mainCam = Camera::main();
    Camera* cam = _mainCam.get();
    if (!cam) {
        if (!warned_) Log::Warning("FollowObjectInScreenSpace '" + object().name + "': no main camera.");
        warned_ = true;
        return;
    }
    Vec3 p = cam->WorldToScreenPoint(target->position() + offset);
    _currentPos = p;
    // Behind the camera or on its plane the object is not on screen, so neither is its label: it
    // would otherwise stay where it was, naming nothing.
    if (!(p.z > 0)) {
        if (!hidden_) {
            hidden_ = true;
            shownScale_ = object().localScale();
            object().SetLocalScale({0, 0, 0});
        }
        return;
    }
    if (hidden_) {
        hidden_ = false;
        object().SetLocalScale(shownScale_);
    }
    if ((object().position() - p).SqrLength() < 9.9999994e-11f) return;
    if (auto* rt = GetComponent<RectTransform>())
        rt->SetPosition(p);
    else
        object().SetPosition(p);
}

void FollowObjectInScreenSpace::SetTarget(SceneObject* position) {
    if (!position) {
        Log::Warning("FollowObjectInScreenSpace '" + object().name + "': SetTarget needs an object.");
        return;
    }
    // A UI element's position is used as it is, without the camera projection or the offset.
    if (position->GetComponent<RectTransform>()) {
        if (auto* rt = GetComponent<RectTransform>())
            rt->SetPosition(position->position());
        else
            object().SetPosition(position->position());
        return;
    }
    objectToFollow = position;
    Place();
}

} // namespace vt
