#include "Scripts/MRig/CurrentViewMarker.hpp"

#include "Scripts/MRig/CameraController.hpp"

namespace vt {

void CurrentViewMarker::OnStart() {
    StartLight(false);
}

void CurrentViewMarker::OnLateFrame() {
    CameraController* catalogue = CameraController::Instance();
    StateDrivenCamera* sdc = catalogue ? catalogue->stateDrivenCameraComponent() : nullptr;
    VirtualCamera* live = sdc ? sdc->LiveChild() : nullptr;
    bool current = live && live->object().name == viewName;
    Light(current);
}

} // namespace vt
