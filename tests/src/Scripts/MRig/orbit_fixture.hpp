/*
 * Builds a small orbit scene as JSON and gives tests a fixture that loads it and drives it with
 * simulated input. OrbitScene lays the two sets of overrides over its defaults, and Load turns the
 * result into a running world. Load has to come before Cam, On or Router, which all go through the
 * catalogue pointer it sets.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Scripts/MRig/CameraController.hpp"
#include "Scripts/MRig/CameraViewController.hpp"
#include "Scripts/MRig/FocalShiftOffsetInput.hpp"
#include "Scripts/MRig/FreeLookInput.hpp"
#include "Scripts/MRig/PanInput.hpp"
#include "Scripts/MRig/ZoomInput.hpp"
#include "components.hpp"
#include "engine/camera/camera_driver.hpp"
#include "engine/core/log.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace vt::test {

// Three views around the origin on a sphere of radius 10: Front (object "Front"), Side (object
// "SideView", so its target is Target_SideView) and Top, pitched down 36.87 degrees.
inline Json OrbitScene(const Json& catalogueOverrides = Json::object(),
                       const Json& frontOverrides = Json::object()) {
    // Heights and radii fit the sphere of radius 10, as 6 * 6 + 8 * 8 = 100. Changing one of them
    // alone takes that orbit off the sphere the views sit on.
    Json rigs = {{"topRig", {{"height", 6}, {"radius", 8}}},
                 {"middleRig", {{"height", 0}, {"radius", 10}}},
                 {"bottomRig", {{"height", -6}, {"radius", 8}}},
                 {"targetDistance", 10}};
    auto view = [&](const char* obj, const char* name, Json pos, Json rot, const Json& extra) {
        // Works on a copy, so one view's overrides don't reach the others.
        Json s = rigs;
        s["viewName"] = name;
        // Overrides replace whole top-level keys and are not merged: a new topRig has to bring
        // both its height and its radius.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            s[it.key()] = it.value();
        return Json{{"name", obj},
                    {"position", pos},
                    {"rotation", rot},
                    {"components", {{{"type", "MView"}, {"settings", s}}}}};
    };
    // The views are listed by object path, hence "Views/SideView", while the animator's states
    // below carry the view names, hence "Side".
    Json catalogue = {{"stateDrivenCamera", "Rig"},
                      {"views", {"Views/Front", "Views/SideView", "Views/Top"}},
                      {"viewTemplate", "View"},
                      {"targetAnimator", "ViewAnimator"}};
    // A null value is copied like any other, which lets a test unset a reference such as
    // stateDrivenCamera.
    for (auto it = catalogueOverrides.begin(); it != catalogueOverrides.end(); ++it)
        catalogue[it.key()] = it.value();
    // The rig's defaultBlend of 0 makes switches cut at once, so tests can compare poses without
    // waiting for a blend. Top's pitch is the angle whose sine is 0.6, which aims it from (0, 6,
    // -8) at the origin.
    return Json{
        {"templates",
         {{"View",
           {{"name", "View"},
            {"components",
             {{{"type", "FreeLookCamera"}},
              {{"type", "FocalShiftOffsetInput"}},
              {{"type", "CameraRigController"}},
              {{"type", "FreeLookInput"}},
              {{"type", "ZoomInput"}},
              {{"type", "PanInput"}}}}}}}},
        {"objects",
         {{{"name", "Main Camera"},
           {"tag", "MainCamera"},
           {"components", {{{"type", "Camera"}}, {{"type", "CameraDriver"}}}}},
          {{"name", "ViewAnimator"},
           {"components",
            {{{"type", "Animator"},
              {"settings", {{"states", {{{"name", "Front"}}, {{"name", "Side"}}, {{"name", "Top"}}}}}}}}}},
          {{"name", "Rig"},
           {"components",
            {{{"type", "StateDrivenCamera"},
              {"settings", {{"animatedTarget", "ViewAnimator"}, {"defaultBlend", 0}}}}}}},
          {{"name", "Views"},
           {"children",
            {view("Front", "Front", {0, 0, -10}, {0, 0, 0}, frontOverrides),
             view("SideView", "Side", {10, 0, 0}, {0, -90, 0}, Json::object()),
             view("Top", "Top", {0, 6, -8}, {36.8698976f, 0, 0}, Json::object())}}},
          {{"name", "Catalogue"},
           {"components", {{{"type", "CameraController"}, {"settings", catalogue}}}}}}}};
}

struct OrbitFixture : ::testing::Test {
    World world;
    // Must stay below world: members are initialised in order of declaration, and this one takes
    // the world in its initialiser.
    SimInput sim{world};
    CameraController* catalogue = nullptr;

    // The default size keeps pixel sums simple: a drag of 100 pixels is a tenth of the width. Load
    // returns void because the fatal ASSERT macros need that.
    void Load(const Json& scene = OrbitScene(), int width = 1000, int height = 500) {
        // Has to precede loading, because the scene refers to component types by name.
        RegisterAllComponents();
        world.screenWidth = width;
        world.screenHeight = height;
        std::string error;
        ASSERT_TRUE(LoadSceneJson(world, scene, "orbit_test.json", true, &error)) << error;
        catalogue = world.FindFirst<CameraController>();
        ASSERT_NE(catalogue, nullptr);
        sim.Step(); // components start
    }
    // The index is not checked; in this scene it runs from 0 to 2, in the order of the catalogue's
    // views list.
    FreeLookCamera* Cam(int i) const { return catalogue->cameraViews()[static_cast<size_t>(i)].get(); }
    template <class T> T* On(int i) const { return Cam(i)->GetComponent<T>(); }
    CameraRigController* Router(int i) const { return On<CameraRigController>(i); }
    Camera* Main() const { return Camera::main(); }
};

} // namespace vt::test
