// Bad model files fail with one clear line and never crash, in the loader and in the program.
#include "app/model/model.hpp"
#include "gltf_fixture.hpp"
#include "image_fixtures.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sys/wait.h>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using namespace vt::test;

std::string ReadFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

struct BadCase {
    const char* name;
    // Runs inside the test, because the parameter list is built before a temporary directory
    // exists.
    std::function<std::string(const TempDir&)> make; // returns the path to load
    const char* reason;                              // expected part of the message
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// A step clip on node 0 with its two keys at 0 and `last` seconds, in a buffer of its own.
void AddStepClip(json& j, float last, size_t channels = 1) {
    std::vector<uint8_t> bytes(32, 0);
    float times[2] = {0, last}, values[6] = {0, 0, 0, 1, 0, 0};
    std::memcpy(bytes.data(), times, sizeof times);
    std::memcpy(bytes.data() + 8, values, sizeof values);
    j["buffers"].push_back(
        {{"byteLength", 32}, {"uri", "data:application/octet-stream;base64," + Base64(bytes)}});
    j["bufferViews"].push_back({{"buffer", 1}, {"byteOffset", 0}, {"byteLength", 8}});
    j["bufferViews"].push_back({{"buffer", 1}, {"byteOffset", 8}, {"byteLength", 24}});
    j["accessors"].push_back({{"bufferView", 2},
                              {"componentType", 5126},
                              {"count", 2},
                              {"type", "SCALAR"},
                              {"min", {0}},
                              {"max", {last}}});
    j["accessors"].push_back({{"bufferView", 3}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}});
    json sampler = {{"input", 2}, {"output", 3}, {"interpolation", "STEP"}};
    json channel = {{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}};
    j["animations"] = json::array({{{"samplers", json::array({sampler})}, {"channels", json::array()}}});
    for (size_t i = 0; i < channels; ++i)
        j["animations"][0]["channels"].push_back(channel);
}

// Each encoded image in a buffer of its own, as `count` images (all sharing the first when
// `shared`), and one material texture per image.
void AddImages(json& j, const std::vector<vt::test::Bytes>& encoded, size_t count) {
    j["images"] = json::array();
    j["textures"] = json::array();
    for (const auto& bytes : encoded) {
        j["buffers"].push_back(
            {{"byteLength", bytes.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bytes)}});
        j["bufferViews"].push_back({{"buffer", j["buffers"].size() - 1}, {"byteLength", bytes.size()}});
    }
    for (size_t i = 0; i < count; ++i) {
        size_t view = 2 + std::min(i, encoded.size() - 1);
        j["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
        j["textures"].push_back({{"source", i}});
    }
    j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", count - 1}}}}}}};
    j["meshes"][0]["primitives"][0]["material"] = 0;
}

// `views` meshopt views of 16 bytes of buffer 0, each claiming `count` 4-byte vertices; the first
// `usedViews` of them read by an accessor.
void AddMeshoptViews(json& j, size_t views, size_t usedViews, size_t count) {
    j["extensionsUsed"] = {"EXT_meshopt_compression"};
    for (size_t i = 0; i < views; ++i) {
        json ext = {{"buffer", 0},     {"byteOffset", 0}, {"byteLength", 16},
                    {"byteStride", 4}, {"count", count},  {"mode", "ATTRIBUTES"}};
        j["bufferViews"].push_back(
            {{"buffer", 0}, {"byteLength", 16}, {"extensions", {{"EXT_meshopt_compression", ext}}}});
        if (i < usedViews)
            j["accessors"].push_back({{"bufferView", j["bufferViews"].size() - 1},
                                      {"componentType", 5126},
                                      {"count", count},
                                      {"type", "SCALAR"}});
    }
}

