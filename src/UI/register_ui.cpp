#include "UI/register_ui.hpp"

#include "Scripts/General/AdjustParentOnOverflow.hpp"
#include "UI/Scripts/General/ButtonBehavior.hpp"
#include "UI/Scripts/General/CanvasTouchDetector.hpp"
#include "UI/Scripts/General/DragWindow.hpp"
#include "UI/Scripts/General/FadeInWindow.hpp"
#include "UI/Scripts/General/FollowObjectInScreenSpace.hpp"
#include "UI/Scripts/General/RectTransformManager.hpp"
#include "UI/Scripts/General/Rotate2D.hpp"
#include "UI/Scripts/General/ScrollRectBehavior.hpp"
#include "UI/Scripts/General/SpriteManager.hpp"
#include "UI/Scripts/General/TextManager.hpp"
#include "UI/Scripts/General/ToggleBehavior.hpp"
#include "UI/Scripts/General/VariantHandler.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/USP/UspBehavior.hpp"
#include "engine/scene/registry.hpp"
#include "setting_ranges.hpp"

namespace vt {

void RegisterUiComponents(Registry& r) {
    r.Component<LocalizationHandler>("LocalizationHandler")
        .Field("_table", &LocalizationHandler::_table)
        .Field("languageToggles", &LocalizationHandler::languageToggles)
        .Op("ChangeLocale", &LocalizationHandler::ChangeLocale)
        .Op("GetLocaleByID", &LocalizationHandler::GetLocaleByID);

    r.Component<VariantHandler>("VariantHandler")
        .Field("variantObject", &VariantHandler::variantObject)
        .Field("variants", &VariantHandler::variants)
        .Field("modelVariants", &VariantHandler::modelVariants)
        .Field("toggles", &VariantHandler::toggles)
        .Field("startVariant", &VariantHandler::startVariant)
        .Op("ChangeVariant", &VariantHandler::ChangeVariant);

    r.Component<FadeInWindow>("FadeInWindow")
        .Field("animDuration", &FadeInWindow::animDuration, kSeconds)
        .Field("delay", &FadeInWindow::delay, kSeconds)
        .Field("thisCanvas", &FadeInWindow::thisCanvas)
        .Field("shouldBlockRaycast", &FadeInWindow::shouldBlockRaycast)
        .Field("animateOnAwake", &FadeInWindow::animateOnAwake)
        .Field("shouldShow", &FadeInWindow::shouldShow)
        .Op("ShowCanvas", &FadeInWindow::ShowCanvas);

    r.Component<UspBehavior>("UspBehavior")
        .Field("targetHeight", &UspBehavior::targetHeight, kCanvasLength)
        .Field("fadeInWindow", &UspBehavior::fadeInWindow)
        .Field("outline", &UspBehavior::outline)
        .Op("AnimateButton", &UspBehavior::AnimateButton)
        .Op("ExpandHeight", &UspBehavior::ExpandHeight)
        .Op("CloseButton", &UspBehavior::CloseButton);

    r.Component<DragWindow>("DragWindow")
        .Field("panelToMove", &DragWindow::panelToMove)
        .Field("optimalScreenWidth", &DragWindow::optimalScreenWidth, kScreenPixels)
        .Field("optimalScreenHeight", &DragWindow::optimalScreenHeight, kScreenPixels)
        .Field("snapsToOrigin", &DragWindow::snapsToOrigin)
        .Op("MoveWindowBack", &DragWindow::MoveWindowBack);

    r.Component<RectTransformManager>("RectTransformManager")
        .Field("thisRectTransform", &RectTransformManager::thisRectTransform)
        .Field("isExpanded", &RectTransformManager::isExpanded)
        .Field("isMoved", &RectTransformManager::isMoved)
        .Field("targetPosition", &RectTransformManager::targetPosition, kCanvasPosition)
        .Op("ExpandWidth", &RectTransformManager::ExpandWidth)
        .Op("MovePosition", &RectTransformManager::MovePosition)
        .Op("SetDimensions", &RectTransformManager::SetDimensions);

    r.Component<TextManager>("TextManager")
        .Field("texts", &TextManager::texts)
        .Field("locales", &TextManager::locales)
        .Field("textValues", &TextManager::textValues)
        .Field("LocaleKeys", &TextManager::LocaleKeys)
        .Field("colorValues", &TextManager::colorValues)
        .Field("defaultLocales", &TextManager::defaultLocales)
        .Field("isSwapped", &TextManager::isSwapped)
        .Op("SwapTexts", &TextManager::SwapTextsWired)
        .Op("SwapColors", &TextManager::SwapColorsWired)
        .Op("SwapLocales", &TextManager::SwapLocalesWired);

    r.Component<SpriteManager>("SpriteManager")
        .Field("sprites", &SpriteManager::sprites)
        .Field("swapColor", &SpriteManager::swapColor)
        .Field("swapSprite", &SpriteManager::swapSprite)
        .Field("animateSprite", &SpriteManager::animateSprite)
        .Field("animationSpeed", &SpriteManager::animationSpeed, kSeconds)
        .Field("blinkSpeed", &SpriteManager::blinkSpeed, kSeconds)
        .Field("isBlinking", &SpriteManager::isBlinking)
        .Field("isSwapped", &SpriteManager::isSwapped)
        .Op("SwapSprites", &SpriteManager::SwapSpritesWired)
        .Op("SwapColors", &SpriteManager::SwapColorsWired)
        .Op("Blink", &SpriteManager::Blink)
        .Op("ShowNextSprite", &SpriteManager::ShowNextSprite);

    r.Component<ButtonBehavior>("ButtonBehavior")
        .Field("targetGraphics", &ButtonBehavior::targetGraphics)
        .Field("scaleFactor", &ButtonBehavior::scaleFactor, {0, 100})
        .Field("duration", &ButtonBehavior::duration, kSeconds);
    r.Component<ToggleBehavior>("ToggleBehavior")
        .Field("normalColor", &ToggleBehavior::normalColor)
        .Field("highlightColor", &ToggleBehavior::highlightColor)
        .Field("text", &ToggleBehavior::text)
        .Field("image", &ToggleBehavior::image)
        .Op("ToggleHighlight", &ToggleBehavior::ToggleHighlight)
        .Op("DisableHighlight", &ToggleBehavior::DisableHighlight);
    r.Component<Rotate2D>("Rotate2D").Field("rotationSpeed", &Rotate2D::rotationSpeed, kTurnSpeed);
    r.Component<ScrollRectBehavior>("ScrollRectBehavior");

    r.Component<FollowObjectInScreenSpace>("FollowObjectInScreenSpace")
        .Field("objectToFollow", &FollowObjectInScreenSpace::objectToFollow)
        .Field("offset", &FollowObjectInScreenSpace::offset, kOffset);
    r.Component<AdjustParentOnOverflow>("AdjustParentOnOverflow");
    r.Component<CanvasTouchDetector>("CanvasTouchDetector");
}

} // namespace vt
