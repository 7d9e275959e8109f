// Every showroom at phone, tablet and desktop sizes, used as a person uses it: controls found where
// they are laid out, tapped or dragged through the input layer by finger or mouse, and checked by
// what changes on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/General/GameManager.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "UI/Scripts/General/DragWindow.hpp"
#include "UI/Scripts/General/FadeInWindow.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/Selectable/Selectable.hpp"
#include "UI/Scripts/Selectable/SelectorExample.hpp"
#include "components.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/compact_menu.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/text.hpp"
#include "support/process_start.hpp"
#include "support/screen_ui.hpp"
#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#include "app/session/start_scene.hpp"
#endif

namespace vt {
namespace {

using testing::Centre;
using testing::Pointer;
using testing::ScreenRect;

// Each screen size with what a person needs there: every control at least `minControl` pixels in
// its smaller dimension (a finger on a phone, about 7 mm) and at most `maxControl` (a desktop does
// not turn into a toy), and every text at least `minText` pixels high. A phone held sideways has
// too little height for full-size controls, so it gets as much as fits.
struct Size {
    int width, height;
    float minControl = 0, maxControl = 0, minText = 0;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
const Size kSizes[] = {{390, 844, 40, 80, 12},   {844, 390, 40, 64, 12},  {640, 360, 40, 64, 12},
                       {768, 1024, 40, 96, 12},  {720, 1280, 40, 96, 12}, {1280, 720, 40, 64, 12},
                       {1920, 1080, 40, 72, 12}, {2560, 1440, 52, 96, 14}};
const char* const kScenes[] = {"showroom", "orbit_showroom", "rig_showroom", "modes_showroom", "ui_showroom"};

[[maybe_unused]] std::filesystem::path Scenes() {
    return std::filesystem::path(VT_SCENES_DIR);
}

// One showroom loaded at one screen size.
struct Room {
    World world;
    SimInput sim{world};
    LogCapture log;
#ifdef VT_HAVE_MODELS
    app::ModelLibrary models;
#endif

