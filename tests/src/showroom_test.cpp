// The showroom scene with the generated purifier, run logic-only: the modes through their toggles,
// part selection, languages and selling points, without a warning.
#include <gtest/gtest.h>

#include <filesystem>

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/General/AirflowHandler.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "UI/Scripts/General/ToggleBehavior.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/Selectable/Selectable.hpp"
#include "UI/Scripts/Selectable/SelectorExample.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/physics/scene_pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "support/process_start.hpp"
#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#endif

namespace vt {
namespace {

#ifdef VT_HAVE_MODELS
std::filesystem::path Scenes() {
    return std::filesystem::path(VT_SCENES_DIR);
}
#endif

struct FullShowroom : ::testing::Test {
    static constexpr float kDt = 1.0f / 60;
    World world;
    LogCapture log;
#ifdef VT_HAVE_MODELS
    app::ModelLibrary models;
#endif

    void SetUp() override {
#ifndef VT_HAVE_MODELS
        GTEST_SKIP() << "built without the model loader";
#else
        RegisterAllComponents();
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory((Scenes() / "strings").string());
        vt::testing::RestoreProcessStart();
        world.screenWidth = 1280;
        world.screenHeight = 720;
        models.Install(world);
        std::string error;
        ASSERT_TRUE(LoadSceneFromFile(world, (Scenes() / "showroom.json").string(), true, &error)) << error;
#endif
    }
    void TearDown() override {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    void Frame() {
#ifdef VT_HAVE_MODELS
        models.BindClips();
#endif
        world.input.BeginFrame();
        world.Step(kDt);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            Frame();
    }
    SceneObject* At(const std::string& path) {
        SceneObject* o = world.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Toggle* T(const std::string& path) {
        return At("Canvas/" + path)->GetComponent<Toggle>();
    }
    std::string Modes() {
        std::string s;
        for (const char* n : {"Toggle_Default", "Toggle_Exploded", "Toggle_XRay", "Toggle_Airflow"})
            if (T(std::string("ModeBar/") + n)->IsOn()) s += n[7];
        return s;
    }
    const std::string& Material(const char* part) {
        return At(std::string("Product/Purifier/") + part)->GetComponent<MeshRenderer>()->materials[0]->name;
    }
    const std::string& TextOf(const std::string& path) {
        return At(path)->GetComponent<Text>()->text;
    }
    // A touch tap, through the input layer, at a screen point with y up.
    void Tap(Vec2 p) {
        world.input.BeginFrame();
        world.input.FeedTouch(3, TouchPhase::Began, p);
        world.Step(kDt);
        world.input.BeginFrame();
        world.input.FeedTouch(3, TouchPhase::Ended, p);
        world.Step(kDt);
    }
    Vec2 CentreOf(const std::string& canvasPath) {
        Vec3 c[4];
        At("Canvas/" + canvasPath)->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    int LiveParticles() {
        int n = 0;
        world.ForEach<ParticleEmitter>([&](ParticleEmitter* e) { n += e->particleCount(); });
        return n;
    }
};

TEST_F(FullShowroom, RunsAndClicksThroughTheModesWithoutAWarning) {
    Run(5);
    ASSERT_NE(Camera::main(), nullptr);
    auto* catalogue = world.FindFirst<CameraController>();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->cameraViews().size(), 5u); // four to choose, one for the exploded model
    EXPECT_EQ(Modes(), "D");
    EXPECT_EQ(TextOf("Canvas/Heading"), "Vitrine Air 7 tower purifier"); // index 1, English, first
    Animator* anim = At("Product")->GetComponent<Animator>();
    auto* rig = world.FindFirst<Quelt_CamRig>();
    SceneObject* cap = At("Product/Purifier/TopCap");
    float capY = cap->localPosition().y;

    // Exploded, tapped on screen: the clips take the purifier apart and the rig flies along.
    Tap(CentreOf("ModeBar/Toggle_Exploded"));
    EXPECT_EQ(Modes(), "E");
    EXPECT_TRUE(anim->GetBool("Explode"));
    EXPECT_EQ(rig->NowTarget->name, "Exploded");
    Run(2.5f);
    EXPECT_NEAR(cap->localPosition().y, capY + 0.4f, 1e-3f);

    // X-ray combines with it; the inner parts keep their look.
    T("ModeBar/Toggle_XRay")->Click();
    EXPECT_EQ(Modes(), "EX");
    EXPECT_EQ(Material("HousingFront"), "X-ray");
    EXPECT_EQ(Material("Base"), "X-ray");
    EXPECT_NE(Material("Filter"), "X-ray");
    EXPECT_NE(Material("Impeller"), "X-ray");

    // Airflow replaces exploded: streams at the anchors, the impeller turns, the model reassembles.
    SceneObject* impeller = At("Product/Purifier/Impeller");
    EXPECT_EQ(LiveParticles(), 0);
    T("ModeBar/Toggle_Airflow")->Click();
    EXPECT_EQ(Modes(), "XA");
    EXPECT_TRUE(At("Product/Purifier/Airflow")->activeSelf());
    Quat before = impeller->localRotation();
    Run(2);
    EXPECT_NEAR(cap->localPosition().y, capY, 1e-3f);
    EXPECT_GT(LiveParticles(), 150);
    for (int k : {0, 6}) // an intake and an outlet anchor
        EXPECT_GT(At("Product/Purifier/Airflow/AirflowAnchor_" + std::to_string(k))
                      ->GetComponent<ParticleEmitter>()
                      ->particleCount(),
                  5);
    EXPECT_LT(std::fabs(Quat::Dot(before, impeller->localRotation())), 0.9999f);

    // Default ends every mode.
    T("ModeBar/Toggle_Default")->Click();
    EXPECT_EQ(Modes(), "D");
    EXPECT_FALSE(At("Product/Purifier/Airflow")->activeSelf());
    EXPECT_NE(Material("HousingFront"), "X-ray");
    Run(1);

    // English, then a tap on the front housing shows its information.
    Tap(CentreOf("LangBar/En"));
    Run(0.1f);
    EXPECT_EQ(TextOf("Canvas/Heading"), "Vitrine Air 7 tower purifier");
    EXPECT_EQ(TextOf("Canvas/PartPanel/Info"), "Tap a part of the purifier to learn more about it.");
    Vec3 housing = Camera::main()->WorldToScreenPoint(At("Product/Purifier/HousingFront")->position() +
                                                      Vec3{0, 0.3f, -0.12f});
    Tap({housing.x, housing.y});
    auto* selector = world.FindFirst<SelectorExample>();
    ASSERT_NE(selector->selectedProduct.get(), nullptr);
    EXPECT_EQ(selector->selectedProduct->object().name, "HousingFront");
    EXPECT_EQ(Material("HousingFront"), "Highlight");
    EXPECT_EQ(TextOf("Canvas/PartPanel/Info"),
              "Housing\nPerforated housing: 360° intake through thousands of fine holes.");
    Tap(CentreOf("LangBar/Zh"));
    Run(0.1f);
    EXPECT_EQ(TextOf("Canvas/PartPanel/Info"), "外壳\n穿孔外壳：通过数千个细孔实现360°进风。");

    // A selling point opens under its header.
    float closed = At("Canvas/UspList/Usp1")->GetComponent<RectTransform>()->size().y;
    Tap(CentreOf("UspList/Usp1/Header"));
    Run(1);
    EXPECT_GT(At("Canvas/UspList/Usp1")->GetComponent<RectTransform>()->size().y, closed + 10);

    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

// The page hosting the viewer sets the language through the localization service: the language
// bar shows it as a tap would have.
TEST_F(FullShowroom, TheLanguageBarShowsALanguageChosenWithoutIt) {
    Run(0.5f);
    auto lit = [&](const char* lang) {
        return At(std::string("Canvas/LangBar/") + lang)->GetComponent<Image>()->color ==
               At("Canvas/LangBar/En")->GetComponent<ToggleBehavior>()->highlightColor;
    };
    EXPECT_TRUE(lit("En"));
    LocalizationSystem::Instance().SetSelectedLocale({"zh"});
    Run(0.1f);
    EXPECT_EQ(TextOf("Canvas/Heading"), "Vitrine Air 7 塔式空气净化器");
    EXPECT_TRUE(lit("Zh"));
    EXPECT_FALSE(lit("En"));
    EXPECT_FALSE(lit("De"));
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

} // namespace
} // namespace vt
namespace vt {
namespace {

// The pointer over the housing's solid band lights that part, every one of its materials, with its
// textures kept (the perforation stays readable), also while the wheel zooms; the other half of
// the housing stays as it was.
TEST_F(FullShowroom, HoverLightsThePartUnderThePointerAndKeepsItsTextures) {
    Run(2);
    SceneObject* front = At("Product/Purifier/HousingFront");
    SceneObject* back = At("Product/Purifier/HousingBack");
    ASSERT_TRUE(front && back);
    auto* r = front->GetComponent<MeshRenderer>();
    const auto own = r->materials;
    const auto backOwn = back->GetComponent<MeshRenderer>()->materials;
    ASSERT_GE(own.size(), 2u);
    // The upper solid band, facing the camera.
    Vec3 s = Camera::main()->WorldToScreenPoint({0, 0.55f, -0.121f});
    for (int wheel : {0, 2}) {
        world.input.BeginFrame();
        world.input.FeedMouseMove({s.x, s.y});
        world.input.FeedScroll({0, static_cast<float>(wheel)});
        world.Step(kDt);
        Run(0.2f);
        ASSERT_EQ(r->materials.size(), own.size());
        for (size_t i = 0; i < own.size(); ++i) {
            const vt::Material& lit = *r->materials[i];
            EXPECT_EQ(lit.name, "Highlight") << "slot " << i << " is not lit";
            EXPECT_EQ(lit.baseColorTexture.texture, own[i]->baseColorTexture.texture) << "slot " << i;
            EXPECT_EQ(lit.normalTexture.texture, own[i]->normalTexture.texture) << "slot " << i;
            EXPECT_GT(lit.baseColor.r + lit.baseColor.g + lit.baseColor.b,
                      0.5f * (own[i]->baseColor.r + own[i]->baseColor.g + own[i]->baseColor.b));
        }
        EXPECT_EQ(back->GetComponent<MeshRenderer>()->materials, backOwn);
    }
    world.input.BeginFrame();
    world.input.FeedMouseMove({5, 5});
    world.Step(kDt);
    EXPECT_EQ(r->materials, own);
}

} // namespace
} // namespace vt
