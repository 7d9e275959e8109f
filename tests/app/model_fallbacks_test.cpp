// Files a web viewer shows load here too: a texture takes its fallback image when its own cannot be
// decoded, and a texture whose images are missing, undecodable or not there at all, or a material
// that names a texture or a blend mode that does not exist, loses only that, with one warning.
// (Files that cannot be read correctly are refused: model_errors_test.cpp.)
#include "app/model/model.hpp"
#include "gltf_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace vt::test;
using vt::render::ModelData;

namespace {

// A 1x1 PNG of (0, 128, 255) and a 2x2 lossless WebP whose first pixel is red.
const std::string kPng = {
    "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\x0dIDATx\x9c"
    "c`h\xf8\xff\x1f\0\x04\x82\x02\x7f\xe7\xd8Zl\0\0\0\0IEND\xae\x42`\x82",
    70};
const std::string kWebp = {
    "RIFF,\0\0\0WEBPVP8L\x1f\0\0\0/\x01@\0\0\x1f \x10H\xde\x1f:\x8d\xf9\x17\x10\x14\xfc"
    "\x1f\xdd\xfcGd\x0f\xe0\x06\x0c\x11\xfd\x0f\x01\0",
    52};
// The start of a KTX2 container: what a file offering Basis Universal textures ships.
const std::string kKtx2 = {"\xabKTX 20\xbb\r\n\x1a\n\0\0\0\0", 16};

// Texture 0 offers `ext`'s image 1 (`file`) before its fallback, image 0 (a PNG), unless
// `fallback` is false.
void AddOfferedImage(json& j, const TempDir& d, const char* ext, const char* file, const std::string& bytes,
                     bool fallback) {
    d.Write("fallback.png", kPng);
    d.Write(file, bytes);
    AddTexturedMaterial(j, {{"uri", "fallback.png"}});
    j["images"].push_back({{"uri", file}});
    j["textures"][0] = {{"extensions", {{ext, {{"source", 1}}}}}};
    if (fallback) j["textures"][0]["source"] = 0;
    j["extensionsUsed"] = {ext};
}

// A clip of two channels on node 0: translation (sampler 0) and scale (sampler 1), both over the
// key times of accessor 2 (0, 1 s); accessor 4 holds the times 1, 0 and accessor 5 three times.
void AddClip(json& j) {
    float f[19] = {0, 1,                // times
                   0, 0,    0, 1, 0, 0, // translations
                   1, 1,    1, 2, 2, 2, // scales
                   1, 0,                // times out of order
                   0, 0.5f, 1};         // three times
    std::vector<uint8_t> bytes(sizeof f);
    std::memcpy(bytes.data(), f, sizeof f);
    j["buffers"].push_back(
        {{"byteLength", bytes.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bytes)}});
    auto accessor = [&](size_t offset, int count, const char* type) {
        size_t size = size_t(count) * (type[0] == 'S' ? 4 : 12);
        j["bufferViews"].push_back({{"buffer", 1}, {"byteOffset", offset}, {"byteLength", size}});
        j["accessors"].push_back({{"bufferView", j["bufferViews"].size() - 1},
                                  {"componentType", 5126},
                                  {"count", count},
                                  {"type", type}});
    };
    accessor(0, 2, "SCALAR");  // 2
    accessor(8, 2, "VEC3");    // 3
    accessor(56, 2, "SCALAR"); // 4
    accessor(64, 3, "SCALAR"); // 5
    accessor(32, 2, "VEC3");   // 6
    json samplers = {{{"input", 2}, {"output", 3}}, {{"input", 2}, {"output", 6}}};
    json channels = {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}},
                     {{"sampler", 1}, {"target", {{"node", 0}, {"path", "scale"}}}}};
    j["animations"] = {{{"samplers", samplers}, {"channels", channels}}};
}

void PlaysOneChannel(const ModelData& m) {
    ASSERT_EQ(m.animations.size(), 1u);
    ASSERT_EQ(m.animations[0].channels.size(), 1u);
    EXPECT_EQ(m.animations[0].channels[0].path, vt::render::AnimPath::Translation);
}

struct LenientCase {
    const char* name;
    std::function<void(json&, const TempDir&)> edit;
    const char* warning;                              // part of the one warning; empty: none
    std::function<void(const ModelData&)> check = {}; // what was read
};
void PrintTo(const LenientCase& c, std::ostream* os) {
    *os << c.name;
}

// The material's base colour texture shows image `image`, or none when -1.
std::function<void(const ModelData&)> Shows(int image) {
    return [image](const ModelData& m) {
        ASSERT_EQ(m.materials.size(), 1u);
        int t = m.materials[0].baseColorTex.texture;
        if (image < 0) {
            EXPECT_EQ(t, -1);
            return;
        }
        ASSERT_GE(t, 0);
        ASSERT_EQ(m.textures[size_t(t)].image, image);
        EXPECT_FALSE(m.images[size_t(image)].rgba.empty());
    };
}

