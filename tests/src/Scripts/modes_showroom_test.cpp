#include <gtest/gtest.h>

#include <filesystem>

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/General/AirflowHandler.hpp"
#include "Scripts/General/ExplosionHandler.hpp"
#include "Scripts/General/XRayHandler.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/Selectable/Selectable.hpp"
#include "UI/Scripts/Selectable/SelectorExample.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "support/allocation_counter.hpp"
#include "support/process_start.hpp"
#include "support/screen_ui.hpp"
#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#endif

namespace vt {
namespace {

std::filesystem::path Scenes() {
    return std::filesystem::path(VT_SCENES_DIR);
}

struct ModesShowroom : ::testing::Test {
    static constexpr float kDt = 1.0f / 60;
    World world;
    LogCapture log;
    SceneObject* product = nullptr;
    Animator* anim = nullptr;
    Quelt_CamRig* rig = nullptr;

    void SetUp() override {
        RegisterAllComponents();
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory((Scenes() / "strings").string());
        vt::testing::RestoreProcessStart(); // a new run: English
        world.screenWidth = 1000;
        world.screenHeight = 700;
        std::string error;
        ASSERT_TRUE(LoadSceneFromFile(world, (Scenes() / "modes_showroom.json").string(), true, &error))
            << error;
        product = world.FindByPath("Product");
        anim = product->GetComponent<Animator>();
        rig = world.FindFirst<Quelt_CamRig>();
    }
    void TearDown() override {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            world.input.BeginFrame();
            world.Step(kDt);
        }
    }
    Toggle* T(const char* name) {
        return world.FindByPath(std::string("Canvas/") + name)->GetComponent<Toggle>();
    }
    std::string Modes() {
        std::string s;
        for (const char* n : {"Toggle_Default", "Toggle_Exploded", "Toggle_XRay", "Toggle_Airflow"})
            if (T(n)->IsOn()) s += n[7];
        return s;
    }
    float HousingY() { return world.FindByPath("Product/Housing")->localPosition().y; }
    const std::string& FirstHousingMaterial() {
        return world.FindByPath("Product/Housing")->GetComponent<MeshRenderer>()->materials[0]->name;
    }
    void Tap(Vec2 p) {
        world.input.BeginFrame();
        world.input.FeedTouch(7, TouchPhase::Began, p);
        world.Step(kDt);
        world.input.BeginFrame();
        world.input.FeedTouch(7, TouchPhase::Ended, p);
        world.Step(kDt);
    }
};

TEST_F(ModesShowroom, RunsAndClicksThroughTheModes) {
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(rig, nullptr);
    Run(5); // 300 frames
    EXPECT_EQ(Modes(), "D");
    EXPECT_FALSE(world.FindByPath("Product/Airflow")->activeSelf());
    EXPECT_NEAR(HousingY(), 0.55f, 1e-5f);

    // Exploded: the model comes apart at speed 1 and the rig flies to the exploded view.
    T("Toggle_Exploded")->Click();
    EXPECT_EQ(Modes(), "E");
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1);
    EXPECT_TRUE(rig->inFlight);
    EXPECT_EQ(rig->NowTarget->name, "Exploded");
    Run(3);
    EXPECT_NEAR(HousingY(), 1.35f, 1e-4f);
    EXPECT_NEAR(rig->LeftRightActual, 60, 1);

    // X-ray combines with it; the filter and fan keep their look.
    T("Toggle_XRay")->Click();
    EXPECT_EQ(Modes(), "EX");
    EXPECT_EQ(FirstHousingMaterial(), "X-ray");
    EXPECT_EQ(world.FindByPath("Product/Housing")->GetComponent<MeshRenderer>()->materials.size(), 3u);
    EXPECT_EQ(world.FindByPath("Product/Filter")->GetComponent<MeshRenderer>()->materials[0]->name, "Filter");

