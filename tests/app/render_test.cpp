#include "headless_fixture.hpp"

#include "engine/anim/clip.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

// The shared samples folder; VT_SAMPLES_DIR in the environment points elsewhere.
std::string SamplesDir() {
    // A variable that is set but empty counts as unset and falls back to the compiled-in folder.
    const char* env = std::getenv("VT_SAMPLES_DIR");
    return env && *env ? env : VT_SAMPLES_DIR;
}

struct Sample {
    std::string name, path;
    std::string missing; // why there is nothing to load, for the one case that stands in then
};
void PrintTo(const Sample& s, std::ostream* os) {
    *os << s.name;
}

// A checkout without the samples folder shows one skipped case that says why, not none.
std::vector<Sample> ReadSampleIndex() {
    std::vector<Sample> out;
    std::string index = std::filesystem::path(SamplesDir() + "/INDEX.tsv").lexically_normal().string();
    std::ifstream f(index);
    std::string line;
    std::getline(f, line); // header
    while (std::getline(f, line)) {
        std::istringstream row(line);
        Sample s;
        if (std::getline(row, s.name, '\t') && std::getline(row, s.path, '\t'))
            out.push_back({s.name, SamplesDir() + "/" + s.path, ""});
    }
    if (out.empty())
        out.push_back({"NoSamples", "",
                       (f.is_open() ? index + " lists no models" : "cannot read " + index) +
                           "; VT_SAMPLES_DIR names the sample models' folder"});
    return out;
}

// Share of pixels that differ from `background` by more than `tol`.
double CoveredFraction(const Image& img, const Image& background, int tol = 12) {
    size_t n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            n += img.Diff(background, x, y) > tol;
    return double(n) / (double(img.width) * img.height);
}

class SampleModels : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleModels, LoadsAndRendersSomethingVisible) {
    if (!GetParam().missing.empty()) GTEST_SKIP() << GetParam().missing;
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(GetParam().path, error);
    ASSERT_TRUE(assets) << error;
    render::Camera cam = test::FrameModel(*assets->model, 30, 15, 320.0f / 240.0f);
    Image img = h.Render(*assets, cam);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Image empty = h.RenderEmpty(cam);
    EXPECT_GT(CoveredFraction(img, empty), 0.01) << "nothing of " << GetParam().name << " is visible";
}

INSTANTIATE_TEST_SUITE_P(Shared, SampleModels, ::testing::ValuesIn(ReadSampleIndex()),
                         [](const auto& info) { return info.param.name; });

TEST(SampleProduct, FillsTheCentreAndLeavesTheCornersToTheBackground) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    // Several headings are tried because a model can be framed well from one side and run into the
    // corners from another.
    for (float yaw : {0.0f, 90.0f, 200.0f}) {
        render::Camera cam = test::FrameModel(*assets->model, yaw, 15, 320.0f / 240.0f);
        Image img = h.Render(*assets, cam);
        Image empty = h.RenderEmpty(cam);
        // A block around the centre is product, every corner block is background.
        for (int y = 110; y < 130; y += 4)
            for (int x = 150; x < 170; x += 4)
                ASSERT_GT(img.Diff(empty, x, y), 8) << "yaw " << yaw << " at " << x << "," << y;
        // The starts 0 and 230, and 0 and 310, give four blocks of 10 by 10 that touch the edges
        // of a 320 by 240 frame. A difference of up to 2 still counts as background.
        for (int cy : {0, 230})
            for (int cx : {0, 310})
                for (int y = cy; y < cy + 10; ++y)
                    for (int x = cx; x < cx + 10; ++x)
                        ASSERT_LE(img.Diff(empty, x, y), 2) << "yaw " << yaw;
    }
}

TEST(SampleProduct, RendersIdenticallyTwice) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    render::Camera cam = test::FrameModel(*assets->model, 40, 25, 320.0f / 240.0f);
    // The buffers are compared byte for byte, so state left behind by one draw that alters the
    // next one shows up here.
    EXPECT_EQ(h.Render(*assets, cam).rgba, h.Render(*assets, cam).rgba);
}

