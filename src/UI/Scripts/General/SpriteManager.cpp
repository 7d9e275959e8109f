/*
 * Records the images' colours and sprites at creation and later writes either these or the
 * alternatives back by index, as isSwapped says. Sprite and colour swaps share that flag, so a
 * toggle of one starts from the state the other left. Frame animation and blinking run beside this
 * as delayed calls that schedule themselves again.
 */
#include "UI/Scripts/General/SpriteManager.hpp"

#include "engine/core/log.hpp"

namespace vt {

void SpriteManager::OnCreate() {
    // A null image still gets a placeholder, so index i means the same image in sprites,
    // originalColor and originalSprite.
    for (auto& s : sprites)
        originalColor.push_back(s ? s->color : Color::White());
    for (auto& s : sprites)
        originalSprite.push_back(s ? s->sprite : Sprite());
    if (!animateSprite.empty()) CallLater("ShowNextSprite", animationSpeed);
    if (isBlinking) CallLater("Blink", blinkSpeed);
    // Calls the overloads that set the state: isSwapped is already true here, and a toggle would
    // turn it off.
    if (isSwapped) {
        SwapSprites(true);
        SwapColors(true);
    }
}

void SpriteManager::ApplySprites() {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (Image* img = sprites[i].get()) img->sprite = isSwapped ? swapSprite[i] : originalSprite[i];
}

void SpriteManager::ApplyColors() {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (Image* img = sprites[i].get()) img->color = isSwapped ? swapColor[i] : originalColor[i];
}

void SpriteManager::SwapSprites(bool shouldSwap) {
    // Both lists must cover every image, because ApplySprites indexes them unchecked. With 3
    // images and 2 swapSprite entries the call changes nothing, isSwapped included.
    if (swapSprite.size() < sprites.size() || originalSprite.size() < sprites.size()) return;
    isSwapped = shouldSwap;
    ApplySprites();
}

void SpriteManager::SwapSprites() {
    if (swapSprite.size() < sprites.size() || originalSprite.size() < sprites.size()) return;
    isSwapped = !isSwapped;
    ApplySprites();
}

void SpriteManager::SwapColors(bool shouldSwap) {
    if (swapColor.size() < sprites.size() || originalColor.size() < sprites.size()) return;
    isSwapped = shouldSwap;
    ApplyColors();
}

void SpriteManager::SwapColors() {
    if (swapColor.size() < sprites.size() || originalColor.size() < sprites.size()) return;
    isSwapped = !isSwapped;
    ApplyColors();
}

void SpriteManager::ShowNextSprite() {
    if (animateSprite.empty()) return;
    if (currentSprite < 0 || static_cast<size_t>(currentSprite) >= animateSprite.size()) currentSprite = 0;
    for (auto& s : sprites)
        if (Image* img = s.get()) img->sprite = animateSprite[static_cast<size_t>(currentSprite)];
    // With 3 frames the index runs 0, 1, 2, 0.
    currentSprite = (currentSprite + 1) % static_cast<int>(animateSprite.size());
    CallLater("ShowNextSprite", animationSpeed);
}

void SpriteManager::Blink() {
    // Each image flips its own enabled state, so images that start out opposite blink in
    // alternation.
    for (auto& s : sprites)
        if (Image* img = s.get()) img->SetEnabled(!img->enabled());
    if (isBlinking) CallLater("Blink", blinkSpeed);
}

void SpriteManager::SwapSpritesWired(const Json& arg) {
    if (arg.is_boolean())
        SwapSprites(arg.get<bool>());
    else if (arg.is_null())
        SwapSprites();
    else
        Log::Warning("SpriteManager: a swap takes true, false or nothing, not " + arg.dump() + ".");
}

void SpriteManager::SwapColorsWired(const Json& arg) {
    if (arg.is_boolean())
        SwapColors(arg.get<bool>());
    else if (arg.is_null())
        SwapColors();
    else
        Log::Warning("SpriteManager: a swap takes true, false or nothing, not " + arg.dump() + ".");
}

} // namespace vt
