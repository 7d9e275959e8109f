#pragma once
#include <string>

#include "engine/scene/component.hpp"
#include "engine/ui/image.hpp"

namespace vt {

// Sits on a view button: colours its image by whether the button's view is the one on screen, so
// a person sees which view they are in.
class CurrentViewMarker : public Component {
  public:
    std::string viewName;
    Color normalColor{0.14f, 0.16f, 0.2f, 0.88f};
    Color currentColor{0.12f, 0.44f, 0.84f, 1};
    Ref<Image> image; // the button's own image when not set

    bool isCurrent() const { return current_; }

    void OnStart() override;
    void OnLateFrame() override;

  private:
    void Show(bool current);
    bool current_ = false;
};

} // namespace vt
