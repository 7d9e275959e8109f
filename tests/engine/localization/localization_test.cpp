#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/localization/localized_text.hpp"
#include "engine/scene/routine.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/text.hpp"
#include "support/temp_folder.hpp"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Needs the level and the text in the same entry, and accepts a substring so that tests need not
// repeat whole messages.
bool Mentions(const LogCapture& log, LogLevel level, const std::string& part) {
    for (const LogEntry& e : log.Entries())
        if (e.level == level && e.message.find(part) != std::string::npos) return true;
    return false;
}

struct Localization : ::testing::Test {
    vt::testing::TempFolder folder;
    const fs::path& dir = folder.path();
    LocalizationSystem& system = LocalizationSystem::Instance();
    LogCapture log;
    void SetUp() override {
        system.Reset();
        system.SetStringsDirectory(dir.string());
    }
    void TearDown() override { system.Reset(); }
    void Write(const std::string& name, const std::string& body) { std::ofstream(dir / name) << body; }
};

TEST_F(Localization, LocalesComeFromTheTablesInFileOrderAndBindingsFollowTheSelection) {
    // Written before A.json to show that file names set the order, not creation. A gives en and
    // de, then B adds only fr because de is already listed.
    Write("B.json", R"({"locales": ["de", "fr"], "entries": {"title": {"de": "Titel"}}})");
    Write("A.json", R"({"locales": ["en", "de"], "entries": {"hello": {"en": "Hello", "de": "Hallo"}}})");
    World world;
    SceneObject* o = world.CreateObject("Label");
    auto* text = o->AddComponent<Text>();
    auto* binding = o->AddComponent<LocalizedTextBinding>();
    binding->target = text;
    std::vector<std::string> updates;
    binding->AddStringListener([&](const std::string& s) {
        // The text already shows the new string when listeners run.
        EXPECT_EQ(text->text, s);
        updates.push_back(s);
    });
    // The test does not start the system itself. Using the binding does, which is why both tables
    // are already on disk.
    binding->SetReference(StringTableReference("A"), TableEntryReference("hello"));

    ASSERT_TRUE(system.initialized());
    ASSERT_EQ(system.availableLocales().size(), 3u);
    EXPECT_EQ(system.availableLocales()[0].code, "en");
    EXPECT_EQ(system.availableLocales()[1].code, "de");
    EXPECT_EQ(system.availableLocales()[2].code, "fr");
    EXPECT_EQ(text->text, "Hello"); // the first locale is selected at initialisation
    system.SetSelectedLocale({"de"});
    EXPECT_EQ(text->text, "Hallo");
    EXPECT_EQ(StringTableReference("A").GetTable()->locale, "de");
    EXPECT_EQ(*StringTableReference("B").GetTable()->GetEntry("title"), "Titel");

    // No French text: the first locale that has one, with a warning.
    system.SetSelectedLocale({"fr"});
    EXPECT_EQ(text->text, "Hello");
    EXPECT_TRUE(Mentions(log, LogLevel::Warning, "no fr text for 'hello'"));
    // An unknown key shows the key.
    binding->SetEntry("missing");
    EXPECT_EQ(text->text, "missing");
    EXPECT_TRUE(Mentions(log, LogLevel::Warning, "no entry 'missing' in the string table 'A'"));
    // An unknown locale is refused.
    system.SetSelectedLocale({"xx"});
    // A refused selection leaves the previous locale in place.
    EXPECT_EQ(system.selectedLocale()->code, "fr");
    EXPECT_TRUE(Mentions(log, LogLevel::Warning, "the locale 'xx' is not available"));

    // A disabled binding does not refresh.
    binding->SetEntry("hello");
    binding->SetEnabled(false);
    // Counted after SetEntry, which refreshes by itself, so only the locale change below could
    // alter the number.
    size_t n = updates.size();
    system.SetSelectedLocale({"de"});
    EXPECT_EQ(updates.size(), n);
    // The text was still the fallback "Hello", so "Hallo" proves a refresh on enabling.
    binding->SetEnabled(true); // and catches up when enabled
    EXPECT_EQ(text->text, "Hallo");
}