// Centroid of pixels where one channel clearly dominates, in fractions of the frame.
bool Centroid(const uint8_t* px, int w, int h, int stride, int channel, double& cx, double& cy) {
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * size_t(stride);
            // The other two colour channels are found by wrapping around: for channel 2 they are 0
            // and 1. With a stride of 4 the alpha byte is therefore never read.
            int c = p[channel], o1 = p[(channel + 1) % 3], o2 = p[(channel + 2) % 3];
            // Dominating means above 90 and more than 60 above both others. For red, (200, 120,
            // 90) counts, but (200, 150, 90) does not because 200 is below 210.
            if (c > 90 && c > o1 + 60 && c > o2 + 60) sx += x, sy += y, ++n;
        }
    // Fewer than 20 matches are too few to trust as a position. Leaving here also avoids dividing
    // by zero, and cx and cy stay unset, so callers must check the result.
    if (n < 20) return false;
    // Dividing by the size makes results comparable between images of different resolution.
    cx = sx / n / w;
    cy = sy / n / h;
    return true;
}

TEST(SampleModelsOrientation, ArrowsSitWhereTheReferenceShowsThem) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string dir = SamplesDir() + "/OrientationTest";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "no sample models: " << std::filesystem::path(dir).lexically_normal().string()
                     << " is missing; VT_SAMPLES_DIR names their folder";
    int rw = 0, rh = 0, rc = 0;
    uint8_t* ref = stbi_load((dir + "/screenshot/screenshot.png").c_str(), &rw, &rh, &rc, 3);
    ASSERT_NE(ref, nullptr);
    std::string error;
    auto assets = test::Load(dir + "/glTF-Binary/OrientationTest.glb", error);
    ASSERT_TRUE(assets) << error;
    // The reference looks from the front-right and above (+x, +y, +z in the file's frame).
    Image img = h.Render(*assets, test::FrameModel(*assets->model, -45, 30, float(rw) / float(rh)), rw, rh);
    for (int channel : {0, 1, 2}) {
        double rx, ry, ix, iy;
        ASSERT_TRUE(Centroid(ref, rw, rh, 3, channel, rx, ry)) << "channel " << channel;
        ASSERT_TRUE(Centroid(img.rgba.data(), img.width, img.height, 4, channel, ix, iy))
            << "channel " << channel;
        EXPECT_NEAR(ix, rx, 0.12) << "channel " << channel;
        EXPECT_NEAR(iy, ry, 0.12) << "channel " << channel;
    }
    stbi_image_free(ref);
}

// Two overlapping translucent quads: whichever is nearer must tint the middle, from either side.
TEST(Transparency, BlendedSurfacesAreSortedBackToFront) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    auto model = std::make_shared<render::ModelData>();
    for (int i = 0; i < 2; ++i) {
        render::MaterialData m;
        m.baseColor = i == 0 ? Color{1, 0, 0, 0.7f} : Color{0, 0, 1, 0.7f};
        m.metallic = 0;
        m.alphaMode = render::AlphaMode::Blend;
        m.doubleSided = true;
        model->materials.push_back(m);
        render::PrimitiveData p;
        p.material = i;
        float z = i == 0 ? -0.25f : 0.25f;
        for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            float v[render::kVertexFloats] = {x, y, z, 0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1};
            p.vertices.insert(p.vertices.end(), v, v + render::kVertexFloats);
        }
        p.indices = {0, 1, 2, 0, 2, 3};
        p.boundsMin = {-1, -1, z};
        p.boundsMax = {1, 1, z};
        model->meshes.push_back({"quad", {p}, {}});
        render::NodeData n;
        n.mesh = i;
        model->nodes.push_back(n);
        model->order.push_back(i);
    }
    auto assets = render::BuildAssets(model);
    for (float yaw : {0.0f, 180.0f}) {
        render::Camera cam = test::FrameModel(*model, yaw, 0, 320.0f / 240.0f);
        Image img = h.Render(*assets, cam);
        const uint8_t* c = img.At(160, 120);
        bool redNear = yaw == 0.0f; // the camera starts on the -z side
        if (redNear)
            EXPECT_GT(c[0], c[2] + 40) << "yaw " << yaw;
        else
            EXPECT_GT(c[2], c[0] + 40) << "yaw " << yaw;
    }
}

