#pragma once
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/image.hpp"

namespace vt {

// Swaps UI images' sprites and colours between their defaults and alternatives, cycles them
// through animation frames and makes them blink.
class SpriteManager : public Component {
  public:
    std::vector<Ref<Image>> sprites;
    std::vector<Color> swapColor;
    std::vector<Sprite> swapSprite;
    std::vector<Sprite> animateSprite;
    float animationSpeed = 0;
    float blinkSpeed = 0;
    bool isBlinking = false;
    std::vector<Color> originalColor;
    std::vector<Sprite> originalSprite;
    bool isSwapped = false;
    int currentSprite = 0;

    void SwapSprites(bool shouldSwap);
    void SwapSprites();
    void SwapColors(bool shouldSwap);
    void SwapColors();
    void Blink();
    // Runs through its delayed call.
    void ShowNextSprite();
    // Scene wiring: a true or false argument sets the state, none toggles it.
    void SwapSpritesWired(const Json& arg);
    void SwapColorsWired(const Json& arg);

    void OnCreate() override;

  private:
    void ApplySprites();
    void ApplyColors();
};

} // namespace vt
