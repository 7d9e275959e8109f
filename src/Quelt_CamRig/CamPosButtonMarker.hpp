#pragma once
#include <string>

#include "engine/ui/button_light.hpp"

namespace vt {

class Quelt_CamRig;

// Sits on a button that flies the rig to a saved position: colours its image by whether that
// position is the one the rig is at or flying to, so a person sees where they are.
class CamPosButtonMarker : public ButtonLight {
  public:
    std::string positionName;

    void OnStart() override;
    void OnLateFrame() override;

  private:
    Ref<Quelt_CamRig> rig_;
};

} // namespace vt