TEST(SampleProduct, HasNamedPartsMaterialsAnchorsAndAnExplodedClip) {
    render::ModelData m;
    std::string error;
    ASSERT_TRUE(render::LoadModel(VT_PURIFIER_GLB, m, error)) << error;
    for (const char* part : {"Purifier", "Base", "HousingFront", "HousingBack", "Filter", "Motor", "Impeller",
                             "TopCap", "ControlRing", "Display", "AirflowAnchor_0", "AirflowAnchor_11"})
        EXPECT_GE(m.FindNode(part), 0) << part;
    size_t triangles = 0;
    for (const auto& mesh : m.meshes)
        for (const auto& p : mesh.primitives)
            triangles += p.indices.size() / 3;
    EXPECT_GT(triangles, 20000u);
    EXPECT_LT(triangles, 60000u);
    // The flags are gathered over the whole model: each feature has to occur somewhere, not in
    // every material or primitive.
    bool mask = false, blend = false, normal = false, mr = false, occ = false, emissive = false,
         colors = false;
    for (const auto& mat : m.materials) {
        mask |= mat.alphaMode == render::AlphaMode::Mask;
        blend |= mat.alphaMode == render::AlphaMode::Blend;
        normal |= mat.normalTex.texture >= 0;
        mr |= mat.metalRoughTex.texture >= 0;
        occ |= mat.occlusionTex.texture >= 0;
        emissive |= mat.emissiveTex.texture >= 0;
    }
    for (const auto& mesh : m.meshes)
        for (const auto& p : mesh.primitives)
            colors |= p.hasColors;
    EXPECT_TRUE(mask && blend && normal && mr && occ && emissive && colors);

    int clip = m.FindAnimation("Explode");
    // This must stop the test, because a negative index cast to size_t would read far outside the
    // animations.
    ASSERT_GE(clip, 0);
    EXPECT_NEAR(m.animations[size_t(clip)].duration, 2.0f, 0.01f);
    std::vector<render::Pose> poses;
    std::vector<Mat4> world;
    render::RestPose(m, poses);
    render::WorldMatrices(m, poses, world);
    render::Bounds rest = render::ModelBounds(m, world);
    // The clip is sampled at its end, 2 s, into the array that holds the rest pose. The matrices
    // must then be rebuilt before measuring, or the bounds would still be those at rest.
    render::SampleAnimation(m.animations[size_t(clip)], 2.0f, poses);
    render::WorldMatrices(m, poses, world);
    render::Bounds apart = render::ModelBounds(m, world);
    EXPECT_GT(apart.max.y - apart.min.y, (rest.max.y - rest.min.y) * 1.4f);
    EXPECT_GT(apart.max.z - apart.min.z, (rest.max.z - rest.min.z) * 1.5f);
}

} // namespace

namespace {

// The model's hierarchy becomes scene objects whose paths the converted clips address.
TEST(SampleProduct, ClipsAddressTheInstantiatedObjects) {
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    World world;
    SceneObject* host = world.CreateObject("Product");
    render::Instantiate(assets, *host);
    for (const auto& anim : assets->model->animations) {
        AnimationClip clip = render::ConvertClip(*assets->model, anim);
        EXPECT_NEAR(clip.length, 2.0f, 0.01f) << clip.name;
        ASSERT_FALSE(clip.tracks.empty()) << clip.name;
        for (const auto& t : clip.tracks) {
            SceneObject* target = host->FindChild(t.path);
            ASSERT_NE(target, nullptr) << clip.name << ": " << t.path;
            // Explode starts from the rest pose, Assemble ends there.
            Vec3 rest = target->localPosition();
            Vec3 atRest = anim.name == "Explode" ? t.keys.front().value : t.keys.back().value;
            EXPECT_LT((atRest - rest).Length(), 1e-4f) << clip.name << ": " << t.path;
        }
    }
    SceneObject* base = host->FindChild("Purifier/Base");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(host->FindChild("Purifier/Airflow/AirflowAnchor_3")->GetComponent<MeshRenderer>(), nullptr);
}

// The viewer starts the driver on a second thread while the content loads, then draws on the first.
TEST(HeadlessContext, MadeOnOneThreadDrawsOnAnother) {
    // The rest of the binary draws with the shared context: give it back however this test ends.
    struct Restore {
        ~Restore() {
            auto& shared = test::Headless::Get();
            std::string e;
            if (shared.ok()) {
                EXPECT_TRUE(shared.context->MakeCurrent(e)) << e;
            }
        }
    } restore;
    std::unique_ptr<platform::GlContext> ctx;
    std::string error;
    std::thread([&] { ctx = platform::CreateHeadlessContext(4, 4, error, false); }).join();
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    ASSERT_TRUE(ctx->MakeCurrent(error)) << error;
    GLuint rb = 0, fbo = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t px[4] = {};
    glReadPixels(1, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rb);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
