#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/image.hpp"

namespace vt {

// Sits on a speed button: colours its image by whether the engine runs at the button's speed, so
// a person sees which speed is on.
class SpeedButtonMarker : public Component {
  public:
    float speed = 1;
    Color normalColor{0.14f, 0.16f, 0.2f, 0.88f};
    Color currentColor{0.12f, 0.44f, 0.84f, 1};
    Ref<Image> image; // the button's own image when not set

    void OnStart() override;
    void OnLateFrame() override;

  private:
    void Show(bool current);
    bool current_ = false;
};

} // namespace vt
