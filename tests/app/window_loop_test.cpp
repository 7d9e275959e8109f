// The window's frame loop, driven in a window of SDL's offscreen driver with events pushed into
// SDL's queue and a clock the test advances: Escape quits, the title shows the frame rate, and
// frames advance by the measured time, clamped, unless the command line fixes it.
#include "Scripts/MRig/CameraController.hpp"
#include "app/hosts/window_loop.hpp"
#include "app/platform/context.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/scene/world.hpp"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "support/temp_folder.hpp"
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace vt;

namespace {

constexpr int kW = 64, kH = 48;

// The production window refuses drivers that show nothing; tests want exactly one of those.
class OffscreenWindow final : public platform::GlContext {
  public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;

    OffscreenWindow() {
        // The offscreen driver unloads Mesa's software driver at quit; kept loaded, each test's
        // window does not load it again.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("vitrine", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) error = SDL_GetError();
    }
    ~OffscreenWindow() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool IsWindow() const override { return true; }
    // A display of density `density`: the drawable has that many pixels per screen unit.
    int density = 1;
    int Width() const override {
        int w = kW, h = kH;
        SDL_GetWindowSize(window, &w, &h);
        return w * density;
    }
    int Height() const override {
        int w = kW, h = kH;
        SDL_GetWindowSize(window, &w, &h);
        return h * density;
    }
    void Present() override { SDL_GL_SwapWindow(window); }
    SDL_Window* Window() const override { return window; }
};

// What the input layer holds after a frame.
struct Seen {
    double start = 0; // the frame's simulated time when it began
    bool spaceHeld = false, leftHeld = false;
    float mouseX = 0;
};

struct LoopRun {
    int exitCode = -1;
    std::vector<float> dts; // what the world stepped by, per frame
    std::vector<std::string> titles;
    std::vector<Seen> seen;
    int quitAt = -1; // the first frame after which the world had a quit request
};

// Runs the loop for at most `frames` frames; the clock moves by `steps[i]` after frame i (the
// last step repeats), and Escape is pushed after frame `escapeAfter`.
LoopRun RunLoop(int frames, std::vector<double> steps, float fixedDt = -1, int escapeAfter = -1,
                const std::string& inputScript = "") {
    LoopRun run;
    OffscreenWindow win;
    if (!win.context) {
        ADD_FAILURE() << "no offscreen window: " << win.error;
        return run;
    }
    app::Options o;
    o.input = std::string(VT_FIXTURES_DIR) + "/shape.glb";
    o.width = kW;
    o.height = kH;
    o.frames = frames;
    o.inputScript = inputScript;
    if (fixedDt >= 0) {
        o.dt = fixedDt;
        o.dtGiven = true;
    }
    app::Viewer viewer;
    if (viewer.Load(o) != app::kExitOk || viewer.Start("Window") != app::kExitOk) {
        ADD_FAILURE() << "the viewer did not start";
        return run;
    }
    double now = 1000;
    hosts::WindowLoopHooks hooks;
    hooks.seconds = [&] { return now; };
    hooks.framePresented = [&](int frame) {
        run.dts.push_back(viewer.world().time.unscaledDeltaTime);
        run.titles.push_back(SDL_GetWindowTitle(win.window));
        const Input& in = viewer.input();
        const World& world = viewer.world();
        run.seen.push_back({world.time.unscaledTime - world.time.unscaledDeltaTime, in.KeyHeld(Key::Space),
                            in.mouse()->leftHeld, in.mouse()->position.x});
        if (run.quitAt < 0 && viewer.quitRequested()) run.quitAt = frame;
        now += steps[std::min(size_t(frame), steps.size() - 1)];
        if (frame == escapeAfter) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
    };
    run.exitCode = hosts::RunWindowFrames(viewer, win, o, hooks);
    return run;
}

} // namespace

TEST(WindowLoop, EscapeQuitsThroughTheQuitRequest) {
    LoopRun run = RunLoop(20, {0.02}, -1, 1);
    EXPECT_EQ(run.exitCode, app::kExitOk);
    EXPECT_EQ(run.quitAt, 2);
    EXPECT_EQ(run.dts.size(), 3u); // the frame that saw the key is the last
}

