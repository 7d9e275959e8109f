#pragma once
#include <string>

#include "engine/scene/component.hpp"
#include "engine/ui/image.hpp"

namespace vt {

class Quelt_CamRig;

// Sits on a button that flies the rig to a saved position: colours its image by whether that
// position is the one the rig is at or flying to, so a person sees where they are.
class CamPosButtonMarker : public Component {
  public:
    std::string positionName;
    Color normalColor{0.14f, 0.16f, 0.2f, 0.88f};
    Color currentColor{0.12f, 0.44f, 0.84f, 1};
    Ref<Image> image; // the button's own image when not set

    void OnStart() override;
    void OnLateFrame() override;

  private:
    void Show(bool current);
    Ref<Quelt_CamRig> rig_;
    bool current_ = false;
};

} // namespace vt
