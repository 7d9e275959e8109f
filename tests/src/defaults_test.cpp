// What a component holds when the scene names it and sets nothing: the defaults the presentation
// depends on wherever a designer left a setting alone. Built through the registry, as scenes are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/General/ExplosionHandler.hpp"
#include "Scripts/General/SingleRotator.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "Scripts/MRig/FreeLookInput.hpp"
#include "Scripts/MRig/MView.hpp"
#include "Scripts/MRig/PanInput.hpp"
#include "Scripts/MRig/ZoomInput.hpp"
#include "Scripts/ProceduralAnimation/FaceCamera.hpp"
#include "Scripts/ProceduralAnimation/RotateObject.hpp"
#include "Scripts/ProceduralAnimation/ScaleDrive.hpp"
#include "Scripts/ProceduralAnimation/TimeMultiplier.hpp"
#include "UI/Scripts/General/ButtonBehavior.hpp"
#include "UI/Scripts/General/DragWindow.hpp"
#include "UI/Scripts/General/FadeInWindow.hpp"
#include "UI/Scripts/General/RectTransformManager.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

struct Defaults {
    const char* type;
    std::function<void(SceneObject&)> check;
};

// The check `f` on the object's component of type T.
template <class T, class F> std::function<void(SceneObject&)> Check(F f) {
    return [f](SceneObject& o) {
        T* c = o.GetComponent<T>();
        ASSERT_NE(c, nullptr);
        f(*c);
    };
}

TEST(Defaults, AComponentTheSceneSetsNothingOnStartsFromItsOwnDefaults) {
    const Defaults table[] = {
        {"FreeLookInput", Check<FreeLookInput>([](FreeLookInput& c) {
             EXPECT_EQ(c.pointerSpeed, (Vec2{100, 0.5f}));
             EXPECT_EQ(c.maxAngle, 0);
             EXPECT_EQ(c.dampingTime, 0.5f);
             EXPECT_EQ(c.dampingExponent, 2);
         })},
        {"ZoomInput", Check<ZoomInput>([](ZoomInput& c) {
             EXPECT_EQ(c.zoomSpeed, 0.2f);
             EXPECT_EQ(c.mouseZoomMultiplier, 0.05f);
             EXPECT_EQ(c.touchZoomMultiplier, 1);
             EXPECT_EQ(c.minZoomPercentage, 0.75f);
             EXPECT_EQ(c.maxZoomPercentage, 1.25f);
             EXPECT_EQ(c.smoothTime, 0.3f);
         })},
        {"PanInput", Check<PanInput>([](PanInput& c) {
             EXPECT_EQ(c.panSpeed, (Vec2{500, 500}));
             EXPECT_EQ(c.panResetDuration, 0.2f);
         })},
        {"MView", Check<MView>([](MView& c) {
             EXPECT_EQ(c.percent, 0.9f);
             EXPECT_EQ(c.angularLimit, 0);
             EXPECT_EQ(c.targetDistance, 0);
             EXPECT_EQ(c.focalLength, 60);
             EXPECT_EQ(c.focalShift, (Vec2{}));
         })},
        {"CameraController", Check<CameraController>([](CameraController& c) {
             EXPECT_FALSE(c.autorotate);
             EXPECT_EQ(c.autoRotateSpeed, 1);
             EXPECT_EQ(c.autoRotateDelay, 5);
         })},
        {"Quelt_CamRig", Check<Quelt_CamRig>([](Quelt_CamRig& c) {
             EXPECT_EQ(c.MainDampeningValue, 0.5f);
             EXPECT_EQ(c.FlightDampeningValue, 0.5f);
             EXPECT_EQ(c.LowestPoint_Default, 0);
             EXPECT_EQ(c.HighestPoint_Default, 90);
             EXPECT_EQ(c.minDistance_Default, 0);
             EXPECT_EQ(c.maxDistance_Default, 10);
             EXPECT_EQ(c.UpDownLerpTarget, 0.5f);
             EXPECT_EQ(c.DistanceLerpTarget, 0.5f);
             EXPECT_TRUE(c.ChaseRotates);
             EXPECT_EQ(c.ChaseDampener, 100);
             EXPECT_FALSE(c.InvertMouse);
             EXPECT_EQ(c.MouseSpeed, 1);
             EXPECT_EQ(c.ZoomSpeed, 1);
             EXPECT_EQ(c.PinchMultiplier, 0.5f);
             EXPECT_FALSE(c.InputLocked);
         })},
        {"ExplosionHandler",
         Check<ExplosionHandler>([](ExplosionHandler& c) { EXPECT_EQ(c.boolParamName, "Explode"); })},
        {"RotateObject", Check<RotateObject>([](RotateObject& c) {
             EXPECT_EQ(c.rotationAxis, (Vec3{0, 1, 0}));
             EXPECT_FALSE(c.isRotating);
         })},
        {"SingleRotator", Check<SingleRotator>([](SingleRotator& c) {
             EXPECT_EQ(c.speedMultiplier, 10);
             EXPECT_EQ(c.currentSpeed, 0);
             EXPECT_EQ(c.rotationAxis, (Vec3{0, 0, 0}));
         })},
        {"ScaleDrive", Check<ScaleDrive>([](ScaleDrive& c) { EXPECT_EQ(c.progress, 0); })},
        {"FaceCamera", Check<FaceCamera>([](FaceCamera& c) {
             EXPECT_EQ(c.trackingAxes, (Vec3{0, 1, 0}));
         })},
        {"TimeMultiplier", Check<TimeMultiplier>([](TimeMultiplier& c) { EXPECT_EQ(c.timeMultiplier, 1); })},
        {"FadeInWindow", Check<FadeInWindow>([](FadeInWindow& c) {
             EXPECT_EQ(c.animDuration, 0.2f);
             EXPECT_EQ(c.delay, 0);
             EXPECT_TRUE(c.shouldBlockRaycast);
             EXPECT_FALSE(c.animateOnAwake);
             EXPECT_FALSE(c.shouldShow);
         })},
        {"DragWindow", Check<DragWindow>([](DragWindow& c) {
             EXPECT_EQ(c.optimalScreenWidth, 3840);
             EXPECT_EQ(c.optimalScreenHeight, 2160);
             EXPECT_FALSE(c.snapsToOrigin);
         })},
        {"ButtonBehavior", Check<ButtonBehavior>([](ButtonBehavior& c) {
             EXPECT_EQ(c.scaleFactor, 1.1f);
             EXPECT_EQ(c.duration, 0.5f);
         })},
        {"RectTransformManager", Check<RectTransformManager>([](RectTransformManager& c) {
             EXPECT_FALSE(c.isExpanded);
             EXPECT_FALSE(c.isMoved);
         })},
    };
    RegisterAllComponents();
    Json objects = Json::array();
    for (const Defaults& d : table)
        objects.push_back({{"name", d.type}, {"components", {{{"type", d.type}}}}});
    World world;
    LogCapture log; // components missing their required references say so; not what this is about
    std::string error;
    ASSERT_TRUE(LoadSceneJson(world, Json{{"objects", objects}}, "defaults.json", true, &error)) << error;
    for (const Defaults& d : table) {
        SCOPED_TRACE(d.type);
        SceneObject* o = world.FindByPath(d.type);
        ASSERT_NE(o, nullptr);
        d.check(*o);
    }
}

} // namespace
} // namespace vt
