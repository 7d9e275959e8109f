#pragma once
// The process-wide settings a new run starts with, read before any test has changed them, so that
// fixtures put back what the components start with instead of a value of their own: a wrong
// default then fails the tests that start from it.
#include "Scripts/General/GameManager.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"

namespace vt::testing {

struct ProcessStart {
    int locale;
    GameManager::QualityLevel quality;
};

// Both statics are constant-initialised, so they hold their start values when this is read
// during dynamic initialisation, before main and any test.
inline const ProcessStart kProcessStart{LocalizationHandler::selectedLocale, GameManager::qualityLevel};

// A new run's state again.
inline void RestoreProcessStart() {
    LocalizationHandler::selectedLocale = kProcessStart.locale;
    GameManager::qualityLevel = kProcessStart.quality;
}

} // namespace vt::testing