const std::vector<LenientCase>& Cases() {
    static const std::vector<LenientCase> cases = {
        {"MissingImageFile",
         [](json& j, const TempDir&) {
             AddTexturedMaterial(j, {{"uri", "no-such-image.png"}});
         },
         "image 0 'no-such-image.png' was not read (file not found); its materials draw without it",
         Shows(-1)},
        {"ImageOutsideTheFolder",
         [](json& j, const TempDir&) {
             AddTexturedMaterial(j, {{"uri", "../../../../../../../../etc/hostname"}});
         },
         "leads outside the model's folder", Shows(-1)},
        {"ImageThatDoesNotDecode",
         [](json& j, const TempDir&) {
             j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 44}});
             AddTexturedMaterial(j, {{"bufferView", 2}, {"mimeType", "image/png"}});
         },
         "image 0 cannot be decoded", Shows(-1)},
        {"ImageViewPastItsBuffer",
         [](json& j, const TempDir&) {
             j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 40}, {"byteLength", 1 << 20}});
             AddTexturedMaterial(j, {{"bufferView", 2}, {"mimeType", "image/png"}});
         },
         "image 0: buffer view 2 runs past the end of its buffer (44 bytes)", Shows(-1)},
        {"BasisuWithAPngFallback",
         [](json& j, const TempDir& d) {
             AddOfferedImage(j, d, "KHR_texture_basisu", "texture.ktx2", kKtx2, true);
         },
         "KHR_texture_basisu images are not read (image 1 'texture.ktx2' cannot be decoded", Shows(0)},
        {"BasisuWithoutAFallback",
         [](json& j, const TempDir& d) {
             AddOfferedImage(j, d, "KHR_texture_basisu", "texture.ktx2", kKtx2, false);
         },
         "image 1 'texture.ktx2' cannot be decoded", Shows(-1)},
        // The WebP image decodes, so the texture shows it and nothing is said.
        {"WebpWithAPngFallback",
         [](json& j, const TempDir& d) {
             AddOfferedImage(j, d, "EXT_texture_webp", "texture.webp", kWebp, true);
         },
         "", Shows(1)},
        {"UndecodableWebpWithAPngFallback",
         [](json& j, const TempDir& d) {
             AddOfferedImage(j, d, "EXT_texture_webp", "texture.webp", kWebp.substr(0, 30), true);
         },
         "EXT_texture_webp images are not read (image 1 'texture.webp' cannot be decoded", Shows(0)},
        {"TextureWithoutAnImage",
         [](json& j, const TempDir&) {
             AddTexturedMaterial(j, {{"uri", "unused.png"}});
             j["textures"][0].erase("source");
         },
         "texture 0 has no image; its materials draw without it", Shows(-1)},
        {"TextureWithAMissingImage",
         [](json& j, const TempDir&) {
             AddTexturedMaterial(j, {{"uri", "unused.png"}});
             j["textures"][0]["source"] = 7;
         },
         "texture 0 refers to missing image 7", Shows(-1)},
        {"TextureWithAMissingSampler",
         [](json& j, const TempDir& d) {
             d.Write("picture.png", kPng);
             AddTexturedMaterial(j, {{"uri", "picture.png"}});
             j["textures"][0]["sampler"] = 3;
         },
         "texture 0 refers to missing sampler 3; it is sampled as by default",
         [](const ModelData& m) {
             Shows(0)(m);
             EXPECT_EQ(m.textures[0].sampler.wrapS, 10497);
         }},
        {"MaterialWithAMissingTexture",
         [](json& j, const TempDir&) {
             j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 4}}}}}}};
             j["meshes"][0]["primitives"][0]["material"] = 0;
         },
         "material 0 refers to missing texture 4; drawn without it", Shows(-1)},
        {"UnknownAlphaMode",
         [](json& j, const TempDir&) {
             j["materials"] = {{{"alphaMode", "GLASS"}}};
             j["meshes"][0]["primitives"][0]["material"] = 0;
         },
         "material 0 has unknown alphaMode 'GLASS'; drawn opaque",
         [](const ModelData& m) { EXPECT_EQ(m.materials.at(0).alphaMode, vt::render::AlphaMode::Opaque); }},
        {"PrimitiveWithAMissingMaterial",
         [](json& j, const TempDir&) { j["meshes"][0]["primitives"][0]["material"] = 3; },
         "mesh 0 primitive 0 refers to missing material 3; drawn with the default material",
         [](const ModelData& m) { EXPECT_EQ(m.meshes[0].primitives[0].material, -1); }},
        {"NodeWithAMissingMesh",
         [](json& j, const TempDir&) {
             j["nodes"].push_back({{"mesh", 5}});
             j["scenes"][0]["nodes"].push_back(1);
         },
         "node 1 refers to missing mesh 5; it shows nothing",
         [](const ModelData& m) { EXPECT_EQ(m.nodes.at(1).mesh, -1); }},
        {"NodeWithAMissingSkin", [](json& j, const TempDir&) { j["nodes"][0]["skin"] = 2; },
         "node 0 refers to missing skin 2; drawn unskinned",
         [](const ModelData& m) { EXPECT_EQ(m.nodes.at(0).skin, -1); }},
        {"SceneWithAMissingNode", [](json& j, const TempDir&) { j["scenes"][0]["nodes"].push_back(9); },
         "scene refers to missing node 9; left out",
         [](const ModelData& m) { EXPECT_EQ(m.roots, std::vector<int>{0}); }},
        {"MissingDefaultScene", [](json& j, const TempDir&) { j["scene"] = 4; },
         "default scene 4 is missing; scene 0 is shown",
         [](const ModelData& m) { EXPECT_EQ(m.roots, std::vector<int>{0}); }},
        {"ChannelOfAMissingNode",
         [](json& j, const TempDir&) {
             AddClip(j);
             j["animations"][0]["channels"][1]["target"]["node"] = 6;
         },
         "animation 0 channel 1 targets missing node 6; the clip plays without it", PlaysOneChannel},
        {"ChannelOfAMissingSampler",
         [](json& j, const TempDir&) {
             AddClip(j);
             j["animations"][0]["channels"][1]["sampler"] = 6;
         },
         "animation 0 channel 1 refers to missing sampler 6; the clip plays without it", PlaysOneChannel},
        {"ChannelWithKeysOutOfOrder",
         [](json& j, const TempDir&) {
             AddClip(j);
             j["animations"][0]["samplers"][1]["input"] = 4; // times 1, 0
         },
         "animation 0 channel 1 key times are not increasing; the clip plays without it", PlaysOneChannel},
        {"ChannelWithMoreKeysThanValues",
         [](json& j, const TempDir&) {
             AddClip(j);
             j["animations"][0]["samplers"][1]["input"] = 5; // three times for two values
         },
         "animation 0 channel 1 has mismatched key times and values; the clip plays without it",
         PlaysOneChannel},
    };
    return cases;
}

