#pragma once
#include "engine/scene/component.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/image.hpp"

namespace vt {

// A button lit while what it stands for is on (a view, a saved position, a speed): its image takes
// `currentColor` then and `normalColor` otherwise. Markers derive from it and say each frame
// whether their thing is current; one place keeps the colours, so every row lights alike.
class ButtonLight : public Component {
  public:
    Color normalColor{0.14f, 0.16f, 0.2f, 0.88f};
    Color currentColor{0.12f, 0.44f, 0.84f, 1}; // white labels read at 4.8:1 on it
    Ref<Image> image;                           // the button's own image when not set

    bool isCurrent() const { return current_; }

  protected:
    // Finds the button's image and shows the start state.
    void StartLight(bool current) {
        if (!image) image = GetComponent<Image>();
        Show(current);
    }
    void Light(bool current) {
        if (current != current_) Show(current);
    }

  private:
    void Show(bool current) {
        current_ = current;
        if (Image* i = image.get()) i->color = current ? currentColor : normalColor;
    }
    bool current_ = false;
};

// The settings every marker shares, registered on the marker's own type.
template <class T> Registry::Builder<T>& ButtonLightFields(Registry::Builder<T>& b) {
    return b.Field("normalColor", static_cast<Color T::*>(&T::normalColor))
        .Field("currentColor", static_cast<Color T::*>(&T::currentColor))
        .Field("image", static_cast<Ref<Image> T::*>(&T::image));
}

} // namespace vt
