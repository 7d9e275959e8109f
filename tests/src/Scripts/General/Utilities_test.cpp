#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Scripts/General/Utilities.hpp"
#include "Scripts/General/UtilitiesExample.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"

using namespace vt;
namespace U = vt::Utilities;

namespace {

// The channels come from divisions by 255, so they are compared with a tolerance.
void ExpectColor(Color c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_NEAR(c.a, a, 1e-5);
}

TEST(UtilitiesColours, FromIntegerChannels) {
    ExpectColor(U::FromRGBint(255, 128, 0, 255), 1, 128 / 255.0f, 0, 1);
    ExpectColor(U::FromRGBint(510, 0, 0, 0), 2, 0, 0, 0); // unclamped
    // The colour passed first adds nothing to the result: red goes in and pure green comes out.
    ExpectColor(U::FromRGBint(Color::Red(), 0, 255, 0, 255), 0, 1, 0, 1);
    ExpectColor(U::FromHSVint(0, 255, 255, 255), 1, 0, 0, 1);
    // Hue also runs from 0 to 255, so 85 / 255 is a third of the circle, green, and 170 / 255 is
    // two thirds, blue.
    ExpectColor(U::FromHSVint(85, 255, 255, 255), 0, 1, 0, 1);
    ExpectColor(U::FromHSVint(170, 255, 255, 128), 0, 0, 1, 128 / 255.0f);
    // With saturation 0 the three channels equal the value, 510 / 255 = 2, which is not clamped
    // either.
    ExpectColor(U::FromHSVint(Color::Black(), 0, 0, 510, 255), 2, 2, 2, 1);
}

TEST(UtilitiesRandom, WeightedIndexFollowsTheWeights) {
    Random::Seed(7);
    int counts[3] = {};
    // The weights sum to 4, so index 0 is expected in 1/4 of the draws and index 1 in none. Over
    // 8000 draws the share strays by about 0.005, so 0.02 leaves a wide margin.
    for (int i = 0; i < 8000; ++i)
        ++counts[U::WeightedRandomIndex({1, 0, 3})];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0] / 8000.0, 0.25, 0.02);
    // All weights 0: the draw is 0 and no interval holds it, so the last index.
    EXPECT_EQ(U::WeightedRandomIndex({0, 0, 0}), 2);
    // An empty list has no last index to fall back on, so the result is -1. The type is spelled
    // out because bare braces would not say which overload is meant.
    EXPECT_EQ(U::WeightedRandomIndex(std::vector<float>{}), -1);
    EXPECT_EQ(U::WeightedRandomIndex(0.0f, 5.0f), 1);
}

TEST(UtilitiesRandom, RandomSignKeepsOrFlips) {
    Random::Seed(3);
    bool plus = false, minus = false;
    // With 100 draws, the chance of seeing just one sign is negligible.
    for (int i = 0; i < 100; ++i) {
        float s = U::RandomSign(2);
        ASSERT_TRUE(s == 2 || s == -2);
        plus |= s > 0;
        minus |= s < 0;
    }
    EXPECT_TRUE(plus && minus);
}

