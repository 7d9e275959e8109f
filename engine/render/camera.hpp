#pragma once
#include "engine/math/quat.hpp"
#include "engine/scene/component.hpp"

namespace vt {

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// A rendering camera. Lens shift moves the image in fractions of the view size.
class Camera : public Component {
  public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    Vec2 lensShift;
    Color backgroundColor{0.17f, 0.19f, 0.23f, 1};
    float aspectOverride = 0; // 0: the screen's aspect
    int depth = 0;

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    // Pixels with y up; z is the distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 screen) const;

    // The enabled camera tagged "MainCamera" (lowest depth first), or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace vt