// The triangle's mesh replaced by `vertices` points with normals and `targets` morph targets that
// all share one accessor for their positions and normals.
void UseManyMorphTargets(json& j, size_t vertices, size_t targets) {
    std::vector<uint8_t> zeros(vertices * 12, 0);
    j["buffers"].push_back(
        {{"byteLength", zeros.size()}, {"uri", "data:application/octet-stream;base64," + Base64(zeros)}});
    j["bufferViews"].push_back({{"buffer", 1}, {"byteLength", zeros.size()}});
    j["accessors"].push_back({{"bufferView", 2},
                              {"componentType", 5126},
                              {"count", vertices},
                              {"type", "VEC3"},
                              {"min", {0, 0, 0}},
                              {"max", {0, 0, 0}}});
    json prim = {{"attributes", {{"POSITION", 2}, {"NORMAL", 2}}}, {"mode", 0}, {"targets", json::array()}};
    for (size_t t = 0; t < targets; ++t)
        prim["targets"].push_back({{"POSITION", 2}, {"NORMAL", 2}});
    j["meshes"] = {{{"primitives", {prim}}}};
}

const std::vector<BadCase>& Cases() {
    static const std::vector<BadCase> cases = {
        {"ImagesPastTheModelsPixelBudget",
         [](const TempDir& d) {
             return Edited(d, "many-pixels.gltf", [](json& j) {
                 AddImages(j,
                           {vt::test::BilevelPng(16384, 8192, 1), vt::test::BilevelPng(16384, 8192, 2),
                            vt::test::BilevelPng(16384, 8192, 3)},
                           3);
                 // Every image is used: unused ones are not decoded.
                 j["materials"][0]["emissiveTexture"] = {{"index", 0}};
                 j["materials"][0]["occlusionTexture"] = {{"index", 1}};
             });
         },
         "images: image 2 (16384x8192) takes the model's images past their budget of 268435456 decoded "
         "pixels"},
        // Two views that would decode to 600 MB each: refused before either is allocated.
        {"MeshoptViewsPastTheGeometryBudget",
         [](const TempDir& d) {
             return Edited(d, "meshopt-budget.gltf", [](json& j) { AddMeshoptViews(j, 2, 2, 150000000); });
         },
         "buffer view 3 (EXT_meshopt_compression) takes the model's decompressed geometry past its budget of "
         "1073741824 bytes"},
        // 700 targets of 16,384 vertices, positions and normals: 69 M floats, each under the vertex limit.
        {"MorphTargetsPastTheModelsBudget",
         [](const TempDir& d) {
             return Edited(d, "many-targets.gltf", [](json& j) { UseManyMorphTargets(j, 16384, 700); });
         },
         "mesh 0 primitive 0 (700 morph targets of 16384 vertices) takes the model's morph target values "
         "past "
         "their budget of 67108864"},
        // Framed, such a vertex once overflowed the viewer's own template, which took the blame.
        {"VertexBeyondAnyScale",
         [](const TempDir& d) { return Edited(d, "far.gltf", [](json& j) { j = Triangle(3e38f); }); },
         "/accessors/0: mesh 0 primitive 0 POSITION holds 3e+38, beyond the 1000000000 a coordinate may "
         "reach"},
        {"NodeBeyondAnyScale",
         [](const TempDir& d) {
             return Edited(d, "far-node.gltf", [](json& j) { j["nodes"][0]["translation"] = {0, -2e20, 0}; });
         },
         "/nodes/0: node 0 transform holds -2e+20, beyond"},
        // Quoted whole, a data: URI of the wrong length made a message of hundreds of megabytes.
        {"DataUriOfTheWrongLength",
         [](const TempDir& d) {
             return Edited(d, "short-uri.gltf", [](json& j) {
                 j["buffers"].push_back({{"byteLength", 100},
                                         {"uri", "data:application/octet-stream;base64," +
                                                     Base64(std::vector<uint8_t>(3000, 'x'))}});
             });
         },
         "data:application/octet-stream;base64,eHh... (4037 characters)"},
        {"ColorAccessorMissing",
         [](const TempDir& d) {
             return Edited(d, "color.gltf",
                           [](json& j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 9; });
         },
         "COLOR_0 refers to missing accessor 9"},
        {"DeepExtras",
         [](const TempDir& d) {
             std::string text = Triangle().dump();
             std::string deep = "\"extras\":" + std::string(100000, '[') + std::string(100000, ']') + ",";
             text.insert(text.find("\"nodes\":[{") + 10, deep);
             return d.Write("deep.gltf", text);
         },
         "JSON byte "},
        // The second 'mesh' is the valid one, so a parser that keeps the last loads it silently.
        {"DuplicateKey",
         [](const TempDir& d) {
             std::string text = Triangle().dump();
             text.insert(text.find("\"nodes\":[{") + 10, "\"mesh\":1,");
             return d.Write("twice.gltf", text);
         },
         "the key 'mesh' appears twice in one object"},
        {"StepClipEndingLate",
         [](const TempDir& d) { return Edited(d, "late.gltf", [](json& j) { AddStepClip(j, 1e7f); }); },
         "animation 0 channel 0 ends at 1e+07 s and would resample to more than 1000000 keys (the limit)"},
        // Twelve channels of 900,001 keys each, every one under the limit of a channel.
        {"StepClipsPastTheModelsKeyBudget",
         [](const TempDir& d) {
             return Edited(d, "many-steps.gltf", [](json& j) { AddStepClip(j, 30000, 12); });
         },
         "animation 0 channel 11 (900001 keys to 30000 s) takes the model's resampled animation keys past "
         "their "
         "budget of 10000000"},
        {"StepClipEndingBeyondInt",
         [](const TempDir& d) { return Edited(d, "later.gltf", [](json& j) { AddStepClip(j, 1e30f); }); },
         "more than 1000000 keys"},
        {"BufferOutsideTheFolder",
         [](const TempDir& d) {
             d.Write("private.bin", std::string(1221, 's'));
             fs::create_directories(d.Path("models"));
             return Edited(d, "models/outside.gltf",
                           [](json& j) { j["buffers"][0]["uri"] = "../private.bin"; });
         },
         "uri: the path '../private.bin' leads outside the model's folder"},
        // 267 bytes that asked for 2^26 vertices of zeros: about 5 GB once interleaved.
        {"AccessorWithoutDataTooLong",
         [](const TempDir& d) {
             return d.Write("zeros.gltf",
                            R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], )"
                            R"("nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": )"
                            R"({"POSITION": 0}}]}], "accessors": [{"componentType": 5126, )"
                            R"("count": 67108864, "type": "VEC3", "min": [0, 0, 0], "max": [0, 0, 0]}]})");
         },
         "accessor 0 has no buffer view and 67108864 elements, more than the file's data justify (65536, the "
         "limit)"},
        {"MoreVerticesThanTheLimit",
         [](const TempDir& d) {
             return Edited(d, "huge.gltf", [](json& j) { j["accessors"][0]["count"] = (1 << 24) + 1; });
         },
         "mesh 0 primitive 0 brings the model past 16777216 vertices (the limit)"},
        {"ParseErrorQuotesNothing",
         [](const TempDir& d) { return d.Write("secret.gltf", "{\"asset\": sk-secret-token}"); }, "JSON"},
        {"MissingFile", [](const TempDir& d) { return d.Path("nothing-here.glb"); }, "not found"},
        {"EmptyFile", [](const TempDir& d) { return d.Write("empty.glb", ""); }, "empty"},
        {"TruncatedGlb",
         [](const TempDir& d) {
             std::string full = ReadFile(VT_PURIFIER_GLB);
             return d.Write("truncated.glb", full.substr(0, full.size() / 3));
         },
         ""},
        {"BadJson",
         [](const TempDir& d) {
             return d.Write("bad.gltf", "{ \"asset\": {\"version\": \"2.0\"}, nodes: [");
         },
         ""},
        {"MissingBuffer",
         [](const TempDir& d) {
             return Edited(d, "missing-buffer.gltf", [](json& j) { j["buffers"][0]["uri"] = "no-such.bin"; });
         },
         "no-such.bin"},
        {"IndexOutOfRange",
         [](const TempDir& d) {
             return Edited(d, "index.gltf", [](json& j) { j["accessors"][0]["count"] = 2; });
         },
         "out of range"},
        {"AccessorPastBuffer",
         [](const TempDir& d) {
             return Edited(d, "past.gltf", [](json& j) { j["accessors"][0]["count"] = 300; });
         },
         "past the end"},
        {"MissingAccessor",
         [](const TempDir& d) {
             return Edited(d, "accessor.gltf",
                           [](json& j) { j["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 7; });
         },
         ""},
        {"NaNPosition",
         [](const TempDir& d) {
             json j = Triangle(std::numeric_limits<float>::quiet_NaN());
             return d.Write("nan.gltf", j.dump());
         },
         "NaN"},
        {"NodeCycle",
         [](const TempDir& d) {
             return Edited(d, "cycle.gltf", [](json& j) {
                 j["nodes"] = {{{"mesh", 0}, {"children", {1}}}, {{"children", {0}}}};
                 j["scenes"][0]["nodes"] = json::array();
             });
         },
         ""},
        {"UnknownRequiredExtension",
         [](const TempDir& d) {
             return Edited(d, "required.gltf", [](json& j) {
                 j["extensionsUsed"] = {"KHR_made_up_thing"};
                 j["extensionsRequired"] = {"KHR_made_up_thing"};
             });
         },
         "requires unsupported extension KHR_made_up_thing"},
        // Checked before parsing: the parser alone fails on what the extension changes.
        {"UnsupportedCompression",
         [](const TempDir& d) {
             return Edited(d, "basisu.gltf", [](json& j) {
                 j["extensionsUsed"] = {"KHR_texture_basisu"};
                 j["extensionsRequired"] = {"KHR_texture_basisu"};
                 j["accessors"][1].erase("bufferView");
             });
         },
         "KHR_texture_basisu"},
        {"PngRenamed",
         [](const TempDir& d) {
             static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
             return d.Write("picture.glb", std::string(png, sizeof png - 1));
         },
         "not a glTF file"},
        {"Directory",
         [](const TempDir& d) {
             fs::create_directories(d.Path("folder.glb"));
             return d.Path("folder.glb");
         },
         "directory"},
        {"EmptyPath", [](const TempDir&) { return std::string(); }, "no file"},
        {"GlbWrongVersion",
         [](const TempDir& d) {
             return d.Write("v1.glb", std::string("glTF\x01\0\0\0\x14\0\0\0\0\0\0\0JSON", 20));
         },
         "version 1"},
        {"NoMeshes",
         [](const TempDir& d) {
             return Edited(d, "nomesh.gltf", [](json& j) {
                 j.erase("meshes");
                 j["nodes"] = {{{"name", "empty"}}};
             });
         },
         "no meshes"},
    };
    return cases;
}

class BadModels : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadModels, FailWithOneLineNamingTheReason) {
    TempDir dir;
    std::string path = GetParam().make(dir);
    vt::render::ModelData model;
    std::string error;
    EXPECT_FALSE(vt::render::LoadModel(path, model, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char c) { return c >= 32 && c < 127; })) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_TRUE(model.meshes.empty() && model.nodes.empty());
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

