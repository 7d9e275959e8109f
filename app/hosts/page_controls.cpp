#include "page_controls.hpp"

#include "UI/Scripts/General/CustomToggleGroup.hpp"
#include "UI/Scripts/General/VariantHandler.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"

#include <string>

namespace vt::hosts {

Toggle* FindModeToggle(const World& world, std::string_view name) {
    Toggle* found = nullptr;
    world.ForEach<CustomToggleGroup>([&](CustomToggleGroup* g) {
        if (found) return;
        const Ref<Toggle>* t = name == "Default"    ? &g->defaultViewToggle
                               : name == "Exploded" ? &g->explodedViewToggle
                               : name == "XRay"     ? &g->xrayViewToggle
                               : name == "Airflow"  ? &g->airflowViewToggle
                                                    : nullptr;
        if (t) found = t->get();
    });
    return found;
}

bool SetMode(World& world, std::string_view name) {
    Toggle* t = FindModeToggle(world, name);
    if (!t) {
        Log::Warning("no mode '" + std::string(name) + "' in this scene");
        return false;
    }
    if (!t->IsOn()) t->Click();
    return true;
}

bool SetVariant(World& world, std::string_view name) {
    VariantHandler* variants = VariantHandler::In(world);
    int index = variants ? variants->Find(std::string(name)) : -1;
    if (index < 0) {
        Log::Warning("no variant '" + std::string(name) + "' in this scene; " +
                     (variants ? "it offers " + variants->Names() : "it offers none"));
        return false;
    }
    variants->Choose(index);
    return true;
}

} // namespace vt::hosts
