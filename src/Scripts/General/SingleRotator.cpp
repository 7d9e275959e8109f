/*
 * Turns its own object a fixed step each frame; currentSpeed 0.5 with multiplier 10 gives 5
 * degrees.
 */
#include "Scripts/General/SingleRotator.hpp"

#include "engine/scene/scene_object.hpp"

namespace vt {

void SingleRotator::OnCreate() {
    thisTransform = &object();
}

void SingleRotator::OnFrame() {
    if (SceneObject* t = thisTransform.get())
        t->Rotate(rotationAxis, speedMultiplier * currentSpeed, Space::Self);
}

} // namespace vt