    // False without the model loader (the test skips) or when the scene fails (a test failure).
    bool Load(const std::string& scene, Size size) {
#ifndef VT_HAVE_MODELS
        (void)scene;
        (void)size;
        return false;
#else
        RegisterAllComponents();
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory((Scenes() / "strings").string());
        vt::testing::RestoreProcessStart();
        world.screenWidth = size.width;
        world.screenHeight = size.height;
        models.Install(world);
        std::string error;
        std::string file = (Scenes() / (scene + ".json")).string();
        bool ok = true;
        if (scene.rfind("products/", 0) == 0) {
            app::Options o;
            o.input = file;
            o.mode = app::RunMode::Headless;
            o.width = size.width;
            o.height = size.height;
            ok = app::LoadStartScene(world, o, models) == 0;
        } else {
            ok = LoadSceneFromFile(world, file, true, &error);
        }
        EXPECT_TRUE(ok) << error;
        if (!ok) return false;
        models.BindClips();
        sim.Step(90); // intro fades and collapsing panels settle
        return true;
#endif
    }
    ~Room() {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    SceneObject* At(const std::string& path) {
        SceneObject* o = world.FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T> T* On(const std::string& path) {
        SceneObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    const std::string& TextOf(const std::string& path) {
        return On<Text>(path)->text;
    }
    void Tap(const std::string& path, Pointer p = Pointer::Touch) {
        ASSERT_TRUE(testing::TapControl(sim, path, p));
    }
    // Taps a scene point where it shows on screen.
    void TapWorld(Vec3 p, Pointer pointer = Pointer::Touch) {
        Vec3 s = Camera::main()->WorldToScreenPoint(p);
        testing::Tap(sim, {s.x, s.y}, pointer);
    }
    std::string LiveView() {
        auto* sdc = CameraController::Instance()->stateDrivenCameraComponent();
        VirtualCamera* live = sdc->LiveChild();
        return live ? live->object().name : std::string();
    }
    void ExpectNoWarnings() {
        for (const LogEntry& e : log.Entries())
            EXPECT_EQ(e.level, LogLevel::Info) << e.message;
    }
};

// Drawn: active, enabled, not see-through, with no collapsed rect or invisible panel group above.
bool Visible(const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (auto* g = p->GetComponent<PanelGroup>(); g && g->alpha <= 0.01f) return false;
        if (auto* rt = p->GetComponent<RectTransform>()) {
            Rect r = ScreenRect(*rt);
            if (r.width < 1 || r.height < 1) return false;
        }
    }
    return true;
}

bool Interactive(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* g = p->GetComponent<PanelGroup>(); g && (!g->interactable || !g->blocksRaycasts))
            return false;
    return true;
}

std::string PathOf(const SceneObject& o) {
    std::string s = o.name;
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        s = p->name + "/" + s;
    return s;
}

bool Inside(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// Relative luminance of an sRGB colour.
float Luminance(Color c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float Contrast(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Every text stands out from what is drawn behind it: the last plain image (a sprite fills little
// of its rectangle) drawn before it that holds its centre, seen over the backdrop, or else the
// backdrop, whose grey runs from about 0.5 at the bottom to 0.75 at the top. Three to one at
// least, the least for large text and controls.
void CheckContrast(World& world) {
    std::vector<SceneObject*> order; // the screen UI's drawing order: parents first, then children
    auto walk = [&](auto& self, SceneObject& o) -> void {
        order.push_back(&o);
        for (SceneObject* c : o.children())
            self(self, *c);
    };
    world.ForEach<Canvas>([&](Canvas* c) { walk(walk, c->object()); });
    for (size_t i = 0; i < order.size(); ++i) {
        Text* t = order[i]->GetComponent<Text>();
        if (!t || !t->enabled() || t->text.empty() || t->color.a <= 0.01f || !Visible(*order[i])) continue;
        Vec2 centre = Centre(ScreenRect(*order[i]->GetComponent<RectTransform>()));
        const Image* behind = nullptr;
        for (size_t j = 0; j <= i; ++j) {
            const Image* image = order[j]->GetComponent<Image>();
            if (!image || !image->enabled() || !image->sprite.empty() || image->color.a <= 0.01f ||
                !Visible(*order[j]))
                continue;
            Rect r = ScreenRect(*order[j]->GetComponent<RectTransform>());
            if (centre.x >= r.x && centre.x <= r.x + r.width && centre.y >= r.y && centre.y <= r.y + r.height)
                behind = image;
        }
        for (float grey : {0.5f, 0.75f}) {
            Color back{grey, grey, grey, 1};
            if (behind) {
                float a = behind->color.a;
                back = {behind->color.r * a + grey * (1 - a), behind->color.g * a + grey * (1 - a),
                        behind->color.b * a + grey * (1 - a), 1};
            }
            EXPECT_GE(Contrast(t->color, back), 3.0f) << PathOf(*order[i]) << " \"" << t->text << "\" over "
                                                      << (behind ? PathOf(behind->object()) : "the backdrop");
        }
    }
}

// What a person needs of the screen as it stands: every visible control on screen, of a finger's
// size and topmost at its centre, every text readable, no two panels overlapping. With panels
// `opened`, a selling point grown into its panel may exceed the largest control, and a shown
// window may cover controls and panels if it is drawn over them and closing it is one reachable
// tap away; returns the close buttons of the windows that cover something.
std::vector<std::string> CheckScreen(World& world, Size size, bool opened, size_t minControls = 4) {
    std::vector<SceneObject*> controls;
    auto add = [&](Component* c) {
        SceneObject& o = c->object();
        if (c->enabled() && Visible(o) && Interactive(o)) controls.push_back(&o);
    };
    world.ForEach<Button>([&](Button* b) { add(b); });
    world.ForEach<Toggle>([&](Toggle* t) { add(t); });
    world.ForEach<DragWindow>([&](DragWindow* d) { add(d); });
    EXPECT_GE(controls.size(), minControls);
    // Shown windows with a reachable button of their own, and that button.
    std::vector<std::pair<SceneObject*, std::string>> windows;
    if (opened)
        world.ForEach<FadeInWindow>([&](FadeInWindow* f) {
            SceneObject& w = f->object();
            if (!Visible(w) || !Interactive(w)) return;
            for (SceneObject* c : controls)
                if (c->GetComponent<Button>() && Inside(*c, w) &&
                    testing::IsTopmostAtCentre(world, PathOf(*c))) {
                    windows.emplace_back(&w, PathOf(*c));
                    return;
                }
        });
    auto windowAround = [&](const SceneObject& o) -> size_t {
        for (size_t i = 0; i < windows.size(); ++i)
            if (Inside(o, *windows[i].first)) return i;
        return windows.size();
    };
    std::vector<bool> covers(windows.size(), false);
    for (SceneObject* c : controls) {
        Rect r = ScreenRect(*c->GetComponent<RectTransform>());
        EXPECT_TRUE(testing::OnScreen(world, r))
            << PathOf(*c) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        float side = std::min(r.width, r.height);
        EXPECT_GE(side, size.minControl) << PathOf(*c) << " is " << r.width << "x" << r.height;
        if (!opened) {
            EXPECT_LE(side, size.maxControl) << PathOf(*c) << " is " << r.width << "x" << r.height;
        }
        SceneObject* top = testing::TopmostAt(world, Centre(r));
        if (top && Inside(*top, *c)) continue;
        size_t w = top ? windowAround(*top) : windows.size();
        if (w < windows.size() && windowAround(*c) != w) {
            covers[w] = true;
            continue;
        }
        ADD_FAILURE() << PathOf(*c) << " is covered by " << (top ? PathOf(*top) : std::string("nothing"));
    }
    int texts = 0;
    world.ForEach<Text>([&](Text* t) {
        if (!t->enabled() || t->text.empty() || t->color.a <= 0.01f || !Visible(t->object())) return;
        float px = static_cast<float>(t->fontSize) * t->object().lossyScale().y;
        EXPECT_GE(px, size.minText) << PathOf(t->object()) << " \"" << t->text << "\"";
        // Not cut off by a panel that clips its content.
        Rect r = ScreenRect(*t->object().GetComponent<RectTransform>());
        for (const SceneObject* p = t->object().parent(); p; p = p->parent())
            if (p->GetComponent<RectMask>()) {
                Rect m = ScreenRect(*p->GetComponent<RectTransform>());
                EXPECT_TRUE(r.x >= m.x - 0.5f && r.y >= m.y - 0.5f && r.x + r.width <= m.x + m.width + 0.5f &&
                            r.y + r.height <= m.y + m.height + 0.5f)
                    << PathOf(t->object()) << " \"" << t->text << "\" is cut off by " << PathOf(*p);
            }
        ++texts;
    });
    EXPECT_GT(texts, 0);
    CheckContrast(world);
    std::vector<Image*> images;
    world.ForEach<Image>([&](Image* i) {
        if (!i->enabled() || i->color.a <= 0.01f || !Visible(i->object())) return;
        images.push_back(i);
        Rect r = ScreenRect(*i->object().GetComponent<RectTransform>());
        EXPECT_TRUE(testing::OnScreen(world, r))
            << PathOf(i->object()) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    });
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b) {
            SceneObject &oa = images[a]->object(), &ob = images[b]->object();
            if (Inside(oa, ob) || Inside(ob, oa)) continue;
            Rect ra = ScreenRect(*oa.GetComponent<RectTransform>()),
                 rb = ScreenRect(*ob.GetComponent<RectTransform>());
            float x0 = std::max(ra.x, rb.x), x1 = std::min(ra.x + ra.width, rb.x + rb.width);
            float y0 = std::max(ra.y, rb.y), y1 = std::min(ra.y + ra.height, rb.y + rb.height);
            if (x1 <= x0 + 0.5f || y1 <= y0 + 0.5f) continue;
            size_t wa = windowAround(oa), wb = windowAround(ob);
            if (wa != wb) {
                // A window over a panel: drawn on top of it where they meet.
                size_t w = std::min(wa, wb);
                SceneObject* top = testing::TopmostAt(world, {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f});
                EXPECT_TRUE(top && windowAround(*top) == w)
                    << PathOf(*windows[w].first) << " is drawn under " << PathOf(wa == w ? ob : oa);
                covers[w] = true;
                continue;
            }
            ADD_FAILURE() << PathOf(oa) << " overlaps " << PathOf(ob);
        }
    std::vector<std::string> closers;
    for (size_t i = 0; i < windows.size(); ++i)
        if (covers[i]) closers.push_back(windows[i].second);
    return closers;
}

// The scene's name rather than where its name is kept.
void PrintTo(const std::tuple<const char*, Size>& p, std::ostream* os) {
    *os << "(" << std::get<0>(p) << ", ";
    PrintTo(std::get<1>(p), os);
    *os << ")";
}

// Visible texts that still read as English under Chinese: a Latin word of three letters or more
// and not one Chinese character.
std::vector<std::string> EnglishLeftOver(World& world) {
    std::vector<std::string> out;
    world.ForEach<Text>([&](Text* t) {
        if (!t->enabled() || t->text.empty() || t->color.a <= 0.01f || !Visible(t->object())) return;
        int run = 0, longest = 0;
        for (unsigned char c : t->text) {
            if (c >= 0xE3 && c <= 0xE9) return; // leads a character of the CJK blocks
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            run = letter ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= 3) out.push_back(PathOf(t->object()) + " \"" + t->text + "\"");
    });
    return out;
}

struct Layout : ::testing::TestWithParam<std::tuple<const char*, Size>>, Room {};

// In each language of its bar, in the bar's order: the tapped language is the only one lit, the
// screen holds, and under Chinese nothing is left in English.
TEST_P(Layout, EveryControlIsOnScreenOnTopAndNoPanelsOverlapInEveryLanguage) {
    // Not a structured binding: the web build's compiler cannot capture one in a lambda.
    const char* scene = std::get<0>(GetParam());
    const Size size = std::get<1>(GetParam());
    if (!Load(scene, size)) GTEST_SKIP() << "built without the model loader";
    const std::pair<const char*, int> kLanguages[] = {{"En", 1}, {"De", 0}, {"Zh", 2}};
    float left = -1;
    for (const auto& [name, locale] : kLanguages) {
        SCOPED_TRACE(name);
        std::string path = std::string("Canvas/LangBar/") + name;
        Rect r = ScreenRect(*On<RectTransform>(path));
        EXPECT_GT(r.x, left) << "the languages go EN, DE, 中文 from left to right";
        left = r.x;
        Tap(path);
        sim.Step(2);
        EXPECT_EQ(LocalizationHandler::selectedLocale, locale);
        for (const auto& other : kLanguages)
            EXPECT_EQ(On<Toggle>(std::string("Canvas/LangBar/") + other.first)->isOn, other.second == locale)
                << other.first;
        CheckScreen(world, size, false);
        if (locale == 2)
            for (const std::string& text : EnglishLeftOver(world))
                ADD_FAILURE() << text << " is not in Chinese";
    }
    ExpectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Showrooms, Layout,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             Size s = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param)) + "_" + std::to_string(s.width) +
                                    "x" + std::to_string(s.height);
                         });

// What a person opens in each showroom, in order, in German (the longest texts): the selling
// points one after another, the specifications and details panels, then a part tapped where it
// shows so that its information fills `partText`.
struct Opening {
    const char* scene;
    std::vector<std::string> taps;
    const char* part = nullptr;
    const char* partText = nullptr;
};
void PrintTo(const Opening& o, std::ostream* os) {
    *os << o.scene;
}
const Opening kOpenings[] = {
    {"showroom",
     {"Canvas/LangBar/De", "Canvas/UspList/Usp1/Header", "Canvas/UspList/Usp2/Header"},
     "Product/Purifier/HousingFront",
     "Canvas/PartPanel/Info"},
    {"modes_showroom", {"Canvas/LangBar/De"}, "Product/Housing", "Canvas/PartInfo"},
    {"ui_showroom",
     {"Canvas/LangBar/De", "Canvas/UspList/Usp1/Header", "Canvas/UspList/Usp2/Header",
      "Canvas/UspList/Usp3/Header", "Canvas/Specs", "Canvas/InfoButton"}},
};

struct Opened : ::testing::TestWithParam<std::tuple<Opening, Size>>, Room {};

// After each opening tap the screen still holds: what is open covers neither another panel nor a
// control, except a window on top whose own close button is reachable; one tap on it closes it
// and gives back everything it covered.
TEST_P(Opened, OpenPanelsLeaveEveryControlReachable) {
    const Opening& opening = std::get<0>(GetParam());
    const Size size = std::get<1>(GetParam());
    if (!Load(opening.scene, size)) GTEST_SKIP() << "built without the model loader";
    std::vector<std::string> closers;
    for (const std::string& path : opening.taps) {
        SCOPED_TRACE(path);
        Tap(path);
        sim.Step(60);
        SceneObject* o = At(path);
        while (o && !o->GetComponent<Toggle>() && !o->GetComponent<Button>())
            o = o->parent();
        if (auto* t = o ? o->GetComponent<Toggle>() : nullptr) {
            EXPECT_TRUE(t->isOn) << "did not open";
        }
        closers = CheckScreen(world, size, true);
    }
    if (opening.part) {
        SCOPED_TRACE(opening.part);
        std::string before = TextOf(opening.partText);
        SceneObject* part = At(opening.part);
        TapWorld(part->TransformPoint(part->GetComponent<BoxCollider>()->center));
        sim.Step(30);
        EXPECT_NE(TextOf(opening.partText), before) << "the tap did not reach the part";
        closers = CheckScreen(world, size, true);
    }
    for (const std::string& closer : closers) {
        SCOPED_TRACE("closing with " + closer);
        Tap(closer);
        sim.Step(30);
        EXPECT_TRUE(CheckScreen(world, size, true).empty()) << "still covered after closing";
    }
    ExpectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Showrooms, Opened,
                         ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             Size s = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).scene) + "_" +
                                    std::to_string(s.width) + "x" + std::to_string(s.height);
                         });

// Boxes too small for a showroom's full layout (a phone held sideways, small embeds on a page):
// the controls keep a finger's size, and where they do not all fit they wait behind the menu
// button, which opens them at that size, scrolled through when the box is too short for them.
const Size kBoxes[] = {{844, 390, 40, 64, 12},
                       {480, 480, 40, 64, 12},
                       {400, 400, 40, 64, 12},
                       {320, 480, 40, 64, 12},
                       {320, 320, 40, 64, 12}};
const char* const kCompactScenes[] = {"showroom", "orbit_showroom", "products/purifier"};

struct CompactRoom : Room {
    bool Shown(const std::string& path) {
        SceneObject* o = world.FindByPath(path);
        return o && Visible(*o);
    }
    // The controls behind the menu button, all or those shown now.
    void Collect(std::vector<std::string>& out, bool shownOnly) {
        auto* menu = On<CompactMenu>("Canvas");
        if (!menu) return;
        auto walk = [&](auto& self, SceneObject& o) -> void {
            bool control = o.GetComponent<Button>() || o.GetComponent<Toggle>();
            if (control && (!shownOnly || Visible(o)) &&
                std::find(out.begin(), out.end(), PathOf(o)) == out.end())
                out.push_back(PathOf(o));
            for (SceneObject* c : o.children())
                self(self, *c);
        };
        for (const auto& p : menu->panels)
            if (p) walk(walk, p->object());
    }
};

struct Compact : ::testing::TestWithParam<std::tuple<const char*, Size>>, CompactRoom {};

TEST_P(Compact, ControlsKeepAFingersSizeOrOpenAtItFromTheMenuButton) {
    const char* scene = std::get<0>(GetParam());
    const Size size = std::get<1>(GetParam());
    // What the full layout shows on a desktop, each of which the box must reach.
    std::vector<std::string> all;
    {
        CompactRoom desktop;
        if (!desktop.Load(scene, {1280, 720})) GTEST_SKIP() << "built without the model loader";
        desktop.Collect(all, true);
    }
    if (!Load(scene, size)) GTEST_SKIP() << "built without the model loader";
    if (!Shown("Canvas/MenuButton")) {
        CheckScreen(world, size, false);
        Tap("Canvas/LangBar/De");
        sim.Step(2);
        EXPECT_EQ(LocalizationHandler::selectedLocale, 0) << "the tap on DE did not switch the language";
        return;
    }
    // Closed: the button is all there is of the controls.
    CheckScreen(world, size, false, 1);
    EXPECT_FALSE(Shown("Canvas/LangBar/De"));
    Tap("Canvas/MenuButton");
    sim.Step(2);
    CheckScreen(world, size, false);
    // Every one of them is reached, scrolling down where they do not fit at once.
    std::vector<std::string> seen;
    Collect(seen, true);
    for (int i = 0; i < 6 && seen.size() < all.size(); ++i) {
        Vec2 edge{float(size.width) - 5, float(size.height) * 0.5f};
        sim.Drag(edge, edge + Vec2{0, float(size.height) * 0.3f}, 8);
        sim.Step(2);
        CheckScreen(world, size, false, 1);
        Collect(seen, true);
    }
    for (const std::string& c : all)
        EXPECT_NE(std::find(seen.begin(), seen.end(), c), seen.end()) << c << " cannot be reached";
    // They still work: a tap on DE switches the language, with the menu open.
    while (!Shown("Canvas/LangBar/De") && seen.size() > 0) {
        Vec2 edge{float(size.width) - 5, float(size.height) * 0.5f};
        sim.Drag(edge, edge - Vec2{0, float(size.height) * 0.3f}, 8);
        sim.Step(2);
        seen.pop_back();
    }
    Tap("Canvas/LangBar/De");
    sim.Step(2);
    EXPECT_EQ(LocalizationHandler::selectedLocale, 0) << "the tap on DE did not switch the language";
    EXPECT_TRUE(Shown("Canvas/LangBar/De")) << "the menu closed";
    Tap("Canvas/MenuButton");
    sim.Step(2);
    EXPECT_FALSE(Shown("Canvas/LangBar/De")) << "the menu did not close";
    CheckScreen(world, size, false, 1);
    // Grown to a desktop's size, the box shows the full layout again, as the scene laid it out.
    world.screenWidth = 1280;
    world.screenHeight = 720;
    sim.Step(3);
    EXPECT_FALSE(Shown("Canvas/MenuButton"));
    CheckScreen(world, {1280, 720, 40, 64, 12}, false);
    std::vector<std::string> wide;
    Collect(wide, true);
    EXPECT_EQ(wide, all) << "not every control is back";
    ExpectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Showrooms, Compact,
                         ::testing::Combine(::testing::ValuesIn(kCompactScenes), ::testing::ValuesIn(kBoxes)),
                         [](const auto& info) {
                             Size s = std::get<1>(info.param);
                             std::string name = std::get<0>(info.param);
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
                         });

struct AtSize : ::testing::TestWithParam<Size>, Room {};

std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The default showroom: views, offset, languages, modes and parts, all from the screen.
TEST_P(AtSize, ShowroomViewsOffsetLanguagesModesAndParts) {
    if (!Load("showroom", GetParam())) GTEST_SKIP() << "built without the model loader";
    Camera* cam = Camera::main();
    EXPECT_EQ(TextOf("Canvas/Heading"), "Vitrine Air 7 tower purifier");
    EXPECT_EQ(TextOf("Canvas/ViewBar/View_Side/Label"), "Side");

    // A view button by finger: the camera glides to the side.
    Tap("Canvas/ViewBar/View_Side");
    sim.Step(90);
    EXPECT_EQ(LiveView(), "Side");
    EXPECT_GT(cam->object().position().x, 2);

    // The offset by mouse moves the framing at once, not at the next pan.
    Vec2 shift = cam->lensShift;
    Tap("Canvas/ViewBar/Offset", Pointer::Mouse);
    sim.Step(30);
    EXPECT_GT((cam->lensShift - shift).Length(), 0.1f);
    EXPECT_TRUE(On<Toggle>("Canvas/ViewBar/Offset")->isOn);
    Tap("Canvas/ViewBar/Offset");
    sim.Step(30);

    // German everywhere, the view buttons and the offset toggle included.
    Tap("Canvas/LangBar/De");
    sim.Step(2);
    EXPECT_EQ(TextOf("Canvas/Heading"), "Vitrine Air 7 Turm-Luftreiniger");
    EXPECT_EQ(TextOf("Canvas/ViewBar/View_Side/Label"), "Seite");
    EXPECT_EQ(TextOf("Canvas/ViewBar/Offset/Label"), "Produkt zur Seite");
    EXPECT_EQ(TextOf("Canvas/ModeBar/Toggle_Exploded/Label"), "Explosion");

    // Exploded turns the view to the separated parts and back to the side when it ends.
    Tap("Canvas/ModeBar/Toggle_Exploded");
    sim.Step(150);
    EXPECT_EQ(LiveView(), "Exploded");
    EXPECT_TRUE(On<Animator>("Product")->GetBool("Explode"));
    Tap("Canvas/ModeBar/Toggle_Default");
    sim.Step(90);
    EXPECT_EQ(LiveView(), "Side");
    Tap("Canvas/ViewBar/View_Front");
    sim.Step(90);

    // X-ray survives a mouse pass over the shell, and a tap reaches the filter inside it.
    auto material = [&](const char* part) {
        return On<MeshRenderer>(std::string("Product/Purifier/") + part)->materials[0]->name;
    };
    Tap("Canvas/ModeBar/Toggle_XRay", Pointer::Mouse);
    EXPECT_EQ(material("HousingFront"), "X-ray");
    Vec3 filter = At("Product/Purifier/Filter")->position() + Vec3{0, 0.25f, 0};
    Vec3 s = cam->WorldToScreenPoint(filter);
    sim.MouseMove({s.x, s.y});
    sim.Step(2);
    sim.MouseMove({2, static_cast<float>(world.screenHeight) / 2});
    sim.Step(2);
    EXPECT_EQ(material("HousingFront"), "X-ray");
    TapWorld(filter);
    auto* selector = world.FindFirst<SelectorExample>();
    ASSERT_NE(selector->selectedProduct.get(), nullptr);
    EXPECT_EQ(selector->selectedProduct->object().name, "Filter");
    EXPECT_EQ(TextOf("Canvas/PartPanel/Info").substr(0, 7), "Filter\n");
    TapWorld(filter); // deselected
    EXPECT_NE(material("Filter"), "Highlight");
    EXPECT_EQ(selector->selectedProduct.get(), nullptr);

    // Airflow: the shell turns to glass and the impeller turns.
    Tap("Canvas/ModeBar/Toggle_XRay");
    Tap("Canvas/ModeBar/Toggle_Airflow");
    EXPECT_EQ(material("HousingFront"), "Airflow glass");
    Quat before = At("Product/Purifier/Impeller")->localRotation();
    sim.Step(30);
    EXPECT_LT(std::fabs(Quat::Dot(before, At("Product/Purifier/Impeller")->localRotation())), 0.9999f);
    ExpectNoWarnings();
}

// The showroom's gestures feel alive: a wheel notch and a pinch zoom visibly, a pan glides home
// over about a second, and dragging the view up never takes the camera below the floor.
TEST_P(AtSize, ShowroomGesturesZoomVisiblyPanGlidesHomeAndTheOrbitStaysAboveTheFloor) {
    if (!Load("showroom", GetParam())) GTEST_SKIP() << "built without the model loader";
    Size size = GetParam();
    Vec2 middle{size.width * 0.5f, size.height * 0.5f};
    FreeLookCamera* front = CameraController::Instance()->cameraViews()[0].get();
    float r0 = front->orbit(1).radius;
    sim.input().SetMousePresent(true);
    sim.MouseMove(middle);
    sim.Step();
    sim.Wheel(1);
    sim.Step(60);
    EXPECT_LT(front->orbit(1).radius, r0 * 0.93f); // one notch: about a tenth closer
    float r1 = front->orbit(1).radius;
    float d = std::sqrt(float(size.width * size.width + size.height * size.height));
    // Up and down over the product: on a phone held sideways the panels at the sides leave
    // little room for fingers spread across it.
    auto fingers = [&](float apart) {
        sim.TouchMove(0, middle - Vec2{0, apart * 0.5f});
        sim.TouchMove(1, middle + Vec2{0, apart * 0.5f});
    };
    sim.TouchDown(0, middle - Vec2{0, d * 0.05f});
    sim.TouchDown(1, middle + Vec2{0, d * 0.05f});
    sim.Step();
    for (int i = 1; i <= 15; ++i) {
        fingers(d * (0.1f + 0.25f * static_cast<float>(i) / 15));
        sim.Step();
    }
    sim.TouchUp(0);
    sim.TouchUp(1);
    sim.Step();
    sim.Step(60);
    EXPECT_LT(front->orbit(1).radius, r1 * 0.9f); // spreading by a quarter of the diagonal

    // A right-button pan is still on its way home half a second after release, home after 1.2 s.
    sim.MouseDrag(1, middle, middle + Vec2{size.width * 0.2f, 0}, 10);
    Vec2 panned = front->lens.lensShift;
    EXPECT_GT(panned.Length(), 0.05f);
    sim.Step(30);
    EXPECT_GT(front->lens.lensShift.Length(), panned.Length() * 0.2f);
    sim.Step(42);
    EXPECT_LT(front->lens.lensShift.Length(), 1e-4f);

    // Dragging the view up as far as it goes: the camera looks from low down, above the floor.
    for (int i = 0; i < 4; ++i)
        sim.Drag(middle, middle + Vec2{0, size.height * 0.45f}, 10);
    sim.Step(60);
    EXPECT_GT(Camera::main()->object().position().y, 0.05f);
    // And no lower than the bottom orbit: on a tall screen a camera below it can still be above
    // the floor.
    EXPECT_GE(Camera::main()->object().position().y - front->follow->position().y,
              front->orbit(2).height - 1e-3f);
    ExpectNoWarnings();
}

// The orbit, rig, modes and UI showrooms, each through its own controls.
TEST_P(AtSize, OtherShowroomsAnswerTheirControls) {
    {
        Room s;
        if (!s.Load("orbit_showroom", GetParam())) GTEST_SKIP() << "built without the model loader";
        s.Tap("Canvas/ViewBar/View_Detail");
        s.sim.Step(90);
        EXPECT_EQ(s.LiveView(), "Detail");
        s.Tap("Canvas/ViewBar/Offset", Pointer::Mouse);
        EXPECT_TRUE(CameraController::Instance()->isOffsetActive());
        // In English first, then in Chinese, the hint included.
        EXPECT_EQ(s.TextOf("Canvas/ViewBar/View_Side/Label"), "Side");
        s.Tap("Canvas/LangBar/Zh");
        s.sim.Step(2);
        EXPECT_EQ(s.TextOf("Canvas/ViewBar/View_Side/Label"), "侧面");
        EXPECT_EQ(s.TextOf("Canvas/Hint").substr(0, 6), "拖动");
        s.ExpectNoWarnings();
    }
    {
        Room s;
        ASSERT_TRUE(s.Load("rig_showroom", GetParam()));
        s.Tap("Canvas/Button_Side");
        auto* rig = s.world.FindFirst<Quelt_CamRig>();
        ASSERT_TRUE(rig->NowTarget.has_value());
        EXPECT_EQ(rig->NowTarget->name, "Side");
        s.sim.Step(240);
        EXPECT_GT(s.On<PanelGroup>("Canvas/Caption_Side")->alpha, 0.99f);
        EXPECT_LT(s.On<PanelGroup>("Canvas/Caption_Front")->alpha, 0.01f);
        EXPECT_EQ(s.TextOf("Canvas/Caption_Side/Text"), "Slim enough for any corner");
        s.Tap("Canvas/LangBar/De", Pointer::Mouse);
        s.sim.Step(2);
        EXPECT_EQ(s.TextOf("Canvas/Caption_Side/Text"), "Schlank genug für jede Ecke");
        EXPECT_EQ(s.TextOf("Canvas/Button_Side/Label"), "Seite");
        EXPECT_EQ(s.TextOf("Canvas/Shift/Label"), "Platz schaffen");
        // "Make room" slides the product aside by the main camera's lens.
        s.Tap("Canvas/Shift", Pointer::Mouse);
        s.sim.Step(20);
        EXPECT_NEAR(Camera::main()->lensShift.x, 0.15f, 1e-5f);
        s.ExpectNoWarnings();
    }
    {
        Room s;
        ASSERT_TRUE(s.Load("modes_showroom", GetParam()));
        EXPECT_EQ(s.TextOf("Canvas/Quality"), "Quality"); // the row of Low, Medium and High names itself
        s.Tap("Canvas/Toggle_Exploded");
        EXPECT_EQ(s.world.FindFirst<Quelt_CamRig>()->NowTarget->name, "Exploded");
        s.Tap("Canvas/LangBar/De", Pointer::Mouse);
        s.sim.Step(2);
        EXPECT_EQ(s.TextOf("Canvas/Toggle_Exploded/Label"), "Explosion");
        // A tapped part is named and described in the language chosen, also when it changes.
        s.Tap("Canvas/Toggle_Default");
        s.sim.Step(180);
        SceneObject* housing = s.At("Product/Housing");
        s.TapWorld(housing->TransformPoint(housing->GetComponent<BoxCollider>()->center));
        EXPECT_EQ(s.TextOf("Canvas/PartInfo"), "Gehäuse\nGehäuse aus recyceltem Kunststoff");
        s.Tap("Canvas/LangBar/Zh");
        s.sim.Step(2);
        EXPECT_EQ(s.TextOf("Canvas/PartInfo"), "外壳\n外壳采用再生塑料制成");
        EXPECT_EQ(s.TextOf("Canvas/Toggle_Exploded/Label"), "分解");
        for (const std::string& text : EnglishLeftOver(s.world))
            ADD_FAILURE() << text << " is not in Chinese";
        // Three times as fast, and back.
        s.Tap("Canvas/Speed3");
        EXPECT_FLOAT_EQ(s.world.time.timeScale, 3);
        s.Tap("Canvas/Speed1");
        EXPECT_FLOAT_EQ(s.world.time.timeScale, 1);
        s.ExpectNoWarnings();
    }
    {
        Room s;
        ASSERT_TRUE(s.Load("ui_showroom", GetParam()));
        EXPECT_EQ(s.TextOf("Canvas/Menu/QualityLabel"), "Quality"); // over Low, Medium and High
        // The detail panel slides in and opens; the units swap its lines and recolour its badge.
        s.Tap("Canvas/Specs");
        s.sim.Step(30);
        Rect panel = ScreenRect(*s.On<RectTransform>("Canvas/SpecsPanel"));
        EXPECT_TRUE(testing::OnScreen(s.world, panel));
        EXPECT_GT(panel.width, 100);
        // Every line in its place, metric, imperial and metric again.
        auto lines = [&] {
            std::vector<std::string> seen;
            for (const char* line : {"Line0", "Line1", "Line2"})
                seen.push_back(s.TextOf(std::string("Canvas/SpecsPanel/") + line));
            return seen;
        };
        const std::vector<std::string> metric = {"Clean air: 480 m³ per hour", "Rooms up to 40 m²",
                                                 "Height 75 cm, weight 6.2 kg"},
                                       imperial = {"Clean air: 283 cubic feet per minute",
                                                   "Rooms up to 430 sq ft", "Height 29.5 in, weight 13.7 lb"};
        EXPECT_EQ(lines(), metric);
        s.Tap("Canvas/Units");
        EXPECT_EQ(lines(), imperial);
        s.Tap("Canvas/Units");
        EXPECT_EQ(lines(), metric);
        s.Tap("Canvas/Units");
        // The info window opens and follows a 100 px drag of its header.
        s.Tap("Canvas/InfoButton");
        s.sim.Step(30);
        Rect header = ScreenRect(*s.On<RectTransform>("Canvas/InfoWindow/Header"));
        Vec2 grab = Centre(header);
        ASSERT_TRUE(
            testing::DragControl(s.sim, "Canvas/InfoWindow/Header", {-100, -40}, 10, Pointer::Touch, false));
        Rect moved = ScreenRect(*s.On<RectTransform>("Canvas/InfoWindow/Header"));
        // The grabbed point of the header is still under the finger.
        EXPECT_NEAR(moved.x, header.x - 100, 2);
        EXPECT_NEAR(moved.y, header.y - 40, 2);
        (void)grab;
        s.sim.TouchUp(0);
        s.sim.Step();
        s.Tap("Canvas/LangBar/Zh");
        s.sim.Step(2);
        EXPECT_EQ(s.TextOf("Canvas/SpecsPanel/Line1"), "适用面积：最大430平方英尺");
        // With the window closed, a tap on the cap jumps the camera to its close-up, a second back.
        s.Tap("Canvas/InfoWindow/Header/Close");
        s.sim.Step(30);
        Camera* cam = Camera::main();
        Vec3 home = cam->object().position();
        SceneObject* capObject = s.At("Product/Purifier/TopCap");
        Vec3 cap = capObject->TransformPoint(capObject->GetComponent<BoxCollider>()->center);
        s.TapWorld(cap);
        EXPECT_LT((cam->object().position() - s.At("Viewpoints/TopCap")->position()).Length(), 1e-4f);
        s.TapWorld(cap);
        EXPECT_LT((cam->object().position() - home).Length(), 1e-4f);
        // Its menu sets the quality and moves to another showroom behind the loading screen.
        s.Tap("Canvas/Menu/Quality0");
        EXPECT_EQ(GameManager::qualityLevel, GameManager::QualityLevel::Low);
        s.Tap("Canvas/Menu/Scene2");
        EXPECT_TRUE(s.At("Canvas/Loading")->activeSelf());
        s.sim.Step(60);
        EXPECT_NE(s.world.FindFirst<Quelt_CamRig>(), nullptr);
        EXPECT_EQ(s.world.FindByPath("Canvas/Menu"), nullptr);
        s.ExpectNoWarnings();
    }
}

// Every other showroom sets the quality and leads back to the interface showroom's scene menu,
// which shows the level chosen.
TEST_P(AtSize, EveryShowroomSetsTheQualityAndLeadsBackToTheMenu) {
    for (const char* scene : {"showroom", "orbit_showroom", "rig_showroom", "modes_showroom"}) {
        SCOPED_TRACE(scene);
        Room s;
        if (!s.Load(scene, GetParam())) GTEST_SKIP() << "built without the model loader";
        EXPECT_TRUE(s.On<Toggle>("Canvas/Quality/Quality2")->isOn);
        s.Tap("Canvas/Quality/Quality1");
        EXPECT_EQ(GameManager::qualityLevel, GameManager::QualityLevel::Medium);
        EXPECT_FALSE(s.On<Toggle>("Canvas/Quality/Quality2")->isOn);
        s.Tap("Canvas/ToMenu", Pointer::Mouse);
        EXPECT_TRUE(s.At("Canvas/Loading")->activeSelf());
        s.sim.Step(60);
        ASSERT_NE(s.world.FindByPath("Canvas/Menu/Scene0"), nullptr);
        EXPECT_TRUE(s.On<Toggle>("Canvas/Menu/Quality1")->isOn);
        s.ExpectNoWarnings();
    }
}

// The scene menu leads to the default showroom too, with its texts and controls, in the language
// that was on.
TEST(ShowroomMenu, LeadsToTheDefaultShowroomWithItsTextsInTheLanguageOn) {
    Room s;
    if (!s.Load("ui_showroom", kSizes[5])) GTEST_SKIP() << "built without the model loader";
    s.Tap("Canvas/LangBar/De");
    s.sim.Step(2);
    s.Tap("Canvas/Menu/Scene0");
    s.sim.Step(60);
    ASSERT_NE(s.world.FindByPath("Canvas/ViewBar/View_Front"), nullptr);
    EXPECT_EQ(s.TextOf("Canvas/Heading"), "Vitrine Air 7 Turm-Luftreiniger");
    EXPECT_EQ(s.TextOf("Canvas/ModeBar/Toggle_Exploded/Label"), "Explosion");
    s.Tap("Canvas/ModeBar/Toggle_XRay");
    EXPECT_TRUE(s.On<Toggle>("Canvas/ModeBar/Toggle_XRay")->isOn);
    s.ExpectNoWarnings();
}

// Each of the rig's positions shows what its caption names, clear of the controls and large enough
// to see; a tap on the position already shown keeps its caption.
TEST_P(AtSize, TheRigsPositionsShowTheirSubjectsAndKeepTheirCaptions) {
    if (!Load("rig_showroom", GetParam())) GTEST_SKIP() << "built without the model loader";
    sim.Step(120);
    EXPECT_EQ(TextOf("Canvas/Quality"), "Quality"); // the row of Low, Medium and High says what it sets
    auto* front = On<PanelGroup>("Canvas/Caption_Front");
    ASSERT_GT(front->alpha, 0.99f);
    Tap("Canvas/Button_Front");
    float least = 1;
    for (int i = 0; i < 150; ++i) {
        sim.Step();
        least = std::min(least, front->alpha);
    }
    EXPECT_GT(least, 0.99f) << "the caption blanked";
    const float tighter = static_cast<float>(std::min(GetParam().width, GetParam().height));
    struct Subject {
        const char* button;
        const char* part;
        float minSize; // of the part on screen, as a fraction of the screen's tighter side
    };
    for (const Subject& s : {Subject{"Canvas/Button_Top", "Product/Purifier/TopCap", 0.3f},
                             Subject{"Canvas/Button_Detail", "Product/Purifier/TopCap/Display", 0.08f}}) {
        Tap(s.button);
        sim.Step(240);
        // The button of the position shown is lit as a switched-on toggle is, the others are not.
        const Color lit = On<Image>("Canvas/LangBar/En")->color;
        for (const char* b :
             {"Canvas/Button_Front", "Canvas/Button_Side", "Canvas/Button_Top", "Canvas/Button_Detail"})
            EXPECT_EQ(On<Image>(b)->color == lit, std::string(b) == s.button) << b;
        SceneObject* part = At(s.part);
        ASSERT_NE(part, nullptr);
        vt::Bounds b = part->GetComponent<MeshRenderer>()->WorldBounds();
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int k = 0; k < 8; ++k) {
            Vec3 p = Camera::main()->WorldToScreenPoint(
                {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z});
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        EXPECT_GT(std::max(x1 - x0, y1 - y0), s.minSize * tighter) << s.part << " is too small";
        Vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        EXPECT_TRUE(testing::OnScreen(world, {centre.x, centre.y, 0, 0})) << s.part;
        SceneObject* over = testing::TopmostAt(world, centre);
        EXPECT_EQ(over, nullptr) << s.part << " is behind " << PathOf(*over);
    }
}

// A selling point left open while the language changes is measured again: its panel hugs the new
// text as it hugged the first, neither cutting the longer German nor leaving an empty line under
// the shorter Chinese.
TEST_P(AtSize, AnOpenSellingPointFitsItsTextInEveryLanguage) {
    if (!Load("ui_showroom", GetParam())) GTEST_SKIP() << "built without the model loader";
    Tap("Canvas/UspList/Usp1/Header");
    sim.Step(60);
    Text* body = On<Text>("Canvas/UspList/Usp1/Content/Body");
    auto slack = [&] {
        Rect panel = ScreenRect(*On<RectTransform>("Canvas/UspList/Usp1"));
        return panel.height - body->preferredHeight() * body->object().lossyScale().y;
    };
    const float english = slack();
    for (const char* lang : {"De", "Zh", "En"}) {
        Tap(std::string("Canvas/LangBar/") + lang);
        sim.Step(60);
        EXPECT_NEAR(slack(), english, 1.0f) << lang << ": \"" << body->text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Showrooms, AtSize, ::testing::ValuesIn(kSizes), SizeName);

} // namespace
} // namespace vt