TEST(WindowLoop, TheTitleNamesTheFileShownAndTheFrameRate) {
    // 16 fps; the first half second also counts the frame that measured nothing.
    LoopRun run = RunLoop(17, {0.0625});
    ASSERT_EQ(run.titles.size(), 17u);
    EXPECT_EQ(run.titles[0], "shape.glb - vitrine");
    EXPECT_EQ(run.titles[7], "shape.glb - vitrine");
    EXPECT_EQ(run.titles[8], "shape.glb - vitrine - 18 fps");
    EXPECT_EQ(run.titles[16], "shape.glb - vitrine - 16 fps");
}

TEST(WindowLoop, FramesAdvanceByTheMeasuredTimeClampedUnlessFixed) {
    struct Case {
        const char* name;
        float fixedDt;
        std::vector<float> dts;
    };
    const std::vector<double> steps = {0.02, 0.5, 0.03, 0.1};
    for (const Case& c : {Case{"measured", -1, {1.0f / 60, 0.02f, 0.1f, 0.03f, 0.1f}},
                          Case{"--dt", 0.25f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}}}) {
        LoopRun run = RunLoop(5, steps, c.fixedDt);
        ASSERT_EQ(run.dts.size(), c.dts.size()) << c.name;
        for (size_t i = 0; i < c.dts.size(); ++i)
            EXPECT_NEAR(run.dts[i], c.dts[i], 1e-6) << c.name << " frame " << i;
    }
}

// A script's times are simulated seconds: under a measured frame time that varies, a key goes down
// in the frame that begins nearest its time and is held as long as it says, and a drag moves
// evenly over time, not over frames.
TEST(WindowLoop, AnInputScriptFollowsTheSimulatedTime) {
    vt::testing::TempFolder folder;
    std::string script = folder / "script.txt";
    std::ofstream(script) << "at 0.5 key Space for 0.32\nat 1.0 drag 10,10 -> 50,10 over 0.4\n";
    std::vector<double> steps;
    for (int i = 0; i < 40; ++i)
        steps.push_back(std::vector<double>{0.02, 0.09, 0.05, 0.07, 0.03}[size_t(i) % 5]);
    LoopRun run = RunLoop(40, steps, -1, -1, script);
    ASSERT_EQ(run.seen.size(), 40u);
    auto nearest = [&](double t) {
        size_t best = 0;
        for (size_t i = 0; i < run.seen.size(); ++i)
            if (std::abs(run.seen[i].start - t) < std::abs(run.seen[best].start - t)) best = i;
        return best;
    };
    auto first = [&](size_t from, bool Seen::*held, bool value) {
        while (from < run.seen.size() && run.seen[from].*held != value)
            ++from;
        return from;
    };

    size_t down = first(0, &Seen::spaceHeld, true), up = first(down, &Seen::spaceHeld, false);
    EXPECT_EQ(down, nearest(0.5));
    ASSERT_LT(down, run.seen.size());
    EXPECT_EQ(up, nearest(run.seen[down].start + 0.32));

    // The pointer moves to the start in the drag's first frame, the button goes down in the next
    // and the pointer then covers the distance in proportion to the time since.
    size_t press = first(0, &Seen::leftHeld, true), release = first(press, &Seen::leftHeld, false);
    EXPECT_EQ(press, nearest(1.0) + 1);
    ASSERT_LT(release, run.seen.size());
    size_t end = nearest(run.seen[press].start + 0.4);
    EXPECT_EQ(release, end + 1);
    for (size_t i = press; i < release; ++i) {
        double u = i == end ? 1 : (run.seen[i].start - run.seen[press].start) / 0.4;
        EXPECT_NEAR(run.seen[i].mouseX, 10 + 40 * u, 1e-3) << "frame " << i;
    }
}

