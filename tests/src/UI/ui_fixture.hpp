#pragma once
#include <gtest/gtest.h>

#include <string>

#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raycaster.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_input.hpp"

namespace vt {

// A 1920 x 1080 screen with a main canvas (scale 1, so canvas units are pixels), its raycaster
// and the UI input module; frames of 0.05 s.
struct UiTest : ::testing::Test {
    World world;
    SimInput sim{world, 0.05f};
    LogCapture log;
    SceneObject* canvas = nullptr;

    UiTest() {
        RegisterAllComponents();
        world.screenWidth = 1920;
        world.screenHeight = 1080;
        canvas = world.CreateObject("Canvas");
        canvas->tag = "MainCanvas";
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        world.CreateObject("Events")->AddComponent<UiInputModule>();
    }
    // An element whose lower-left corner sits at `at` in its parent (anchored at the parent's
    // lower-left corner), pivot in the middle.
    RectTransform* Element(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at + size * 0.5f);
        return rt;
    }
    bool Mentions(LogLevel level, const std::string& part) const {
        for (const LogEntry& e : log.Entries())
            if (e.level == level && e.message.find(part) != std::string::npos) return true;
        return false;
    }
    void StepSeconds(float s) { sim.Step(static_cast<int>(s / sim.dt + 0.5f)); }
};

} // namespace vt
