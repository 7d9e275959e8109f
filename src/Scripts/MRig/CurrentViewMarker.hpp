#pragma once
#include <string>

#include "engine/ui/button_light.hpp"

namespace vt {

// Sits on a view button: colours its image by whether the button's view is the one on screen, so
// a person sees which view they are in.
class CurrentViewMarker : public ButtonLight {
  public:
    std::string viewName;
    void OnStart() override;
    void OnLateFrame() override;
};

} // namespace vt