// The case name becomes part of the test name, so it must be unique and use characters the
// framework accepts.
INSTANTIATE_TEST_SUITE_P(Files, BadModels, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModelExtensions, AnUnsupportedUsedExtensionWarnsOnceByName) {
    TempDir dir;
    std::string path = Edited(dir, "used.gltf", [](json& j) {
        j["extensionsUsed"] = {"KHR_made_up_thing", "KHR_texture_transform"};
    });
    vt::render::ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(path, model, error)) << error;
    ASSERT_EQ(model.warnings.size(), 1u);
    EXPECT_NE(model.warnings[0].find("KHR_made_up_thing"), std::string::npos) << model.warnings[0];
}

TEST(ModelExtensions, MaterialLayersReadTheirFactorsAndWarnOfTheirTextures) {
    TempDir dir;
    std::string path = Edited(dir, "coat.gltf", [](json& j) {
        j["extensionsUsed"] = {"KHR_materials_clearcoat", "KHR_materials_ior"};
        j["materials"] = {
            {{"extensions",
              {{"KHR_materials_clearcoat", {{"clearcoatFactor", 0.75}, {"clearcoatTexture", {{"index", 0}}}}},
               {"KHR_materials_ior", {{"ior", 1.33}}}}}}};
        j["meshes"][0]["primitives"][0]["material"] = 0;
    });
    vt::render::ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(path, model, error)) << error;
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_FLOAT_EQ(model.materials[0].layers.clearcoat, 0.75f);
    EXPECT_FLOAT_EQ(model.materials[0].layers.ior, 1.33f);
    ASSERT_EQ(model.warnings.size(), 1u);
    EXPECT_NE(model.warnings[0].find("KHR_materials_clearcoat"), std::string::npos) << model.warnings[0];
}

