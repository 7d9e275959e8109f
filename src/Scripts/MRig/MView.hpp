#pragma once
#include <string>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

struct CamRig {
    float height = 0;
    float radius = 0;
};

// One preset view: its object's pose is the camera pose; the rest shapes the view camera.
class MView : public Component {
  public:
    std::string viewName;
    float percent = 0.9f;
    float angularLimit = 0;
    float targetDistance = 0;
    float focalLength = 60;
    Vec2 focalShift;
    Vec2 focalShiftOffset;
    CamRig topRig, middleRig, bottomRig;
    bool manualRigs = false;

    // Puts all three orbits on the sphere of radius targetDistance, top and bottom at
    // +-percent of it in height; nothing when manualRigs is set.
    void CalculateRigs(float percent);
};

} // namespace vt
