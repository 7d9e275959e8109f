#include "UI/Scripts/Localization/LocalizationHandler.hpp"

#include "../../strings_fixture.hpp"
#include "UI/Scripts/General/ToggleBehavior.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

#include "support/process_start.hpp"
#include <functional>

namespace vt {
namespace {

struct Handler : StringsTest {
    // A handler on table `table` with `n` language toggles wired to ChangeLocale by index.
    LocalizationHandler* MakeHandler(World& w, const char* table = "UI", int n = 3) {
        SceneObject* o = w.CreateObject("Localization");
        auto* h = o->AddComponent<LocalizationHandler>();
        h->_table = StringTableReference(table);
        for (int i = 0; i < n; ++i) {
            auto* t = w.CreateObject("Lang" + std::to_string(i), o)->AddComponent<Toggle>();
            t->AddListener([h, i, this](bool on) {
                // Switching on is recorded as i and switching off as -1 - i, so toggle 0 going off
                // gives -1 and can't be mistaken for it going on.
                calls.push_back(on ? i : -1 - i);
                if (on) h->ChangeLocale(i);
            });
            h->languageToggles.push_back(t);
        }
        return h;
    }
    LocalizedTextBinding* Label(World& w, const char* entry) {
        SceneObject* o = w.CreateObject(std::string("Label_") + entry);
        auto* text = o->AddComponent<Text>();
        auto* b = o->AddComponent<LocalizedTextBinding>();
        b->target = text;
        b->SetReference(StringTableReference("UI"), TableEntryReference(entry));
        return b;
    }
    std::vector<int> calls;
};

TEST_F(Handler, TheFirstRunSwitchesOnTheSecondToggleBeforeTheFirstFrame) {
    LocalizationHandler* h = MakeHandler(world);
    LocalizedTextBinding* label = Label(world, "hello");
    // The instance is already set here, before any frame has run.
    EXPECT_EQ(LocalizationHandler::Instance(), h);
    sim.Step();
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_TRUE(h->languageToggles[1]->isOn);
    EXPECT_EQ(Selected(), "de");
    EXPECT_EQ(label->currentString(), "Hallo");
    EXPECT_EQ(h->GetLocaleByID("bye"), "Tschuess");
}

TEST_F(Handler, ALaterSceneSwitchesOnTheToggleChosenBefore) {
    {
        World first;
        first.screenWidth = 100;
        LocalizationHandler* h = MakeHandler(first);
        first.Step(0.05f);
        h->ChangeLocale(0);
        first.Step(0.05f);
        EXPECT_EQ(Selected(), "en");
    }
    EXPECT_EQ(LocalizationHandler::Instance(), nullptr); // gone with its scene
    EXPECT_EQ(LocalizationHandler::selectedLocale, 0);
    // The first world's start-up was recorded as well, so the list is emptied to show the second
    // world's calls alone.
    calls.clear();
    LocalizationHandler* h = MakeHandler(world);
    sim.Step();
    EXPECT_TRUE(h->languageToggles[0]->isOn);
    EXPECT_FALSE(h->languageToggles[1]->isOn);
    EXPECT_EQ(calls, std::vector<int>{0});
}

TEST_F(Handler, ChangeBeforeInitialisationSetsTheIndexNowAndTheLocaleOnceReady) {
    LocalizationSystem::Instance().deferInitialization = true;
    LocalizationHandler* h = MakeHandler(world);
    LocalizedTextBinding* label = Label(world, "hello");
    sim.Step();
    h->ChangeLocale(2);
    EXPECT_EQ(LocalizationHandler::selectedLocale, 2);
    // The index is stored at once, but no locale is selected yet, which Selected() reports as an
    // empty string.
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(label->currentString(), "");
    sim.Step(3);
    LocalizationSystem::Instance().CompleteInitialization();
    sim.Step();
    // Both routines (index 1 at start, then 2) finish in the order they were started.
    EXPECT_EQ(Selected(), "zh");
    EXPECT_EQ(label->currentString(), "\xe4\xbd\xa0\xe5\xa5\xbd");
}

// Language toggles as scenes have them: one group, a highlight colour on each toggle's image,
// and a wire that selects the toggle's language whenever its value changes.
struct LanguageBar : Handler {
    static constexpr Color kOff{0.1f, 0.1f, 0.1f, 1}, kOn{0.2f, 0.5f, 0.9f, 1};
    LocalizationHandler* MakeBar(int n) {
        SceneObject* o = world.CreateObject("Localization");
        auto* h = o->AddComponent<LocalizationHandler>();
        h->_table = StringTableReference("UI");
        SceneObject* bar = world.CreateObject("LangBar", canvas);
        auto* group = bar->AddComponent<ToggleGroup>();
        for (int i = 0; i < n; ++i) {
            SceneObject* t = world.CreateObject("Lang" + std::to_string(i), bar);
            auto* image = t->AddComponent<Image>();
            auto* toggle = t->AddComponent<Toggle>();
            toggle->group = group;
            group->Register(toggle); // enabled before it had its group
            toggle->AddListener([h, i](bool) { h->ChangeLocale(i); });
            auto* look = t->AddComponent<ToggleBehavior>();
            look->normalColor = kOff;
            look->highlightColor = kOn;
            look->image = image;
            h->languageToggles.push_back(toggle);
        }
        return h;
    }
    // Which toggles show on, by their looks and their values: "-X-" has the second one on.
    std::string Shown(LocalizationHandler* h) {
        std::string s;
        for (auto& t : h->languageToggles) {
            bool lit = t->GetComponent<Image>()->color == kOn;
            s += lit && t->isOn ? 'X' : !lit && !t->isOn ? '-' : '?';
        }
        return s;
    }
};

TEST_F(LanguageBar, TheTogglesShowTheSelectedLocaleHoweverItWasChosen) {
    struct Case {
        const char* how;
        int toggles;
        std::function<void(LocalizationHandler*)> choose;
        const char* locale;
        const char* hello;
        const char* shown;
    };
    const Case cases[] = {
        {"the localization service", 3,
         [](auto*) { LocalizationSystem::Instance().SetSelectedLocale({"zh"}); }, "zh",
         "\xe4\xbd\xa0\xe5\xa5\xbd", "--X"},
        {"a call of the handler", 3, [](auto* h) { h->ChangeLocale(0); }, "en", "Hello", "X--"},
        {"a language without a toggle", 2,
         [](auto*) { LocalizationSystem::Instance().SetSelectedLocale({"zh"}); }, "zh",
         "\xe4\xbd\xa0\xe5\xa5\xbd", "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory(dir.string());
        vt::testing::RestoreProcessStart();
        LocalizationHandler* h = MakeBar(c.toggles);
        LocalizedTextBinding* label = Label(world, "hello");
        sim.Step();
        EXPECT_EQ(Shown(h), c.toggles == 3 ? "-X-" : "-X");
        c.choose(h);
        sim.Step();
        EXPECT_EQ(Selected(), c.locale);
        EXPECT_EQ(Shown(h), c.shown);
        EXPECT_EQ(label->currentString(), c.hello);
        // A later scene starts on the locale chosen this way.
        EXPECT_EQ(LocalizationHandler::selectedLocale, c.locale == std::string("en") ? 0 : 2);
        world.Destroy(&h->object());
        world.Destroy(world.FindByPath("Canvas/LangBar"));
        world.Destroy(&label->object());
        sim.Step();
    }
}

TEST_F(LanguageBar, AChoiceWaitingForTheTablesIsNotUndoneByTheLocaleBeforeIt) {
    LocalizationSystem::Instance().deferInitialization = true;
    LocalizationHandler* h = MakeBar(3);
    sim.Step();
    h->languageToggles[2]->SetIsOn(true);
    sim.Step(2);
    LocalizationSystem::Instance().CompleteInitialization(); // selects "en" by itself
    for (int frame = 0; frame < 2; ++frame) {
        sim.Step();
        EXPECT_EQ(Selected(), "zh");
        EXPECT_EQ(Shown(h), "--X") << "frame " << frame;
    }
}

TEST_F(Handler, TheLastHandlerCreatedServesSetStringReference) {
    MakeHandler(world, "UI");
    LocalizationHandler* second = MakeHandler(world, "Other", 2);
    EXPECT_EQ(LocalizationHandler::Instance(), second);
    LocalizedTextBinding* label = Label(world, "bye");
    sim.Step();
    // The call takes the table from the current handler, so the label moves from "UI" to "Other"
    // as well as to a new entry.
    LocalizationHandler::SetStringReference(label, "hello");
    EXPECT_EQ(label->table.TableIdentity(), "Other");
    EXPECT_EQ(label->entry, "hello");
    EXPECT_EQ(label->currentString(), "Anderes Hallo");
    second->ChangeLocale(0);
    EXPECT_EQ(label->currentString(), "Other hello");
    EXPECT_EQ(label->target->text, "Other hello");
}

TEST_F(Handler, OutOfRangeInputIsReportedAndLeavesTheLanguageAlone) {
    // No toggle at the chosen index: the locale still applies.
    LocalizationHandler* h = MakeHandler(world, "UI", 1);
    sim.Step();
    EXPECT_TRUE(Mentions(LogLevel::Warning, "no language toggle at index 1"));
    EXPECT_EQ(Selected(), "de");

    h->ChangeLocale(7);
    sim.Step();
    EXPECT_TRUE(Mentions(LogLevel::Warning, "no locale at index 7 (3 available)"));
    EXPECT_EQ(Selected(), "de");
    EXPECT_EQ(LocalizationHandler::selectedLocale, 1); // back at the locale still selected
    h->ChangeLocale(-1);
    EXPECT_TRUE(Mentions(LogLevel::Warning, "locale index -1 is not valid"));
    EXPECT_EQ(LocalizationHandler::selectedLocale, 1);

    EXPECT_EQ(h->GetLocaleByID("nope"), "");
    EXPECT_TRUE(Mentions(LogLevel::Warning, "no entry 'nope'"));

    // A toggle already on in the scene still applies its language.
    World other;
    LocalizationHandler::selectedLocale = 0;
    LocalizationHandler* h2 = MakeHandler(other);
    h2->languageToggles[0]->isOn = true;
    other.Step(0.05f);
    EXPECT_EQ(Selected(), "en");

    world.Destroy(&h->object());
    other.Destroy(&h2->object());
    sim.Step();
    other.Step(0.05f);
    LocalizedTextBinding* label = Label(world, "hello");
    LocalizationHandler::SetStringReference(label, "bye");
    EXPECT_TRUE(Mentions(LogLevel::Warning, "no handler to point a text at 'bye'"));
    EXPECT_EQ(label->entry, "hello");
}

} // namespace
} // namespace vt
