#pragma once
#include <string>
#include <vector>

#include "engine/localization/localized_text.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"

namespace vt {

// Swaps UI texts' strings and colours, and localized text bindings' entries, between their
// defaults and alternatives. One `isSwapped` serves every swap of the component.
class TextManager : public Component {
  public:
    std::vector<Ref<Text>> texts;
    std::vector<Ref<LocalizedTextBinding>> locales;
    std::vector<std::string> textValues;
    std::vector<std::string> LocaleKeys;
    std::vector<Color> colorValues;
    std::vector<std::string> defaultTexts;
    std::vector<std::string> defaultLocales;
    std::vector<Color> defaultColors;
    bool isSwapped = false;

    void SwapTexts(bool shouldSwap);
    void SwapTexts();
    void SwapColors(bool shouldSwap);
    void SwapColors();
    void SwapLocales(bool shouldSwap);
    void SwapLocales();
    // Scene wiring: a true or false argument sets the state, none toggles it.
    void SwapTextsWired(const Json& arg);
    void SwapColorsWired(const Json& arg);
    void SwapLocalesWired(const Json& arg);

    void OnCreate() override;

  private:
    void ApplyTexts();
    void ApplyColors();
    void ApplyLocales(bool swapped);
    bool TextsReady() const;
    bool ColorsReady() const;
    bool LocalesReady() const;
};

} // namespace vt
