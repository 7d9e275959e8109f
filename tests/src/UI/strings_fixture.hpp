#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "engine/localization/localization_system.hpp"
#include "support/process_start.hpp"
#include "support/temp_folder.hpp"
#include "ui_fixture.hpp"

namespace vt {

// A UI test with string tables in a temporary folder and a fresh run's localization state:
// "UI" has en, de and zh.
struct StringsTest : UiTest {
    vt::testing::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    StringsTest() {
        std::ofstream(dir / "UI.json") << R"({"locales": ["en", "de", "zh"], "entries": {
            "hello": {"en": "Hello", "de": "Hallo", "zh": "\u4f60\u597d"},
            "bye": {"en": "Bye", "de": "Tschuess", "zh": "\u518d\u89c1"}}})";
        std::ofstream(dir / "Other.json") << R"({"locales": ["en", "de"], "entries": {
            "hello": {"en": "Other hello", "de": "Anderes Hallo"}}})";
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory(dir.string());
        vt::testing::RestoreProcessStart();
    }
    ~StringsTest() override {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    std::string Selected() const {
        const Locale* l = LocalizationSystem::Instance().selectedLocale();
        return l ? l->code : "";
    }
};

} // namespace vt
