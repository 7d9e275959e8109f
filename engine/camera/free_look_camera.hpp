#pragma once
#include "engine/camera/virtual_camera.hpp"
#include "engine/core/ref.hpp"

namespace vt {

class SceneObject;

struct FreeLookOrbit {
    float height = 0; // above the follow target
    float radius = 1;
};

// The orbiting virtual camera. Its pose comes from two axis values: the heading around the
// follow target (degrees) and a vertical value between the bottom (0), middle (0.5) and top (1)
// orbits. Between two orbits the elevation angle and the distance are interpolated, so orbits
// that lie on one sphere keep the camera on it. It always looks at the look-at target.
class FreeLookCamera : public VirtualCamera {
  public:
    float xAxisValue = 0;    // heading, degrees; 0 puts the camera on the target's -z side
    bool xAxisWrap = true;   // keep the heading within -180..180
    float yAxisValue = 0.5f; // clamped to 0..1
    FreeLookOrbit topOrbit{4.5f, 1.75f};
    FreeLookOrbit middleOrbit{2.5f, 3};
    FreeLookOrbit bottomOrbit{0.4f, 1.3f};
    LensSettings lens;
    Ref<SceneObject> lookAt;
    Ref<SceneObject> follow;

    // 0 = top, 1 = middle, 2 = bottom.
    FreeLookOrbit& orbit(int i) { return i <= 0 ? topOrbit : i == 1 ? middleOrbit : bottomOrbit; }
    const FreeLookOrbit& orbit(int i) const { return i <= 0 ? topOrbit : i == 1 ? middleOrbit : bottomOrbit; }

    // Sets both axis values to match the pose (heading and elevation of `position` around the
    // follow target); placing the camera from its axes afterwards gives that pose whenever the
    // position lies on the orbits' surface and the rotation looks at the look-at target.
    void ForceCameraPosition(Vec3 position, Quat rotation);
    bool ComputeState(CameraState& out) override;

  private:
    // Elevation (degrees above the horizontal) and distance of the orbit point at vertical value y.
    void OrbitAt(float y, float& elevation, float& distance) const;
};

} // namespace vt
