/*
 * Reacts to a change of one view toggle by setting the others. OnStart checks the references,
 * attaches a listener to each toggle and then brings the default toggle in line with the starting
 * values. From then on the toggles themselves hold the state: the handlers read their current
 * values and the group stores no mode of its own.
 */
#include "UI/Scripts/General/CustomToggleGroup.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {
namespace {

// A toggle destroyed later reads as off and ignores sets.
bool On(const Ref<Toggle>& t) {
    return t && t->IsOn();
}
void Set(const Ref<Toggle>& t, bool value) {
    if (t) t->SetIsOn(value);
}

} // namespace

void CustomToggleGroup::OnStart() {
    if (!defaultViewToggle || !explodedViewToggle || !xrayViewToggle || !airflowViewToggle) {
        Log::Error("CustomToggleGroup on '" + object().name +
                   "': all four view toggles (default, exploded, x-ray, airflow) must be set; the group does "
                   "nothing.");
        return;
    }
    // Nothing detaches these listeners, so they must find a destroyed group gone.
    Ref<CustomToggleGroup> self(this);
    defaultViewToggle->AddListener([self](bool on) {
        if (self) self->OnDefaultViewChanged(on);
    });
    explodedViewToggle->AddListener([self](bool on) {
        if (self) self->OnExplodedViewChanged(on);
    });
    xrayViewToggle->AddListener([self](bool on) {
        if (self) self->OnXrayViewChanged(on);
    });
    airflowViewToggle->AddListener([self](bool on) {
        if (self) self->OnAirflowViewChanged(on);
    });
    InitializeToggleStates();
}

void CustomToggleGroup::OnDefaultViewChanged(bool isOn) {
    if (isOn) {
        Set(explodedViewToggle, false);
        Set(xrayViewToggle, false);
        Set(airflowViewToggle, false);
    } else if (!On(explodedViewToggle) && !On(xrayViewToggle) && !On(airflowViewToggle)) {
        Set(defaultViewToggle, true); // default cannot be switched off by itself
    }
}

// Switching exploded on leaves x-ray alone, so both can be on. Switching it off brings default
// back if nothing else is on: with x-ray still on, default is set to false.
void CustomToggleGroup::OnExplodedViewChanged(bool isOn) {
    if (isOn) {
        Set(defaultViewToggle, false);
        Set(airflowViewToggle, false);
    } else {
        Set(defaultViewToggle, !On(xrayViewToggle) && !On(airflowViewToggle));
    }
}

void CustomToggleGroup::OnXrayViewChanged(bool isOn) {
    // X-ray excludes no other mode, so one expression covers both directions: switching it off
    // while airflow is on keeps default off, and with no mode left it turns default on.
    Set(defaultViewToggle, !isOn && !On(explodedViewToggle) && !On(airflowViewToggle));
}

// Mirrors the exploded handler: airflow displaces default and exploded but leaves x-ray as it is.
void CustomToggleGroup::OnAirflowViewChanged(bool isOn) {
    if (isOn) {
        Set(defaultViewToggle, false);
        Set(explodedViewToggle, false);
    } else {
        Set(defaultViewToggle, !On(explodedViewToggle) && !On(xrayViewToggle));
    }
}

void CustomToggleGroup::InitializeToggleStates() {
    // The modes' starting values win and default is derived from them: x-ray on at the start gives
    // default off, no mode on gives default on.
    Set(defaultViewToggle, !On(explodedViewToggle) && !On(xrayViewToggle) && !On(airflowViewToggle));
}

} // namespace vt
