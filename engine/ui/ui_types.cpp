#include "engine/ui/ui_types.hpp"

#include "engine/scene/registry.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/text.hpp"

namespace vt {

void RegisterUiTypes(Registry& r) {
    r.Component<PanelGroup>("PanelGroup")
        .Field("alpha", &PanelGroup::alpha)
        .Field("interactable", &PanelGroup::interactable)
        .Field("blocksRaycasts", &PanelGroup::blocksRaycasts);
    r.Component<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize);
}

} // namespace vt