// The window resized, on a display of density 2: the world's screen follows the drawable, and a
// pointer at the same place in the window lands where the new drawable has it, y up.
TEST(WindowLoop, AResizedHighDensityWindowMapsThePointerToItsDrawable) {
    OffscreenWindow win;
    ASSERT_TRUE(win.context) << win.error;
    win.density = 2;
    app::Options o;
    o.input = std::string(VT_FIXTURES_DIR) + "/shape.glb";
    o.width = kW;
    o.height = kH;
    o.frames = 4;
    o.dt = 0.02f;
    o.dtGiven = true;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    ASSERT_EQ(viewer.Start("Window"), app::kExitOk);
    struct Frame {
        int screenW, screenH;
        Vec2 pointer, touch;
    };
    std::vector<Frame> frames;
    viewer.input().EnableTouchTracking();
    // The finger stays down, moving to the same place each frame.
    auto push = [](Uint32 fingerType) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = 16;
        m.motion.y = 12;
        SDL_PushEvent(&m);
        SDL_Event f{};
        f.type = fingerType;
        f.tfinger.fingerId = 1;
        f.tfinger.x = 0.5f;
        f.tfinger.y = 0.25f;
        SDL_PushEvent(&f);
    };
    push(SDL_FINGERDOWN);
    hosts::WindowLoopHooks hooks;
    hooks.seconds = [] { return 0.0; };
    hooks.framePresented = [&](int frame) {
        const Input& in = viewer.input();
        const std::vector<Touch>& t = in.activeTouches();
        frames.push_back({viewer.world().screenWidth, viewer.world().screenHeight, in.mouse()->position,
                          t.empty() ? Vec2{-1, -1} : t[0].position});
        if (frame == 1) SDL_SetWindowSize(win.window, 100, 40);
        push(SDL_FINGERMOTION);
    };
    EXPECT_EQ(hosts::RunWindowFrames(viewer, win, o, hooks), app::kExitOk);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].screenW, 2 * kW);
    EXPECT_EQ(frames[0].screenH, 2 * kH);
    EXPECT_EQ(frames[0].pointer, (Vec2{32, 2 * kH - 24}));
    EXPECT_EQ(frames[0].touch, (Vec2{float(kW), 1.5f * kH}));
    EXPECT_EQ(frames[2].screenW, 200);
    EXPECT_EQ(frames[2].screenH, 80);
    EXPECT_EQ(frames[2].pointer, (Vec2{32, 80 - 24}));
    EXPECT_EQ(frames[2].touch, (Vec2{100, 60}));
}

// Without a frame count, a view at rest draws nothing: the loop waits for an event or the scene's
// next timer, and the clocks skip the wait. A bare model waits for nothing until input, which
// starts its countdown to turning by itself; the turning then draws on.
TEST(WindowLoop, AtRestItWaitsForAnEventOrTheScenesNextTimer) {
    OffscreenWindow win;
    ASSERT_TRUE(win.context) << win.error;
    app::Options o;
    o.input = std::string(VT_FIXTURES_DIR) + "/shape.glb";
    o.width = kW;
    o.height = kH;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    ASSERT_EQ(viewer.Start("Window"), app::kExitOk);
    const CameraController* turner = viewer.world().FindFirst<CameraController>();
    ASSERT_NE(turner, nullptr);
    const double delay = turner->autoRotateDelay;
    double now = 1000;
    struct Wait {
        int afterFrame;
        double seconds, gameTime;
    };
    std::vector<Wait> waits;
    int frames = 0;
    hosts::WindowLoopHooks hooks;
    hooks.seconds = [&] { return now; };
    hooks.framePresented = [&](int frame) {
        frames = frame + 1;
        now += 0.02;
        if (frame == 400) viewer.RequestQuit(); // turning never rests
    };
    hooks.waitForEvent = [&](double seconds) {
        waits.push_back({frames, seconds, viewer.world().time.time});
        if (waits.size() == 1) {
            // A mouse move ten seconds into the rest.
            now += 10;
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = 10;
            e.motion.y = 10;
            e.motion.xrel = 3;
            SDL_PushEvent(&e);
        } else {
            now += seconds;
        }
    };
    EXPECT_EQ(hosts::RunWindowFrames(viewer, win, o, hooks), app::kExitOk);
    ASSERT_EQ(waits.size(), 2u);
    // Settled within half a second, with nothing to wait for.
    EXPECT_LT(waits[0].gameTime, 0.5);
    EXPECT_TRUE(std::isinf(waits[0].seconds));
    // The move woke it, its frame started the countdown and the view settled again: what is left of
    // the delay is waited for, on a clock that skipped the ten.
    EXPECT_GT(waits[1].afterFrame, waits[0].afterFrame);
    double sinceMove = waits[1].gameTime - waits[0].gameTime - 10;
    EXPECT_GT(sinceMove, 0);
    EXPECT_LT(sinceMove, 0.5);
    EXPECT_NEAR(waits[1].seconds, delay - sinceMove, 0.03);
    EXPECT_EQ(frames, 401);
    EXPECT_GT(viewer.world().time.time, waits[1].gameTime + waits[1].seconds);
}
