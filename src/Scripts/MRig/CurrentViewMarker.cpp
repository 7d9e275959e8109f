#include "Scripts/MRig/CurrentViewMarker.hpp"

#include "Scripts/MRig/CameraController.hpp"

namespace vt {

void CurrentViewMarker::OnStart() {
    if (!image) image = GetComponent<Image>();
    Show(false);
}

void CurrentViewMarker::OnLateFrame() {
    CameraController* catalogue = CameraController::Instance();
    StateDrivenCamera* sdc = catalogue ? catalogue->stateDrivenCameraComponent() : nullptr;
    VirtualCamera* live = sdc ? sdc->LiveChild() : nullptr;
    bool current = live && live->object().name == viewName;
    if (current != current_) Show(current);
}

void CurrentViewMarker::Show(bool current) {
    current_ = current;
    if (Image* i = image.get()) i->color = current ? currentColor : normalColor;
}

} // namespace vt
