/*
 * Checks that gizmo calls are recorded with the colour and matrix in force at the call, and that a
 * new pass clears both the record and that state. The component changes the state between its
 * calls, so the recorded entries must differ.
 */
#include "engine/gizmo/gizmos.hpp"

#include <gtest/gtest.h>

#include "engine/scene/world.hpp"

namespace vt {
namespace {

struct Drawer : Component {
    int passes = 0;
    void OnGizmos() override {
        ++passes;
        // Comes before the state changes, so it must record white and identity even after an
        // earlier pass ended with red and a translation.
        Gizmo::Line({0, 0, 0}, {1, 2, 3});
        Gizmo::SetColor(Color::Red());
        Gizmo::SetMatrix(Mat4::Translate({5, 0, 0}));
        Gizmo::WireSphere({0, 1, 0}, 2);
        Gizmo::Frustum({0, 0, 0}, 60, 0, 10, 1.5f);
    }
};

TEST(GizmoPass, RecordsEachCallWithTheColourAndMatrixCurrentAtTheCall) {
    World world;
    auto* d = world.CreateObject("D")->AddComponent<Drawer>();
    world.Step(0.1f);
    world.RunGizmoPass();
    auto rec = Gizmo::recorded();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].shape, GizmoShape::Line);
    EXPECT_EQ(rec[0].color, Color::White());
    EXPECT_EQ(rec[0].matrix, Mat4::Identity());
    EXPECT_EQ(rec[0].b, Vec3(1, 2, 3));
    EXPECT_EQ(rec[1].shape, GizmoShape::WireSphere);
    EXPECT_EQ(rec[1].color, Color::Red());
    EXPECT_EQ(rec[1].matrix.GetPosition(), Vec3(5, 0, 0));
    EXPECT_EQ(rec[1].radius, 2);
    EXPECT_EQ(rec[2].shape, GizmoShape::Frustum);
    EXPECT_EQ(rec[2].farDistance, 10);
    EXPECT_EQ(rec[2].aspect, 1.5f);

    // The next pass starts from an empty record, white and identity again.
    world.RunGizmoPass();
    // Two RunGizmoPass calls give two passes, so the earlier Step did not run OnGizmos.
    EXPECT_EQ(d->passes, 2);
    ASSERT_EQ(Gizmo::recorded().size(), 3u);
    EXPECT_EQ(Gizmo::recorded()[0].color, Color::White());
    EXPECT_EQ(Gizmo::recorded()[0].matrix, Mat4::Identity());

    // Disabled components draw nothing.
    d->SetEnabled(false);
    // A pass in which nothing draws still empties the old record.
    world.RunGizmoPass();
    EXPECT_TRUE(Gizmo::recorded().empty());
}

} // namespace
} // namespace vt
