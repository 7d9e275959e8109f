// Compressed and quantised copies of one generated shape render as their source does.
#include "headless_fixture.hpp"

#include <string>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

struct Copy {
    const char* file;
    int maxDiff;     // largest channel difference allowed at any pixel
    double meanDiff; // mean channel difference allowed over the frame
};
void PrintTo(const Copy& c, std::ostream* os) {
    *os << c.file;
}

// Meshopt is lossless, though its index codec may rotate a triangle's corners (which moves a
// rare edge pixel by one level); Draco keeps 14-bit positions and 10-bit normals, the quantised
// copy 16-bit positions and 8-bit normals, so their shading moves by a few levels.
const Copy kCopies[] = {
    {"shape_meshopt.glb", 1, 0.01},
    {"shape_draco.glb", 24, 0.25},
    {"shape_quantized.glb", 24, 0.25},
};

class CompressedCopies : public ::testing::TestWithParam<Copy> {};

TEST_P(CompressedCopies, RenderLikeTheirSource) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto source = test::Load(std::string(VT_FIXTURES_DIR) + "/shape.glb", error);
    ASSERT_TRUE(source) << error;
    auto copy = test::Load(std::string(VT_FIXTURES_DIR) + "/" + GetParam().file, error);
    ASSERT_TRUE(copy) << error;
    // One camera for both, so framing differences cannot hide geometry differences.
    render::Camera cam = test::FrameModel(*source->model, 30, 15, 320.0f / 240.0f);
    Image a = h.Render(*source, cam), b = h.Render(*copy, cam);
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int d = a.Diff(b, x, y);
            worst = std::max(worst, d);
            sum += d;
        }
    double mean = sum / (double(a.width) * a.height);
    EXPECT_LE(worst, GetParam().maxDiff) << GetParam().file;
    EXPECT_LE(mean, GetParam().meanDiff) << GetParam().file;
}

TEST(CompressedCopies, MeshoptDecodesTheSourceVerticesExactly) {
    std::string error;
    render::ModelData source, copy;
    ASSERT_TRUE(render::LoadModel(std::string(VT_FIXTURES_DIR) + "/shape.glb", source, error)) << error;
    ASSERT_TRUE(render::LoadModel(std::string(VT_FIXTURES_DIR) + "/shape_meshopt.glb", copy, error)) << error;
    ASSERT_EQ(copy.meshes.size(), 1u);
    EXPECT_EQ(copy.meshes[0].primitives[0].vertices, source.meshes[0].primitives[0].vertices);
    EXPECT_EQ(copy.meshes[0].primitives[0].indices.size(), source.meshes[0].primitives[0].indices.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompressedCopies, ::testing::ValuesIn(kCopies), [](const auto& info) {
    std::string n = info.param.file;
    return n.substr(6, n.find('.') - 6);
});

} // namespace
