#include "UI/Scripts/General/FadeInWindow.hpp"

#include "../../ui_fixture.hpp"
#include "engine/math/scalar.hpp"

namespace vt {
namespace {

struct FadeTest : UiTest {
    SceneObject* panel = nullptr;
    PanelGroup* group = nullptr;
    FadeInWindow* window = nullptr;
    void Make(float startAlpha, float delay = 0, float duration = 0.2f) {
        panel = &Element("Panel", {0, 0}, {100, 100})->object();
        group = panel->AddComponent<PanelGroup>();
        group->alpha = startAlpha;
        group->blocksRaycasts = startAlpha > 0;
        window = panel->AddComponent<FadeInWindow>();
        window->delay = delay;
        window->animDuration = duration;
    }
};

TEST_F(FadeTest, FadeInWaitsItsDelayThenEasesAndEndsExactlyAtOne) {
    Make(0, 0.3f, 0.2f);
    window->ShowCanvas(true);
    EXPECT_TRUE(group->blocksRaycasts); // at the call, not after the delay
    std::vector<float> alphas;
    for (int i = 0; i < 14; ++i) {
        sim.Step();
        alphas.push_back(group->alpha);
    }
    // Frames 1-5 are still in the delay (0.3 s); the fade writes 0, then smoothstep of 0.25, 0.5
    // and 0.75 of 0.2 s, then exactly 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(alphas[i], 0) << i;
    EXPECT_NEAR(alphas[6], SmoothStep01(0.25f), 1e-5f);
    EXPECT_NEAR(alphas[7], SmoothStep01(0.5f), 1e-5f);
    EXPECT_NEAR(alphas[8], SmoothStep01(0.75f), 1e-5f);
    EXPECT_EQ(alphas[9], 1);
    EXPECT_EQ(alphas.back(), 1);
}

TEST_F(FadeTest, FadeOutIgnoresTheDelayAndInterruptsAFadeInFromItsCurrentAlpha) {
    Make(1, 0.3f, 0.2f);
    sim.Step(); // the call's first step counts the last frame's time
    window->ShowCanvas(false);
    EXPECT_FALSE(group->blocksRaycasts);
    sim.Step();
    EXPECT_NEAR(group->alpha, 1 - SmoothStep01(0.25f), 1e-5f);
    sim.Step(4);
    EXPECT_EQ(group->alpha, 0);

    // During the delay of a fade-in: stop it and fade out from where it is (0).
    window->ShowCanvas(true);
    sim.Step(2);
    window->ShowCanvas(false);
    sim.Step(10);
    EXPECT_EQ(group->alpha, 0);

    // Midway through a fade-in.
    // Even no delay is a wait: the fade starts in the next frame.
    window->delay = 0;
    window->ShowCanvas(true);
    sim.Step(3);
    float mid = group->alpha;
    ASSERT_GT(mid, 0);
    ASSERT_LT(mid, 1);
    window->ShowCanvas(false);
    EXPECT_EQ(group->alpha, mid); // the first step writes the start
    sim.Step();
    EXPECT_LT(group->alpha, mid);
}

TEST_F(FadeTest, SettingsThatChangeTheFade) {
    // No duration: the target at once (after the delay for a fade-in).
    Make(0, 0.1f, 0);
    window->ShowCanvas(true);
    EXPECT_EQ(group->alpha, 0);
    sim.Step(2);
    EXPECT_EQ(group->alpha, 1);

    // Raycast blocking left alone.
    window->shouldBlockRaycast = false;
    group->blocksRaycasts = true;
    window->ShowCanvas(false);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(group->alpha, 0);

    // An inactive parent: nothing changes.
    SceneObject* parent = world.CreateObject("Hidden", canvas);
    panel->SetParent(parent);
    parent->SetActive(false);
    window->ShowCanvas(true);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(FadeTest, AnimateOnEnableFadesInEachTimeAndDisablingRestoresTheStartAlpha) {
    panel = &Element("Panel", {0, 0}, {100, 100})->object();
    panel->SetActive(false);
    group = panel->AddComponent<PanelGroup>();
    group->alpha = 0;
    window = panel->AddComponent<FadeInWindow>();
    window->animateOnAwake = true;
    window->shouldShow = true;
    for (int round = 0; round < 2; ++round) {
        panel->SetActive(true);
        sim.Step(2);
        EXPECT_GT(group->alpha, 0);
        EXPECT_LT(group->alpha, 1);
        sim.Step(4);
        EXPECT_EQ(group->alpha, 1);
        panel->SetActive(false);
        EXPECT_EQ(group->alpha, 0);
    }
}

TEST_F(FadeTest, AWindowWithoutAPanelGroupGetsOne) {
    SceneObject* bare = &Element("Bare", {0, 0}, {10, 10})->object();
    auto* w = bare->AddComponent<FadeInWindow>();
    EXPECT_NE(w->thisCanvas.get(), nullptr);
    EXPECT_TRUE(Mentions(LogLevel::Warning, "no panel group"));
    w->ShowCanvas(false);
    sim.Step(5);
    EXPECT_EQ(w->thisCanvas->alpha, 0);
}

} // namespace
} // namespace vt
