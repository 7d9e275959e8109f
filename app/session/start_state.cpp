#include "start_state.hpp"

#include "Scripts/MRig/CameraController.hpp"
#include "UI/Scripts/General/VariantHandler.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"

#include <algorithm>

namespace vt::app {

namespace {
// Long enough for an explode clip, a camera blend and a rig flight; short of the auto-rotation's
// usual delay, which would turn the view away.
constexpr int kSettleFrames = 240;
constexpr float kSettleDt = 1.0f / 60.0f;
} // namespace

void ApplyStartState(World& world, const Options& o) {
    if (!o.language.empty()) {
        LocalizationSystem& loc = LocalizationSystem::Instance();
        const auto& all = loc.availableLocales();
        if (std::find(all.begin(), all.end(), Locale{o.language}) != all.end())
            loc.SetSelectedLocale({o.language});
        else
            Log::Warning("--lang: " + o.input + " has no language '" + o.language + "'; it starts in " +
                         (loc.selectedLocale() ? loc.selectedLocale()->code : std::string("its own")));
    }
    if (!o.startVariant.empty()) {
        VariantHandler* variants = VariantHandler::In(world);
        int index = variants ? variants->Find(o.startVariant) : -1;
        if (index >= 0)
            variants->Choose(index);
        else
            Log::Warning("--variant: " + o.input + " has no variant '" + o.startVariant + "'; " +
                         (variants ? "it offers " + variants->Names() : "it offers none"));
    }
    if (o.startView.empty() && o.startMode.empty()) return;
    if (!o.startMode.empty()) {
        SceneObject* obj = world.FindByPath("Canvas/ModeBar/Toggle_" + o.startMode);
        Toggle* toggle = obj && obj->activeInHierarchy() ? obj->GetComponent<Toggle>() : nullptr;
        if (toggle)
            toggle->SetIsOn(true);
        else
            Log::Warning("--mode: " + o.input + " offers no mode " + o.startMode +
                         "; it starts in its default mode");
    }
    if (!o.startView.empty()) {
        CameraController* views = CameraController::Instance();
        if (!views || !views->ChangeCameraView(o.startView))
            Log::Warning("--view: " + o.input + " has no view '" + o.startView +
                         "'; it starts in its first view");
    }
    for (int i = 0; i < kSettleFrames; ++i) {
        world.input.BeginFrame();
        world.Step(kSettleDt);
    }
}

} // namespace vt::app
