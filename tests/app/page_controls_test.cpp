// The page's mode API finds the mode toggles through the scene's mode group, wherever its
// interface puts them.
#include "app/hosts/page_controls.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"

#include <gtest/gtest.h>

using namespace vt;

namespace {

struct Loaded {
    app::Viewer viewer;
    bool ok = false;
    explicit Loaded(const std::string& scene) {
        app::Options o;
        o.input = std::string(VT_SCENES_DIR) + "/" + scene;
        o.mode = app::RunMode::Headless;
        ok = viewer.Load(o) == app::kExitOk;
        if (ok) viewer.world().Step(1.0f / 60.0f); // the group starts
    }
};

} // namespace

TEST(PageControls, EveryShowroomWithModesFindsThemWhereverItsTogglesAre) {
    for (const char* scene : {"showroom.json", "modes_showroom.json"}) {
        Loaded l(scene);
        ASSERT_TRUE(l.ok) << scene;
        World& world = l.viewer.world();
        for (const char* mode : {"Default", "Exploded", "XRay", "Airflow"}) {
            Toggle* t = hosts::FindModeToggle(world, mode);
            ASSERT_NE(t, nullptr) << scene << ": " << mode;
            EXPECT_EQ(t->object().name, std::string("Toggle_") + mode) << scene;
        }
        EXPECT_EQ(hosts::FindModeToggle(world, "Toggle_Exploded"), nullptr) << scene;
        EXPECT_FALSE(hosts::SetMode(world, "exploded")) << scene << ": names are the modes' own";

        ASSERT_TRUE(hosts::SetMode(world, "Exploded")) << scene;
        world.Step(1.0f / 60.0f);
        EXPECT_TRUE(hosts::FindModeToggle(world, "Exploded")->IsOn()) << scene;
        EXPECT_FALSE(hosts::FindModeToggle(world, "Default")->IsOn())
            << scene << ": the group keeps one view";
        ASSERT_TRUE(hosts::SetMode(world, "Exploded")) << scene;
        EXPECT_TRUE(hosts::FindModeToggle(world, "Exploded")->IsOn())
            << scene << ": setting a mode twice keeps it";
    }
    Loaded none("orbit_showroom.json");
    ASSERT_TRUE(none.ok);
    EXPECT_FALSE(hosts::SetMode(none.viewer.world(), "Exploded"));
}

// The page's variant API lights the variant's toggle as a tap would; a name the product lacks,
// or a scene without variants, is refused with a line naming what there is.
TEST(PageControls, AVariantIsSetByItsNameAndAnUnknownOneIsRefused) {
    Loaded l("products/purifier.json");
    ASSERT_TRUE(l.ok);
    World& world = l.viewer.world();
    auto on = [&](const char* toggle) {
        SceneObject* o = world.FindByPath(std::string("Canvas/VariantBar/") + toggle);
        return o && o->GetComponent<Toggle>()->IsOn();
    };
    ASSERT_TRUE(hosts::SetVariant(world, "Sage"));
    EXPECT_TRUE(on("Variant3"));
    EXPECT_FALSE(on("Variant1"));
    LogCapture log;
    EXPECT_FALSE(hosts::SetVariant(world, "sage"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "no variant 'sage' in this scene; it offers 'Arctic', 'Graphite', 'Sage'"));
    EXPECT_TRUE(on("Variant3"));
    Loaded none("showroom.json");
    ASSERT_TRUE(none.ok);
    EXPECT_FALSE(hosts::SetVariant(none.viewer.world(), "Sage"));
}