// Six views that claim 1 GiB each but that no accessor reads are never decoded.
TEST(ModelGeometry, UnusedCompressedViewsAreNotDecoded) {
    TempDir dir;
    std::string path =
        Edited(dir, "unused-meshopt.gltf", [](json& j) { AddMeshoptViews(j, 6, 0, size_t(1) << 28); });
    vt::render::ModelData model;
    std::string error;
    EXPECT_TRUE(vt::render::LoadModel(path, model, error)) << error;
}

// A model loaded after others may take only what the scene's budget has left.
TEST(ModelImages, AModelTakesOnlyWhatTheScenesPixelBudgetHasLeft) {
    TempDir dir;
    const uint8_t colour[4] = {10, 20, 30, 255};
    std::string path =
        Edited(dir, "left.gltf", [&](json& j) { AddImages(j, {vt::test::Png(16, 16, 4, colour)}, 1); });
    vt::render::ModelData model;
    std::string error;
    EXPECT_TRUE(vt::render::LoadModel(path, model, error, 256)) << error;
    EXPECT_FALSE(vt::render::LoadModel(path, model, error, 255));
    EXPECT_NE(
        error.find("image 0 (16x16) takes the scene's models past their budget of 268435456 decoded pixels"),
        std::string::npos)
        << error;
}

