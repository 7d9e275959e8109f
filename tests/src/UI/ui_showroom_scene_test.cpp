#include <filesystem>

#include "UI/Scripts/General/DragWindow.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/USP/UspBehavior.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/text.hpp"
#include "support/allocation_counter.hpp"
#include "ui_fixture.hpp"

#include "support/process_start.hpp"
#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#endif

namespace vt {
namespace {

std::filesystem::path ScenesDir() {
    return std::filesystem::path(VT_SCENES_DIR);
}

struct UiShowroom : ::testing::Test {
    World world;
    SimInput sim{world, 1.0f / 60};
    LogCapture log;
#ifdef VT_HAVE_MODELS
    app::ModelLibrary models; // the purifier's parts are selectable
#endif
    void SetUp() override {
#ifndef VT_HAVE_MODELS
        GTEST_SKIP() << "built without the model loader";
#else
        models.Install(world);
#endif
    }
    UiShowroom() {
        RegisterAllComponents();
        world.screenWidth = 1920;
        world.screenHeight = 1080;
        world.input.SetMousePresent(false); // a phone
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory((ScenesDir() / "strings").string());
        vt::testing::RestoreProcessStart();
        DragWindow::WindowIsMoving = false;
    }
    ~UiShowroom() override {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    template <class T> T* At(const char* path) {
        SceneObject* o = world.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    Vec2 Centre(const char* path) {
        return At<RectTransform>(path)->position().xy();
    }
    void Tap(Vec2 p) {
        sim.TouchDown(0, p);
        sim.Step();
        sim.TouchUp(0);
        sim.Step();
    }
};

TEST_F(UiShowroom, LoadsRunsAndSwitchesTheLanguage) {
    std::string error;
    ASSERT_TRUE(LoadSceneFromFile(world, (ScenesDir() / "ui_showroom.json").string(), true, &error)) << error;
    sim.Step(300);
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;

    // A new run shows the second language, English, with its toggle on.
    EXPECT_EQ(At<Text>("Canvas/Heading")->text, "Vitrine Air 7 tower purifier");
    EXPECT_TRUE(At<Toggle>("Canvas/LangBar/En")->isOn);
    // The selling points have collapsed to their headers.
    auto* usp1 = At<UspBehavior>("Canvas/UspList/Usp1");
    EXPECT_FLOAT_EQ(usp1->thisRectTransform->size().y, 44);
    EXPECT_GT(usp1->prevDimensions.y, 44);
    // The English info text fits one line; the long German one needs two.
    auto* box = At<RectTransform>("Canvas/InfoWindow/Body/Row/Cell/Box");
    EXPECT_FLOAT_EQ(box->size().y, 18);
    EXPECT_EQ(At<Text>("Canvas/UspList/Usp2/Header/Title")->text, "Strong airflow");

    Tap(Centre("Canvas/LangBar/De"));
    EXPECT_EQ(LocalizationHandler::selectedLocale, 0);
    EXPECT_EQ(At<Text>("Canvas/Heading")->text, "Vitrine Air 7 Turm-Luftreiniger");
    EXPECT_FALSE(At<Toggle>("Canvas/LangBar/En")->isOn);
    EXPECT_GT(box->size().y, 18);
    Tap(Centre("Canvas/LangBar/Zh"));
    EXPECT_EQ(At<Text>("Canvas/PartLabel")->text, "\xe5\x8f\xb6\xe8\xbd\xae");

    // Tapping a selling point opens it and pushes the next one down.
    float below = At<RectTransform>("Canvas/UspList/Usp2")->anchoredPosition().y;
    Tap(Centre("Canvas/UspList/Usp1"));
    sim.Step(30);
    EXPECT_NEAR(usp1->thisRectTransform->size().y, usp1->prevDimensions.y, 1e-3f);
    EXPECT_TRUE(usp1->outline->enabled());
    EXPECT_LT(At<RectTransform>("Canvas/UspList/Usp2")->anchoredPosition().y, below - 10);

    // The info window fades in from its button and is dragged by its header.
    Tap(Centre("Canvas/InfoButton"));
    sim.Step(30);
    EXPECT_EQ(At<PanelGroup>("Canvas/InfoWindow")->alpha, 1);
    auto* window = At<RectTransform>("Canvas/InfoWindow");
    Vec2 home = window->anchoredPosition();
    Vec2 header = Centre("Canvas/InfoWindow/Header") + Vec2{-100, 0};
    sim.Drag(header, header + Vec2{-300, -100}, 10, false);
    // The window follows the finger: 300 px are 300 / scale canvas units...
    float scale = At<Canvas>("Canvas")->scaleFactor;
    EXPECT_GT(scale, 1);
    EXPECT_NEAR(window->anchoredPosition().x, home.x - 300 / scale, 1e-2f);
    sim.Release(0);
    sim.Step();
    // ...stays where it was let go...
    EXPECT_NEAR(window->anchoredPosition().x, home.x - 300 / scale, 1e-2f);
    EXPECT_FALSE(DragWindow::WindowIsMoving);
    // ...and, let go just next to home, snaps back.
    header = Centre("Canvas/InfoWindow/Header") + Vec2{-100, 0};
    sim.Drag(header, header + Vec2{300 - 10 * scale, 100}, 10);
    sim.Step();
    EXPECT_EQ(window->anchoredPosition(), home);

    UiDrawList list;
    list.Build(world);
    EXPECT_GT(list.items().size(), 20u);
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

TEST_F(UiShowroom, SteadyFramesAllocateNothing) {
    ASSERT_TRUE(LoadSceneFromFile(world, (ScenesDir() / "ui_showroom.json").string(), true));
    sim.Step(60);
    // A finger resting on a selling point, and the spinner and follower at work.
    sim.TouchDown(0, At<RectTransform>("Canvas/UspList/Usp3")->position().xy());
    sim.Step(5);
    testing::CountAllocations(true);
    sim.Step(30);
    testing::CountAllocations(false);
    if (testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    EXPECT_EQ(testing::AllocationCount(), 0) << testing::FirstAllocationSite();
}

} // namespace
} // namespace vt
