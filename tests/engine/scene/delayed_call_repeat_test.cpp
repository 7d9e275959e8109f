/*
 * Checks that a zero-delay call which schedules itself again runs once per frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/registry.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

struct Repeater : Component {
    int calls = 0;
    void Tick() {
        ++calls;
        // Queued while the current call is running, so it must wait for the next Step; otherwise
        // that Step would never end.
        CallLater("Tick", 0);
    }
};

TEST(DelayedCall, ACallThatSchedulesItselfWithoutDelayRunsOncePerFrame) {
    Registry::Instance().Component<Repeater>("DelayedCallRepeater").Op("Tick", &Repeater::Tick);
    World world;
    auto* r = world.CreateObject("R")->AddComponent<Repeater>();
    r->CallLater("Tick", 0);
    world.Step(0.1f);
    EXPECT_EQ(r->calls, 1);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(r->calls, 3);
}

} // namespace
} // namespace vt