TEST(ModelImages, ImagesSharingOneEncodingDecodeItOnce) {
    TempDir dir;
    const uint8_t colour[4] = {10, 20, 30, 255};
    std::string path =
        Edited(dir, "shared.gltf", [&](json& j) { AddImages(j, {vt::test::Png(4, 4, 4, colour)}, 16); });
    vt::render::ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(path, model, error)) << error;
    ASSERT_EQ(model.images.size(), 16u);
    EXPECT_EQ(model.images[0].rgba.size(), 64u);
    for (size_t i = 1; i < 16; ++i)
        EXPECT_TRUE(model.images[i].rgba.empty()) << i;
    ASSERT_EQ(model.textures.size(), 16u);
    for (const auto& t : model.textures)
        EXPECT_EQ(t.image, 0);
}

// Sixteen images of one truncated 1 KB JPEG that claims 11585x11585: its texture is left out from
// the header alone, before any image allocates what it claims.
TEST(ModelImages, ATruncatedHugeJpegLeavesItsTextureOutFromItsHeader) {
    TempDir dir;
    std::string path = Edited(dir, "huge-jpeg.gltf",
                              [](json& j) { AddImages(j, {vt::test::TruncatedHugeJpeg(11585)}, 16); });
    vt::render::ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(path, model, error)) << error;
    ASSERT_EQ(model.warnings.size(), 1u);
    EXPECT_NE(
        model.warnings[0].find("image 0 cannot be decoded (its JPEG header declares 11585x11585 pixels, "
                               "more than its 1024 bytes can hold)"),
        std::string::npos)
        << model.warnings[0];
    EXPECT_EQ(model.materials[0].baseColorTex.texture, -1);
    for (const auto& img : model.images)
        EXPECT_TRUE(img.rgba.empty());
}

// The program reports the same failures as one line naming the file, with a non-zero exit.
TEST(BadModels, ProgramExitsNonZeroWithOneLine) {
    TempDir dir;
    for (const char* which : {"TruncatedGlb", "BadJson", "MissingBuffer", "DuplicateKey"}) {
        auto it = std::find_if(Cases().begin(), Cases().end(),
                               [&](const BadCase& c) { return std::strcmp(c.name, which) == 0; });
        std::string path = it->make(dir);
        std::string cmd =
            std::string(VT_RENDER_TOOL) + " '" + path + "' --out '" + dir.Path("x.png") + "' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        int status = ::pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << which << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << which << ": " << out;
        EXPECT_NE(out.find(path), std::string::npos) << which << ": " << out;
        EXPECT_FALSE(fs::exists(dir.Path("x.png"))) << which;
    }
}

} // namespace
