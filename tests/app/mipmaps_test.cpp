// Mipmaps made on the CPU stand in for the ones GL makes: same sizes, texels within one code.
#include "app/model/mipmaps.hpp"
#include "app/render/quality.hpp"
#include "headless_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {
namespace {

using render::MakeMipmaps;
using render::MipmapBytes;

TEST(Mipmaps, BoxesOfTheLevelAboveDownToOneTexel) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<uint8_t> level0, below;
    };
    const Case cases[] = {
        // Each row's pair rounded, then the two rows: (0+1)/2 -> 1, (2+2)/2 -> 2, (1+2)/2 -> 2.
        {"2x2, rounded row by row",
         2,
         2,
         {0, 10, 255, 0, 1, 20, 255, 255, 2, 30, 0, 0, 2, 41, 0, 0},
         {2, 26, 128, 64}},
        {"a row halves along its length only",
         4,
         1,
         {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16},
         {2, 2, 2, 2, 12, 12, 12, 12, 7, 7, 7, 7}},
        {"a column too", 1, 2, {10, 20, 30, 40, 20, 40, 60, 80}, {15, 30, 45, 60}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeMipmaps(c.level0.data(), c.w, c.h), c.below) << c.what;
        EXPECT_EQ(MipmapBytes(c.w, c.h), c.below.size()) << c.what;
    }
    std::vector<uint8_t> odd(6 * 4 * 4, 7);
    EXPECT_TRUE(MakeMipmaps(odd.data(), 6, 4).empty()) << "sizes GL filters otherwise";
    EXPECT_TRUE(MakeMipmaps(odd.data(), 3, 1).empty());
}

// Each level as GL makes it and as made here, read back.
TEST(Mipmaps, MatchWhatGlMakes) {
    auto& h = test::Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    const int w = 64, ht = 16;
    std::vector<uint8_t> px(size_t(w) * ht * 4);
    uint32_t s = 12345;
    for (auto& v : px) {
        s = s * 1664525u + 1013904223u;
        v = uint8_t(s >> 24);
    }
    {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, ht, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        std::vector<uint8_t> ours = MakeMipmaps(px.data(), w, ht);
        ASSERT_EQ(ours.size(), MipmapBytes(w, ht));
        size_t at = 0;
        int worst = 0, level = 1;
        for (int lw = w, lh = ht; lw > 1 || lh > 1; ++level) {
            lw = lw > 1 ? lw / 2 : 1;
            lh = lh > 1 ? lh / 2 : 1;
            std::vector<uint8_t> gl(size_t(lw) * size_t(lh) * 4);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
            for (size_t k = 0; k < gl.size(); ++k)
                worst = std::max(worst, std::abs(int(gl[k]) - int(ours[at + k])));
            at += gl.size();
        }
        EXPECT_EQ(at, ours.size());
        EXPECT_EQ(level, 7) << "64x16 has levels down to 1x1";
        // Levels are made from the one above, so a rounding that differs grows down the chain.
        EXPECT_LE(worst, 1) << "levels differ from GL's";
        glDeleteTextures(1, &tex);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A model's data textures carry their levels from the decoder; once drawn, neither their pixels nor
// their levels stay on the CPU, and the model keeps no copy.
TEST(Mipmaps, TravelWithDataTexturesAndLeaveOnceUploaded) {
    auto& h = test::Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    const char* env = std::getenv("VT_SAMPLES_DIR");
    std::string path = std::string(env && *env ? env : VT_SAMPLES_DIR) +
                       "/NormalTangentTest/glTF-Binary/NormalTangentTest.glb";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no sample model at " << path;
    std::string error;
    auto assets = test::Load(path, error);
    ASSERT_TRUE(assets) << error;
    ASSERT_EQ(assets->textures.size(), 3u);
    for (const auto& [tex, image] : assets->textures) {
        EXPECT_EQ(tex->mips.empty(), tex->srgb) << tex->name;
        EXPECT_TRUE(assets->model->images[size_t(image)].rgba.empty());
        EXPECT_TRUE(assets->model->images[size_t(image)].mips.empty());
    }
    h.Render(*assets, test::FrameModel(*assets->model, 30, 20, 4.0f / 3.0f));
    for (const auto& [tex, image] : assets->textures) {
        EXPECT_TRUE(tex->pixels.empty()) << tex->name;
        EXPECT_TRUE(tex->mips.empty()) << tex->name;
    }
}

// A colour texture first drawn while the view moves holds level 0 only (GL's colour mipmaps are
// the slowest upload step); once the view rests it shows what it shows when drawn still at once.
TEST(Mipmaps, ColourLevelsFirstDrawnMovingAreMadeWhenTheViewRests) {
    auto& h = test::Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    const char* env = std::getenv("VT_SAMPLES_DIR");
    std::string path =
        std::string(env && *env ? env : VT_SAMPLES_DIR) + "/AnimatedCube/glTF/AnimatedCube.gltf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no sample model at " << path;
    std::string error;
    auto still = test::Load(path, error), moved = test::Load(path, error);
    ASSERT_TRUE(still && moved) << error;
    World w;
    render::RenderQuality before = h.renderer.Quality();
    h.renderer.SetQuality(render::QualityFor(w.qualityLevels[2], 4));
    // Seen from far enough that the texture is minified: the levels matter.
    render::Camera cam = test::FrameModel(*still->model, 30, 20, 4.0f / 3.0f);
    cam.position = cam.position * 1.8f;
    test::Image ref = h.Render(*still, cam);

    std::vector<Mat4> world;
    std::vector<render::Pose> poses;
    render::RestPose(*moved->model, poses);
    render::WorldMatrices(*moved->model, poses, world);
    auto frame = [&](const render::Camera& c) {
        h.renderer.BeginFrame(320, 240, c, render::Lighting{}, 1.0f / 60);
        render::DrawModel(h.renderer, *moved, world);
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        test::Image img{320, 240, {}};
        h.renderer.ReadPixels(img.rgba);
        return img;
    };
    render::Camera away = cam;
    away.position = away.position * 1.1f;
    frame(away); // uploads while moving
    ASSERT_EQ(h.renderer.SamplesLastFrame(), 1);
    test::Image img;
    for (int i = 0; i < 60 && h.renderer.SamplesLastFrame() == 1; ++i)
        img = frame(cam);
    ASSERT_EQ(h.renderer.SamplesLastFrame(), 4);
    int diff = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            diff = std::max(diff, img.Diff(ref, x, y));
    EXPECT_LE(diff, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    h.renderer.SetQuality(before);
}

} // namespace
} // namespace vt
