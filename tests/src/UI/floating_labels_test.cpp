#include <filesystem>

#include "UI/Scripts/General/FadeInWindow.hpp"
#include "UI/Scripts/General/FollowObjectInScreenSpace.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/draw_list.hpp"
#include "ui_fixture.hpp"

#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#endif

namespace vt {
namespace {

#ifdef VT_HAVE_MODELS
bool Under(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
#endif

// In every showroom, labels that follow the product on screen are drawn before (under) every
// window, so a label passing behind a window never covers its text.
TEST(FloatingLabels, DrawBelowWindowsInEveryShowroom) {
#ifndef VT_HAVE_MODELS
    GTEST_SKIP() << "built without the model loader";
#else
    RegisterAllComponents();
    auto dir = std::filesystem::path(VT_SCENES_DIR);
    int labels = 0;
    for (const char* scene : {"showroom.json", "orbit_showroom.json", "rig_showroom.json",
                              "modes_showroom.json", "ui_showroom.json"}) {
        World world;
        app::ModelLibrary models; // the showrooms' products
        models.Install(world);
        world.screenWidth = 1280;
        world.screenHeight = 720;
        LogCapture log; // scene logs are other tests' business
        std::string error;
        ASSERT_TRUE(LoadSceneFromFile(world, (dir / scene).string(), true, &error)) << error;
        std::vector<const SceneObject*> windows, followers;
        world.ForEach<FadeInWindow>([&](FadeInWindow* w) { windows.push_back(&w->object()); });
        world.ForEach<FollowObjectInScreenSpace>(
            [&](FollowObjectInScreenSpace* f) { followers.push_back(&f->object()); });
        // Every element active, so that each has a place in the drawing order.
        world.ForEach<PanelGroup>([](PanelGroup* g) { g->alpha = 1; });
        UiDrawList list;
        list.Build(world);
        const auto& items = list.items();
        auto first = [&](const SceneObject* root) {
            for (size_t i = 0; i < items.size(); ++i)
                if (Under(items[i].object, root)) return static_cast<int>(i);
            return static_cast<int>(items.size());
        };
        auto last = [&](const SceneObject* root) {
            int at = -1;
            for (size_t i = 0; i < items.size(); ++i)
                if (Under(items[i].object, root)) at = static_cast<int>(i);
            return at;
        };
        for (const SceneObject* f : followers) {
            ++labels;
            for (const SceneObject* w : windows)
                EXPECT_LT(last(f), first(w)) << scene << ": " << f->name << " draws over " << w->name;
        }
    }
    EXPECT_GT(labels, 0);
#endif
}

} // namespace
} // namespace vt