TEST(UtilitiesValues, RemapAndVectors) {
    // Values outside the source range are clamped to the ends of the target. A source range of
    // zero width gives the start of the target, 100, instead of dividing by zero. A reversed range
    // also works: 2.5 is 3/4 of the way from 10 to 0.
    struct Case {
        Vec2 from, to;
        float value, expected;
    } cases[] = {{{0, 10}, {100, 200}, 5, 150},
                 {{0, 10}, {100, 200}, -3, 100},
                 {{0, 10}, {100, 200}, 12, 200},
                 {{4, 4}, {100, 200}, 9, 100},
                 {{10, 0}, {0, 1}, 2.5f, 0.75f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(U::Remap(c.from, c.to, c.value), c.expected);
    // The value goes to the axes whose flag is true, and the others become 0.
    EXPECT_EQ(U::ToVec3(2, true, false, true), (Vec3{2, 0, 2}));
    EXPECT_EQ(U::WithValueOnY({1, 2, 3}, 9), (Vec3{1, 9, 3}));
}

TEST(UtilitiesLists, ShuffleAndReverse) {
    std::vector<int> v{1, 2, 3, 4, 5}, even{1, 2, 3, 4};
    U::ReverseOrder(v);
    EXPECT_THAT(v, ::testing::ElementsAre(5, 4, 3, 2, 1));
    U::ReverseOrder(even);
    EXPECT_THAT(even, ::testing::ElementsAre(4, 3, 2, 1));
    std::vector<int> one{7}, none;
    U::ReverseOrder(one);
    U::ReverseOrder(none);
    EXPECT_THAT(one, ::testing::ElementsAre(7));
    // Short lists draw no random number: the sequence after them is unchanged.
    Random::Seed(11);
    float expected = Random::Value();
    Random::Seed(11);
    U::Shuffle(one);
    U::Shuffle(none);
    EXPECT_EQ(Random::Value(), expected);
    std::vector<int> s{1, 2, 3, 4, 5, 6, 7, 8};
    U::Shuffle(s);
    EXPECT_THAT(s, ::testing::UnorderedElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

class UtilitiesScene : public ::testing::Test {
  protected:
    void SetUp() override { RegisterAllComponents(); }
    World world;
};

TEST_F(UtilitiesScene, LayersRenderersAndCameraDistance) {
    SceneObject* root = world.CreateObject("Root");
    SceneObject* a = world.CreateObject("A", root);
    SceneObject* b = world.CreateObject("B", a);
    // Reaches grandchildren such as B but leaves the object it is given alone, so the root keeps
    // layer 0.
    U::SetLayerRecursivelyOnChildren(root, 5);
    EXPECT_EQ(root->layer, 0);
    EXPECT_EQ(b->layer, 5);
    // Entries that are not scene objects are skipped.
    auto* cam = root->AddComponent<Camera>();
    U::SetLayerRecursively(std::vector<Camera*>{cam}, 9);
    EXPECT_EQ(root->layer, 0);

    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    U::SwitchMeshRendererInHierarchy(a, false);
    EXPECT_FALSE(ra->enabled());
    EXPECT_FALSE(rb->enabled());
    a->SetActive(false);
    U::SwitchMeshRendererInHierarchy(a, true); // inactive: only its own renderer
    EXPECT_TRUE(ra->enabled());
    EXPECT_FALSE(rb->enabled());

    LogCapture log;
    // The root already has a camera but not yet the MainCamera tag, so none counts as the main
    // one; the distance falls back to 0 with an error.
    EXPECT_EQ(U::CamDistance(b), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Cannot get Camdistance for B, no main camera found. CamDistance will be 0."));
    root->tag = "MainCamera";
    root->SetPosition({0, 0, -3});
    a->SetActive(true);
    // Set after the root has moved, because B hangs below it and would be carried along. The
    // offsets 4 and 3 give a distance of 5.
    b->SetPosition({4, 0, 0});
    EXPECT_FLOAT_EQ(U::CamDistance(b), 5);
    // The first call returns the renderer already there; the second finds no camera on that object
    // and adds one.
    EXPECT_EQ(U::GetOrAddComponent<MeshRenderer>(rb), rb);
    EXPECT_NE(U::GetOrAddComponent<Camera>(rb), nullptr);
}

TEST_F(UtilitiesScene, ExampleFindsHiddenComponentAndSetsLayers) {
    ASSERT_TRUE(LoadSceneJson(world, Json::parse(R"({"objects": [
      {"name": "Hidden", "active": false, "components": [{"type": "HiddenExample"}]},
      {"name": "L", "children": [{"name": "C1"}, {"name": "C2", "children": [{"name": "G"}]}]},
      {"name": "X", "components": [{"type": "UtilitiesExample", "settings": {
          "unshuffledList": [42], "objs1": ["Hidden"], "trans": "L"}}]}]})"),
                              "u.json", true));
    world.Step(0.1f);
    auto* ex = world.FindFirst<UtilitiesExample>();
    EXPECT_NE(ex->hiddenObjectExample.get(), nullptr);
    ASSERT_EQ(ex->unshuffledList.size(), 6u);
    for (int v : ex->unshuffledList)
        EXPECT_TRUE(v == 42 || (v >= 1 && v <= 99));
    // The scene's number first; the reversed copy is the whole list backwards, the shuffled one
    // the same numbers, and the original is left in its order.
    EXPECT_EQ(ex->unshuffledList.front(), 42);
    EXPECT_EQ(ex->reversedList, std::vector<int>(ex->unshuffledList.rbegin(), ex->unshuffledList.rend()));
    EXPECT_THAT(ex->shuffledList, ::testing::UnorderedElementsAreArray(ex->unshuffledList));
    EXPECT_EQ(world.FindByPath("Hidden")->layer, 5);
    EXPECT_EQ(world.FindByPath("L")->layer, 0);
    EXPECT_EQ(world.FindByPath("L/C2/G")->layer, 5);
    ex->QuitApp();
    EXPECT_TRUE(world.quitRequested());
}

} // namespace
