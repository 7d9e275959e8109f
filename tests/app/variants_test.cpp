// Material variants read from a model: the names, each primitive's material per variant, and
// mappings to a variant or material the file lacks left out with one warning.
#include "app/model/model.hpp"
#include "gltf_fixture.hpp"

#include <gtest/gtest.h>

using namespace vt::test;
using vt::render::ModelData;

namespace {

// The triangle with three materials and variants Red (material 1) and Blue (material 2).
json WithVariants() {
    json j = Triangle();
    j["materials"] = {{{"name", "Own"}}, {{"name", "Red"}}, {{"name", "Blue"}}};
    j["meshes"][0]["primitives"][0]["material"] = 0;
    j["extensionsUsed"] = {"KHR_materials_variants"};
    j["extensions"]["KHR_materials_variants"]["variants"] = {{{"name", "Red"}}, {{"name", "Blue"}}};
    j["meshes"][0]["primitives"][0]["extensions"]["KHR_materials_variants"]["mappings"] = {
        {{"material", 1}, {"variants", {0}}}, {{"material", 2}, {"variants", {1}}}};
    return j;
}

ModelData Load(const json& j) {
    TempDir dir;
    ModelData model;
    std::string error;
    EXPECT_TRUE(vt::render::LoadModel(dir.Write("variants.gltf", j.dump()), model, error)) << error;
    return model;
}

TEST(MaterialVariants, NamesAndMappingsAreRead) {
    ModelData model = Load(WithVariants());
    EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
    EXPECT_EQ(model.variants, (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(model.meshes[0].primitives[0].variantMaterials, (std::vector<int>{1, 2}));
}

TEST(MaterialVariants, BadMappingsAreLeftOutWithOneWarning) {
    struct Case {
        const char* name;
        json mappings;
        std::vector<int> expected;
    } cases[] = {
        {"unknown variant", {{{"material", 1}, {"variants", {0, 5}}}}, {1, -1}},
        {"unknown material",
         {{{"material", 9}, {"variants", {1}}}, {{"material", 2}, {"variants", {0}}}},
         {2, -1}},
        {"negative material", {{{"material", -1}, {"variants", {0}}}}, {-1, -1}},
        {"variants not a list", {{{"material", 1}, {"variants", 0}}}, {-1, -1}},
        {"both bad twice",
         {{{"material", 7}, {"variants", {0}}}, {{"material", 1}, {"variants", {"x", 3}}}},
         {-1, -1}},
    };
    for (const Case& c : cases) {
        json j = WithVariants();
        j["meshes"][0]["primitives"][0]["extensions"]["KHR_materials_variants"]["mappings"] = c.mappings;
        ModelData model = Load(j);
        ASSERT_EQ(model.warnings.size(), 1u) << c.name;
        EXPECT_NE(model.warnings[0].find("KHR_materials_variants"), std::string::npos) << c.name;
        EXPECT_EQ(model.meshes[0].primitives[0].variantMaterials, c.expected) << c.name;
        EXPECT_EQ(model.meshes[0].primitives[0].material, 0) << c.name;
    }
}

TEST(MaterialVariants, AModelWithoutThemHasNone) {
    ModelData model = Load(Triangle());
    EXPECT_TRUE(model.variants.empty());
    EXPECT_TRUE(model.meshes[0].primitives[0].variantMaterials.empty());
}

} // namespace