    // Airflow replaces exploded: the model goes back together ten times as fast, the rig flies home.
    T("Toggle_Airflow")->Click();
    EXPECT_EQ(Modes(), "XA");
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 10);
    EXPECT_EQ(rig->NowTarget->name, "Default");
    EXPECT_TRUE(world.FindByPath("Product/Airflow")->activeSelf());
    Run(2);
    EXPECT_NEAR(HousingY(), 0.55f, 1e-4f);
    auto* outlet = world.FindByPath("Product/Airflow/Outlet")->GetComponent<ParticleEmitter>();
    auto* swirl = world.FindByPath("Product/Airflow/Outlet/Swirl")->GetComponent<ParticleEmitter>();
    EXPECT_GT(outlet->particleCount(), 20);
    EXPECT_GT(swirl->particleCount(), 5);
    auto* fan = world.FindByPath("Product/Fan")->GetComponent<RotateObject>();
    EXPECT_TRUE(fan->isRotating);

    // Default ends everything.
    T("Toggle_Default")->Click();
    EXPECT_EQ(Modes(), "D");
    EXPECT_EQ(FirstHousingMaterial(), "Shell");
    EXPECT_FALSE(world.FindByPath("Product/Airflow")->activeSelf());
    EXPECT_FALSE(fan->isRotating);
    Run(3);

    // A tap on the housing selects it and shows its information.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Vec3 onScreen = cam->WorldToScreenPoint(world.FindByPath("Product/Housing")->position());
    Tap({onScreen.x, onScreen.y});
    auto* selector = world.FindFirst<SelectorExample>();
    ASSERT_NE(selector->selectedProduct.get(), nullptr);
    EXPECT_EQ(selector->selectedProduct->object().name, "Housing");
    EXPECT_EQ(world.FindByPath("Canvas/PartInfo")->GetComponent<Text>()->text,
              "Housing\nHousing of recycled polymer");
    EXPECT_EQ(FirstHousingMaterial(), "Highlight");

    Run(1);
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

// Airflow on its own shows the spinning fan, tappable where it shows, with no debug control on the
// screen.
TEST_F(ModesShowroom, AirflowShowsTheFanWithoutXRayOrDebugControls) {
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    Run(4);
    T("Toggle_Airflow")->Click();
    Run(1);
    EXPECT_EQ(Modes(), "A");
    for (const DebugCall& c : backend.lastCalls())
        EXPECT_NE(c.kind, DebugCallKind::Slider) << "a debug slider on the screen";
    SceneObject* fan = world.FindByPath("Product/Fan");
    Vec3 onScreen = Camera::main()->WorldToScreenPoint(fan->position());
    Tap({onScreen.x, onScreen.y});
    auto* selector = world.FindFirst<SelectorExample>();
    ASSERT_NE(selector->selectedProduct.get(), nullptr);
    EXPECT_EQ(selector->selectedProduct->object().name, "Fan");
    EXPECT_TRUE(fan->GetComponent<RotateObject>()->isRotating);
}

// The speed buttons show which speed is on, and the next scene runs at normal speed again.
TEST_F(ModesShowroom, TheSpeedButtonsShowTheSpeedAndASceneLoadResetsIt) {
#ifndef VT_HAVE_MODELS
    GTEST_SKIP() << "the menu scene needs the model loader";
#else
    app::ModelLibrary models; // the menu scene shows the purifier
    models.Install(world);
    Run(1);
    SimInput sim(world);
    auto lit = [&](const char* path) {
        return world.FindByPath(path)->GetComponent<Image>()->color ==
               world.FindByPath("Canvas/LangBar/En")->GetComponent<Image>()->color;
    };
    EXPECT_TRUE(lit("Canvas/Speed1"));
    EXPECT_FALSE(lit("Canvas/Speed3"));
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/Speed3"));
    sim.Step();
    EXPECT_FLOAT_EQ(world.time.timeScale, 3);
    EXPECT_FALSE(lit("Canvas/Speed1"));
    EXPECT_TRUE(lit("Canvas/Speed3"));
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/ToMenu"));
    sim.Step(60);
    EXPECT_EQ(world.FindByPath("Clock"), nullptr) << "the menu scene is on";
    EXPECT_FLOAT_EQ(world.time.timeScale, 1);
#endif
}

TEST_F(ModesShowroom, SteadyFramesInEveryModeAllocateNothing) {
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.input.BeginFrame();
            world.input.FeedMouseMove({400.0f + static_cast<float>(i % 200), 350});
            world.Step(kDt);
        }
    };
    T("Toggle_Exploded")->Click();
    T("Toggle_XRay")->Click();
    T("Toggle_Airflow")->Click();
    frames(400); // buffers reach their sizes, the flight ends, the impeller is steady
    testing::CountAllocations(true);
    frames(300);
    testing::CountAllocations(false);
    if (testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    EXPECT_EQ(testing::AllocationCount(), 0) << testing::FirstAllocationSite();
}

} // namespace
} // namespace vt
