#include "engine/ui/ui_types.hpp"

#include "engine/scene/registry.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/compact_menu.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/raycaster.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_input.hpp"

namespace vt {

void RegisterUiTypes(Registry& r) {
    r.Component<PanelGroup>("PanelGroup")
        .Field("alpha", &PanelGroup::alpha)
        .Field("interactable", &PanelGroup::interactable)
        .Field("blocksRaycasts", &PanelGroup::blocksRaycasts);
    r.Component<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("raycastTarget", &Text::raycastTarget)
        .Op("SetText", &Text::SetText);

    r.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);
    r.Component<Canvas>("Canvas")
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Component<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("match", &CanvasScaler::match)
        .Field("minScale", &CanvasScaler::minScale);
    r.Component<CompactMenu>("CompactMenu")
        .Field("fullSize", &CompactMenu::fullSize)
        .Field("button", &CompactMenu::button)
        .Field("panels", &CompactMenu::panels)
        .Field("aside", &CompactMenu::aside)
        .Field("scroll", &CompactMenu::scroll)
        .Field("top", &CompactMenu::top);
    r.Component<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget);
    r.Component<RectMask>("RectMask");
    r.Component<GraphicRaycaster>("GraphicRaycaster");
    r.Component<UiInputModule>("UiInputModule").Field("dragThreshold", &UiInputModule::dragThreshold);

    r.Enum<ContentSizeFitter::FitMode>({{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    r.Component<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    r.Enum<TextAnchor>({{"UpperLeft", 0},
                        {"UpperCenter", 1},
                        {"UpperRight", 2},
                        {"MiddleLeft", 3},
                        {"MiddleCenter", 4},
                        {"MiddleRight", 5},
                        {"LowerLeft", 6},
                        {"LowerCenter", 7},
                        {"LowerRight", 8}});
    r.Component<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Field("paddingLeft", &VerticalLayoutGroup::paddingLeft)
        .Field("paddingRight", &VerticalLayoutGroup::paddingRight)
        .Field("paddingTop", &VerticalLayoutGroup::paddingTop)
        .Field("paddingBottom", &VerticalLayoutGroup::paddingBottom)
        .Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("childAlignment", &VerticalLayoutGroup::childAlignment)
        .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &VerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &VerticalLayoutGroup::childForceExpandHeight);

    r.Enum<ScrollView::MovementType>({{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    r.Component<ScrollView>("ScrollView")
        .Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("movementType", &ScrollView::movementType)
        .Field("elasticity", &ScrollView::elasticity)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity);
}

} // namespace vt
