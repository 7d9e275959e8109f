/*
 * Moves and turns its object from keyboard and mouse, once per frame. Movement follows the
 * object's own axes, while pitch is accumulated in a field and heading is read back from the
 * object.
 */
#include "Scripts/Camera/SimpleFreeCamera.hpp"

#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void SimpleFreeCamera::OnFrame() {
    const Input& input = world().input;
    // Shift changes the speed field itself: 3 becomes 12 with a multiplier of 4, and the release
    // divides it back to 3.
    if (input.KeyPressed(Key::LeftShift)) cameraMoveSpeed *= moveSpeedMultiplier;
    // A multiplier of 0 would divide by zero and lose the speed for good.
    if (input.KeyReleased(Key::LeftShift) && moveSpeedMultiplier != 0) cameraMoveSpeed /= moveSpeedMultiplier;
    if (input.KeyHeld(Key::W)) MoveCamera({0, 0, 1});
    if (input.KeyHeld(Key::A)) MoveCamera({-1, 0, 0});
    if (input.KeyHeld(Key::S)) MoveCamera({0, 0, -1});
    if (input.KeyHeld(Key::D)) MoveCamera({1, 0, 0});
    const MouseState* mouse = input.mouse();
    if (mouse && mouse->rightHeld) {
        SceneObject& o = object();
        float heading = o.localEulerAngles().y + mouse->delta.x * cameraTurnSensitivity.x;
        m_RotationY = Clamp(m_RotationY + mouse->delta.y * cameraTurnSensitivity.y, -60.0f, 60.0f);
        Quat target = Quat::Euler(-m_RotationY, heading, 0);
        // Covers only part of the turn per frame: at 1/64 s the factor is 0.5.
        o.SetLocalRotation(Quat::Slerp(o.localRotation(), target, world().time.deltaTime * 32));
    }
}

void SimpleFreeCamera::MoveCamera(Vec3 direction) {
    Vec3 v = object().TransformDirection(direction);
    float step = cameraMoveSpeed * world().time.deltaTime;
    // With flyMode off the vertical part is dropped without rescaling, so a steep pitch slows W
    // and S.
    object().Translate({v.x * step, flyMode ? v.y * step : 0, v.z * step}, Space::World);
}

} // namespace vt
