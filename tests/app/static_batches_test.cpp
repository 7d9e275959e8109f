// Static parts that look alike are drawn as one, and the picture is what drawing them one by one
// shows, also once a part is hidden, moved or recoloured.
#include "app/model/assets.hpp"
#include "app/render/scene_meshes.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "headless_fixture.hpp"

#include <gtest/gtest.h>

using namespace vt;
using test::Headless;
using test::Image;

namespace {

// Six boxes: three small ones alike in two materials of the same look (one turned about y, one
// about x), a small red one, a small one that a clip moves, and a large red slab under them.
std::shared_ptr<render::ModelData> Parts() {
    auto m = std::make_shared<render::ModelData>();
    for (Color c : {Color{0.8f, 0.8f, 0.8f, 1}, Color{0.8f, 0.8f, 0.8f, 1}, Color{0.9f, 0.1f, 0.1f, 1}}) {
        render::MaterialData mat;
        mat.baseColor = c;
        mat.metallic = 0;
        mat.roughness = 0.4f;
        m->materials.push_back(mat);
        m->meshes.push_back({"box", {test::Box(int(m->materials.size()) - 1)}, {}});
    }
    struct Node {
        const char* name;
        int mesh;
        Vec3 at;
        Quat turn;
        Vec3 size{1, 1, 1};
    };
    const Node nodes[] = {{"A", 0, {-2.4f, 0, 0}, {}},
                          {"B", 1, {-0.8f, 0, 0}, Quat::Euler(0, 90, 0) * Quat::Euler(30, 0, 0)},
                          {"C", 0, {0.8f, 0, 0}, Quat::Euler(90, 0, 0) * Quat::Euler(0, 20, 0)},
                          {"D", 2, {2.4f, 0, 0}, {}},
                          {"E", 0, {0, 1.6f, 0}, {}},
                          {"F", 2, {0, -0.7f, 0}, {}, {12, 0.2f, 4}}};
    for (const Node& n : nodes) {
        render::NodeData d;
        d.name = n.name;
        d.mesh = n.mesh;
        d.translation = n.at;
        d.rotation = n.turn;
        d.scale = n.size;
        m->roots.push_back(int(m->nodes.size()));
        m->order.push_back(int(m->nodes.size()));
        m->nodes.push_back(d);
    }
    render::AnimationData clip{"Lift", 1, {}};
    render::AnimChannel lift;
    lift.node = 4;
    lift.times = {0, 1};
    lift.values = {0, 1.6f, 0, 0, 2.0f, 0};
    clip.channels.push_back(lift);
    m->animations.push_back(clip);
    return m;
}

struct Scene {
    std::shared_ptr<const render::ModelAssets> assets = render::BuildAssets(Parts());
    World world;
    SceneObject* host = world.CreateObject("Product");
    std::vector<const MeshRenderer*> covered;
    Scene() { render::Instantiate(assets, *host); }
    SceneObject* Part(const char* name) { return world.FindByPath(std::string("Product/") + name); }

    // Batched as the viewer draws, or every mesh renderer on its own.
    Image Draw(Headless& h, bool batched, size_t* draws = nullptr) {
        render::Camera cam;
        cam.position = {0.5f, 2.5f, -7};
        cam.rotation = Quat::Euler(18, -4, 0);
        h.renderer.RequestFullQuality();
        h.renderer.BeginFrame(320, 240, cam, render::Lighting{});
        if (batched)
            render::DrawMeshRenderers(world, h.renderer, covered);
        else
            world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
                if (r->enabled() && r->visible)
                    h.renderer.Draw(r->mesh, r->materials, r->object().localToWorldMatrix());
            });
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        if (draws) *draws = h.renderer.DrawsLastFrame();
        Image img{320, 240, {}};
        h.renderer.ReadPixels(img.rgba);
        return img;
    }
};

int LargestDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            worst = std::max(worst, a.Diff(b, x, y));
    return worst;
}

TEST(StaticBatches, SmallPartsThatLookAlikeAndStayPutAreMergedOnce) {
    Scene s;
    ASSERT_EQ(s.assets->batches.size(), 1u);
    const auto& members = s.assets->batches[0].members;
    ASSERT_EQ(members.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(s.assets->model->nodes[size_t(members[k].node)].name, std::string(1, char('A' + k)));
}

// A change to a member's state draws the group's members one by one, as they now are.
TEST(StaticBatches, DrawWhatThePartsShowWhateverChanges) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    struct Change {
        const char* name;
        void (*apply)(Scene&);
        size_t draws; // batched
    };
    const Change changes[] = {
        {"as loaded", [](Scene&) {}, 4},
        {"a part hidden", [](Scene& s) { s.Part("B")->GetComponent<MeshRenderer>()->visible = false; }, 5},
        {"a part moved",
         [](Scene& s) {
             s.Part("C")->SetLocalPosition({0.8f, -0.6f, 0.3f});
         },
         6},
        {"a material recoloured",
         [](Scene& s) {
             s.Part("A")->GetComponent<MeshRenderer>()->materials[0]->baseColor = {0.1f, 0.2f, 0.9f, 1};
         },
         6},
        {"the product turned", [](Scene& s) { s.host->SetLocalRotation(Quat::Euler(0, 35, 0)); }, 4},
    };
    for (const Change& c : changes) {
        Scene s;
        c.apply(s);
        size_t draws = 0;
        Image batched = s.Draw(h, true, &draws);
        Image single = s.Draw(h, false);
        EXPECT_LE(LargestDifference(batched, single), 1) << c.name;
        EXPECT_EQ(draws, c.draws) << c.name;
    }
}

} // namespace
