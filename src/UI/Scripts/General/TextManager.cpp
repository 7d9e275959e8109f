/*
 * Records strings and colours at creation and later writes these or the alternatives back by
 * index. A swap does nothing unless its Ready check finds both value lists long enough. The wired
 * entry points look at the argument to choose between setting and toggling. Localized bindings are
 * changed through LocalizationHandler, so one must exist when they are swapped.
 */
#include "UI/Scripts/General/TextManager.hpp"

#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "engine/core/log.hpp"

namespace vt {

// Captures strings and colours only. defaultLocales is not filled here and needs one entry per
// binding from elsewhere before LocalesReady can pass.
void TextManager::OnCreate() {
    for (auto& t : texts)
        defaultTexts.push_back(t ? t->text : std::string());
    for (auto& t : texts)
        defaultColors.push_back(t ? t->color : Color::White());
    if (isSwapped) {
        SwapTexts(true);
        SwapColors(true);
        SwapLocales(true);
    }
}

bool TextManager::TextsReady() const {
    // Surplus entries are ignored: with 3 texts, 4 textValues pass and 2 fail. ApplyTexts indexes
    // both lists unchecked and relies on this.
    return textValues.size() >= texts.size() && defaultTexts.size() >= texts.size();
}

bool TextManager::ColorsReady() const {
    return colorValues.size() >= texts.size() && defaultColors.size() >= texts.size();
}

bool TextManager::LocalesReady() const {
    return LocaleKeys.size() >= locales.size() && defaultLocales.size() >= locales.size();
}

void TextManager::ApplyTexts() {
    for (size_t i = 0; i < texts.size(); ++i)
        if (Text* t = texts[i].get()) t->text = isSwapped ? textValues[i] : defaultTexts[i];
}

void TextManager::ApplyColors() {
    for (size_t i = 0; i < texts.size(); ++i)
        if (Text* t = texts[i].get()) t->color = isSwapped ? colorValues[i] : defaultColors[i];
}

// Works from the state handed in rather than from isSwapped, which SwapLocales(bool) does not
// write.
void TextManager::ApplyLocales(bool swapped) {
    for (size_t i = 0; i < locales.size(); ++i)
        if (LocalizedTextBinding* b = locales[i].get())
            LocalizationHandler::SetStringReference(b, swapped ? LocaleKeys[i] : defaultLocales[i]);
}

void TextManager::SwapTexts(bool shouldSwap) {
    if (!TextsReady()) return;
    isSwapped = shouldSwap;
    ApplyTexts();
}

void TextManager::SwapTexts() {
    if (!TextsReady()) return;
    isSwapped = !isSwapped;
    ApplyTexts();
}

void TextManager::SwapColors(bool shouldSwap) {
    if (!ColorsReady()) return;
    isSwapped = shouldSwap;
    ApplyColors();
}

void TextManager::SwapColors() {
    if (!ColorsReady()) return;
    isSwapped = !isSwapped;
    ApplyColors();
}

void TextManager::SwapLocales(bool shouldSwap) {
    if (!LocalesReady()) return;
    if (!LocalizationHandler::Instance()) {
        Log::Warning("LocalizationHandler not found! Cannot swap the locales");
        return;
    }
    ApplyLocales(shouldSwap);
}

void TextManager::SwapLocales() {
    if (!LocalesReady()) return;
    // Tested before the flip, so without a handler isSwapped keeps its value.
    if (!LocalizationHandler::Instance()) {
        Log::Warning("LocalizationHandler not found! Cannot swap the locales");
        return;
    }
    isSwapped = !isSwapped;
    ApplyLocales(isSwapped);
}

namespace {
// Wiring passes a toggle's value, or nothing from a button.
template <class C> void Dispatch(C& c, const Json& arg, void (C::*set)(bool), void (C::*flip)()) {
    if (arg.is_boolean())
        (c.*set)(arg.get<bool>());
    else if (arg.is_null())
        (c.*flip)();
    else
        Log::Warning("TextManager: a swap takes true, false or nothing, not " + arg.dump() + ".");
}
} // namespace

void TextManager::SwapTextsWired(const Json& arg) {
    // The same name is passed twice on purpose: the parameter types of Dispatch pick the bool
    // overload for the first and the one without arguments for the second.
    Dispatch<TextManager>(*this, arg, &TextManager::SwapTexts, &TextManager::SwapTexts);
}

void TextManager::SwapColorsWired(const Json& arg) {
    Dispatch<TextManager>(*this, arg, &TextManager::SwapColors, &TextManager::SwapColors);
}

void TextManager::SwapLocalesWired(const Json& arg) {
    Dispatch<TextManager>(*this, arg, &TextManager::SwapLocales, &TextManager::SwapLocales);
}

} // namespace vt