class LenientModels : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientModels, LoadWithOneWarningNamingWhatIsLeftOut) {
    TempDir dir;
    fs::create_directories(dir.Path("models"));
    json j = Triangle();
    GetParam().edit(j, dir);
    std::string path = dir.Write("model.gltf", j.dump());
    ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(path, model, error)) << error;
    EXPECT_EQ(model.meshes.size(), 1u);
    std::string expected = GetParam().warning;
    if (expected.empty()) {
        EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
    } else {
        ASSERT_EQ(model.warnings.size(), 1u) << model.warnings.front() << " / " << model.warnings.back();
        const std::string& w = model.warnings[0];
        EXPECT_NE(w.find(expected), std::string::npos) << w;
        EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 32 && c < 127; })) << w;
    }
    if (GetParam().check) GetParam().check(model);
}

INSTANTIATE_TEST_SUITE_P(Files, LenientModels, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Two textures falling back the same way say so once.
TEST(LenientModels, AFallbackTakenSaysSoOnce) {
    TempDir dir;
    json j = Triangle();
    AddOfferedImage(j, dir, "KHR_texture_basisu", "texture.ktx2", kKtx2, true);
    j["textures"].push_back(j["textures"][0]);
    j["materials"][0]["emissiveTexture"] = {{"index", 1}};
    ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(dir.Write("twice.gltf", j.dump()), model, error)) << error;
    EXPECT_EQ(model.warnings.size(), 1u);
    EXPECT_GE(model.materials[0].emissiveTex.texture, 0);
}

// A file that requires WebP loads and shows the WebP image.
TEST(LenientModels, ARequiredWebpImageIsDecoded) {
    TempDir dir;
    json j = Triangle();
    AddOfferedImage(j, dir, "EXT_texture_webp", "texture.webp", kWebp, false);
    j["extensionsRequired"] = {"EXT_texture_webp"};
    ModelData model;
    std::string error;
    ASSERT_TRUE(vt::render::LoadModel(dir.Write("webp.gltf", j.dump()), model, error)) << error;
    EXPECT_TRUE(model.warnings.empty());
    Shows(1)(model);
    const auto& img = model.images[1];
    ASSERT_EQ(img.width, 2);
    EXPECT_EQ(img.rgba[0], 255);
    EXPECT_EQ(img.rgba[1], 0);
}

} // namespace