TEST_F(Localization, ARoutineWaitsForADeferredInitialisation) {
    Write("UI.json", R"({"locales": ["en"], "entries": {"k": {"en": "v"}}})");
    // Must be set before anything asks for the system, or first use would finish loading at once.
    system.deferInitialization = true;
    World world;
    struct Waiter : Component {
        bool done = false;
        Routine Run() {
            co_await WaitFor(LocalizationSystem::Instance().InitializationOperation());
            done = true;
        }
    };
    auto* w = world.CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Run());
    world.Step(0.1f);
    world.Step(0.1f);
    // Two steps have run the routine without letting it past the wait. A table lookup in this
    // state gives null and does not force the loading.
    EXPECT_FALSE(w->done);
    EXPECT_EQ(StringTableReference("UI").GetTable(), nullptr);
    system.CompleteInitialization();
    // The waiting routine needs a Step after completion to go on.
    world.Step(0.1f);
    EXPECT_TRUE(w->done);
    EXPECT_EQ(*StringTableReference("UI").GetTable()->GetEntry("k"), "v");
}

TEST_F(Localization, BadTableFilesAreReportedAndSkipped) {
    struct Case {
        const char* body;
        const char* reason;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"entries": {}})", "/locales: expected a list of locale codes"},
        {R"({"locales": ["en", "en"]})", "/locales/1: locale 'en' is listed twice"},
        {R"({"locales": ["en"], "entries": {"k": {"de": "x"}}})", "/entries/k/de: locale 'de' is not in"},
        {R"({"locales": ["en"], "entries": {"k": {"en": 3}}})", "/entries/k/en: expected a string"},
        {R"({"locales": ["en"], "extra": 1})", "/extra: unknown key"},
        {R"({"locales": ["en"], "locales": ["de"]})", "the key 'locales' appears twice"},
        {R"({"locales": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
         "nested deeper than the limit of 256 levels"},
        {"{\"locales\": 1e999}", "not valid JSON: number overflow"},
    };
    for (const Case& c : cases) {
        system.Reset();
        system.SetStringsDirectory(dir.string());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("Good.json", R"({"locales": ["en"], "entries": {"k": {"en": "v"}}})");
        Write("Bad.json", c.body);
        log.Clear();
        auto op = system.InitializationOperation();
        EXPECT_TRUE(op->isDone);
        EXPECT_TRUE(op->failed);
        EXPECT_TRUE(Mentions(log, LogLevel::Error, c.reason)) << c.body;
        EXPECT_NE(system.FindCollection("Good"), nullptr);
        EXPECT_EQ(system.FindCollection("Bad"), nullptr);
    }
    system.Reset();
    system.SetStringsDirectory((dir / "nowhere").string());
    log.Clear();
    EXPECT_TRUE(system.InitializationOperation()->isDone);
    EXPECT_TRUE(Mentions(log, LogLevel::Error, "does not exist"));
    EXPECT_TRUE(system.availableLocales().empty());
}

// What lies in the folder is read only if it stays in it, and what cannot be examined is skipped.
TEST_F(Localization, TheFolderIsConfinedAndOddEntriesAreSkipped) {
    fs::path outside = dir.string() + "_outside";
    fs::create_directories(outside);
    std::ofstream(outside / "Secret.json") << R"({"locales": ["en"], "entries": {"k": {"en": "secret"}}})";
    fs::create_symlink(outside / "Secret.json", dir / "Linked.json");
    fs::create_symlink(dir / "Loop.json", dir / "Loop.json"); // a link to itself
    fs::create_directories(dir / "Folder.json");
    Write("Good.json", R"({"locales": ["en"], "entries": {"k": {"en": "v"}}})");
    // One text past the budget of all tables together.
    Write("Huge.json",
          R"({"locales": ["en"], "entries": {"k": {"en": ")" + std::string(64 << 20, 'x') + R"("}}})");
    auto op = system.InitializationOperation();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_NE(system.FindCollection("Good"), nullptr);
    EXPECT_EQ(system.FindCollection("Linked"), nullptr);
    EXPECT_EQ(system.FindCollection("Huge"), nullptr);
    EXPECT_TRUE(
        Mentions(log, LogLevel::Error, "Linked.json: string table: the path 'Linked.json' leads outside"));
    EXPECT_TRUE(
        Mentions(log, LogLevel::Error, "takes the string tables past their budget of 67108864 bytes"));
    fs::remove_all(outside);
}

} // namespace
} // namespace vt
