#pragma once
#include "Scripts/ProceduralAnimation/CircularDrive.hpp"
#include "Scripts/ProceduralAnimation/LinearDrive.hpp"
#include "Scripts/ProceduralAnimation/ScaleDrive.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Feeds the three drives every frame, while editing too: from its three values, or from a
// ping-pong of game time with a period of 2 s.
class ExampleAnimator : public Component {
  public:
    Ref<LinearDrive> exampleLinearDrive;
    Ref<CircularDrive> exampleCircularDrive;
    Ref<ScaleDrive> exampleScaleDrive;
    float linearValue = 0;   // 0..1
    float circularValue = 0; // 0..1
    float scaleValue = 0;    // 0..1
    bool alwaysAnimate = false;

    void OnFrame() override;
    void OnSettingsEdited() override;
};

} // namespace vt
