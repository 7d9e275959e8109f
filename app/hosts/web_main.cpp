// The browser's platform layer: the page owns the loop. Each animation frame steps and draws the
// one viewer with the measured frame time (clamped), or the page's fixed one.
#include "Scripts/MRig/CameraController.hpp"
#include "app/platform/gl.hpp"
#include "app/render/renderer.hpp"
#include "app/session/options.hpp"
#include "app/session/scene_files.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/compact_menu.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "frame_clock.hpp"
#include "page_controls.hpp"
#include "web_input.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace vt::hosts {

namespace {

struct WebApp {
    app::Viewer viewer;
    WebInput input;
    std::string canvas;
    std::string pendingLanguage;
    FrameClock clock{app::Options{}};
    int width = 0, height = 0;
    bool lost = false;
    int frames = 0;
    int holdAt = -1;        // frames stop at this count (tests step frame by frame); -1: run
    bool looping = false;   // an animation frame is asked for
    double restFromMs = 0;  // when the view came to rest
    long wakeTimer = 0;     // the scene's next timer, while at rest
    uint64_t checkedAt = 0; // the structure version the quit buttons were hidden at
    std::string controls = "all";
    bool watch = false; // editing: the capture key's entries go to the page
};

WebApp* g_app = nullptr;

// Drawable size = the canvas's CSS box x device pixel ratio, followed on every frame.
void FollowCanvasSize(WebApp& a) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(a.canvas.c_str(), &cssW, &cssH);
    double dpr = emscripten_get_device_pixel_ratio();
    int w = std::max(1, int(std::lround(cssW * dpr))), h = std::max(1, int(std::lround(cssH * dpr)));
    if (w != a.width || h != a.height) {
        emscripten_set_canvas_element_size(a.canvas.c_str(), w, h);
        a.width = w;
        a.height = h;
    }
    a.input.SetScale(w, h, cssW, cssH);
    // The screen UI keeps its size in CSS pixels, whatever the density.
    a.viewer.world().pixelRatio = float(dpr);
}

void Notify(const char* event, const std::string& detail);

void ApplyPendingLanguage(WebApp& a) {
    LocalizationSystem& l = LocalizationSystem::Instance();
    if (a.pendingLanguage.empty() || !l.initialized()) return;
    std::string code = std::move(a.pendingLanguage);
    a.pendingLanguage.clear();
    std::string codes;
    for (const Locale& locale : l.availableLocales()) {
        if (locale.code == code) {
            l.SetSelectedLocale(locale);
            return;
        }
        codes += (codes.empty() ? "" : ", ") + locale.code;
    }
    // The presentation goes on in the language it shows; the page hears what it can ask for.
    std::string line =
        "no language '" + Excerpt(code, 160) + "' here; " +
        (codes.empty() ? std::string("this presentation has no texts") : "there are: " + codes);
    Log::Warning(line);
    Notify("warning", line);
}

// Marks on the page's performance timeline: where the time to the first frame goes.
void Mark(const char* name) {
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

// Page notices go to the element that hosts the canvas (progress bar, error line).
void Notify(const char* event, const std::string& detail) {
    EM_ASM(
        {
            if (Module.onViewerEvent) Module.onViewerEvent(UTF8ToString($0), UTF8ToString($1));
        },
        event, detail.c_str());
}

// What a page shows of the screen UI, checked again whenever objects come or go (a scene change
// brings new ones): a page cannot end, so buttons that would quit are not shown, and a shop may
// keep only the view bar or nothing of ours, driving the viewer from its own page.
void FitControlsToPage(WebApp& a) {
    World& world = a.viewer.world();
    if (world.structureVersion() == a.checkedAt) return;
    world.ForEach<Button>([](Button* b) {
        for (const auto& w : b->onClick.wires)
            if (w.operation == "QuitGame") {
                b->object().SetActive(false);
                return;
            }
    });
    if (a.controls != "all") {
        // The shop lays out what it keeps: no menu button gathers the rest.
        world.ForEach<CompactMenu>([](CompactMenu* m) { m->SetEnabled(false); });
        std::vector<SceneObject*> hide;
        world.ForEach<Canvas>([&](Canvas* c) {
            if (a.controls == "none")
                hide.push_back(&c->object());
            else
                for (SceneObject* child : c->object().children())
                    if (child->name != "ViewBar") hide.push_back(child);
        });
        for (SceneObject* o : hide)
            o->SetActive(false);
    }
    a.checkedAt = world.structureVersion();
}

EM_BOOL OnAnimationFrame(double nowMs, void* user);

// Input, a resize, a call of the page or the scene's timer: frames go on after a rest.
void Wake(WebApp& a) {
    if (a.looping) return;
    if (a.wakeTimer) emscripten_clear_timeout(a.wakeTimer);
    a.wakeTimer = 0;
    a.viewer.Resume((emscripten_get_now() - a.restFromMs) / 1000.0);
    a.clock.Pause(); // the rest was not a frame
    a.looping = true;
    emscripten_request_animation_frame_loop(OnAnimationFrame, &a);
}

// A change the page asked for through the API, drawn at once; one this presentation cannot make
// reaches the page too, as its warning line.
template <class Change> bool Asked(Change&& change) {
    std::string warning;
    int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning && warning.empty()) warning = line;
    });
    bool made = change();
    Log::RemoveSink(sink);
    if (!made && !warning.empty()) Notify("warning", warning);
    Wake(*g_app);
    return made;
}

void OnWakeTimer(void* user) {
    if (user != g_app) return; // shut down meanwhile
    g_app->wakeTimer = 0;
    Wake(*g_app);
}

EM_BOOL OnAnimationFrame(double nowMs, void* user) {
    if (user != g_app) return EM_FALSE; // this viewer was shut down
    WebApp& a = *static_cast<WebApp*>(user);
    if (a.lost) return EM_TRUE;
    // A hidden page is not stepped; on return, time resumes where it stopped.
    if (EM_ASM_INT({ return document.hidden ? 1 : 0; })) {
        a.clock.Pause();
        return EM_TRUE;
    }
    if (a.holdAt >= 0 && a.frames >= a.holdAt) return EM_TRUE;
    float dt = a.clock.Next(nowMs / 1000.0);
    FollowCanvasSize(a);
    bool first = a.frames == 0;
    if (first) Mark("vitrine:frame");
    // The frame a test holds at is read back as a picture: full quality, as native screenshots.
    if (a.holdAt >= 0 && a.frames + 1 == a.holdAt) a.viewer.renderer().RequestFullQuality();
    a.viewer.Frame(dt, a.width, a.height);
    // A shopper's C key leaves the clipboard alone: captures are for the one editing the product.
    if (std::string entry = a.viewer.TakeCapturedView(); !entry.empty() && a.watch) Notify("captured", entry);
    if (first) Mark("vitrine:stepped and drawn");
    a.viewer.Present(a.width, a.height);
    if (first) {
        glFinish(); // reported once it is drawn, not once it is queued
        Mark("vitrine:presented");
    }
    ApplyPendingLanguage(a);
    FitControlsToPage(a);
    if (++a.frames == 1) Notify("loaded", "");
    if (a.viewer.quitRequested()) {
        // The last frame stays; the page hears of it.
        a.viewer.Stop();
        a.looping = false;
        g_app = nullptr;
        Notify("quit", "");
        return EM_FALSE;
    }
    // At rest (tests stepping to a frame never rest): the last frame stays until something wakes.
    if (double rest = a.holdAt < 0 ? a.viewer.RestSeconds() : -1; rest >= 0) {
        a.looping = false;
        a.restFromMs = emscripten_get_now();
        if (std::isfinite(rest)) a.wakeTimer = emscripten_set_timeout(OnWakeTimer, rest * 1000.0, &a);
        return EM_FALSE;
    }
    return EM_TRUE;
}

// Handled, so that the browser may restore the context; until then nothing is stepped.
EM_BOOL OnContextLost(int, const void*, void* user) {
    WebApp& a = *static_cast<WebApp*>(user);
    a.lost = true;
    a.clock.Pause();
    Log::Warning("the WebGL context was lost; the presentation goes on when the browser restores it");
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void* user) {
    WebApp& a = *static_cast<WebApp*>(user);
    if (!a.lost) return EM_TRUE;
    // The lost context's objects are gone: their names are dropped (names are never reused), so
    // deleting them does nothing; extensions are enabled again on the new context.
    EM_ASM({
        for (const t of[GL.buffers, GL.programs, GL.framebuffers, GL.renderbuffers, GL.textures, GL.shaders,
                        GL.vaos, GL.samplers, GL.queries, GL.syncs, GL.transformFeedbacks])
            if (t) t.fill(null);
        GL.unpackAlignment = 4;
        GL.currentContext.initExtensionsDone = false;
        GL.initExtensions(GL.currentContext);
    });
    if (a.viewer.RestoreGraphics() != app::kExitOk) {
        const char* line = "the WebGL context was lost; reload the page to show the presentation again";
        Log::Error(line);
        Notify("error", line);
        return EM_TRUE;
    }
    a.lost = false;
    Wake(a);
    return EM_TRUE;
}

} // namespace

} // namespace vt::hosts

extern "C" {

// The element's API.
EMSCRIPTEN_KEEPALIVE void vitrine_set_language(const char* code) {
    if (!vt::hosts::g_app || !code) return;
    vt::hosts::g_app->pendingLanguage = code;
    vt::hosts::ApplyPendingLanguage(*vt::hosts::g_app);
    vt::hosts::Wake(*vt::hosts::g_app);
}

// Turns on the scene's view mode `name`, as a tap on its toggle would.
EMSCRIPTEN_KEEPALIVE int vitrine_set_mode(const char* name) {
    if (!vt::hosts::g_app || !name) return 0;
    return vt::hosts::Asked([&] { return vt::hosts::SetMode(vt::hosts::g_app->viewer.world(), name); }) ? 1
                                                                                                        : 0;
}

// Shows the product's material variant `name`, as a tap on its toggle would.
EMSCRIPTEN_KEEPALIVE int vitrine_set_variant(const char* name) {
    if (!vt::hosts::g_app || !name) return 0;
    return vt::hosts::Asked([&] { return vt::hosts::SetVariant(vt::hosts::g_app->viewer.world(), name); })
               ? 1
               : 0;
}

// With --watch, the page has rewritten the file at `path` from its server: reloaded next frame.
EMSCRIPTEN_KEEPALIVE void vitrine_content_changed(const char* path) {
    if (!vt::hosts::g_app || !path) return;
    vt::hosts::g_app->viewer.ContentChanged(path);
    vt::hosts::Wake(*vt::hosts::g_app);
}

// Runs until `frames` frames have been drawn, then holds (-1: runs on).
EMSCRIPTEN_KEEPALIVE void vitrine_hold_at(int frames) {
    if (!vt::hosts::g_app) return;
    vt::hosts::g_app->holdAt = frames;
    vt::hosts::Wake(*vt::hosts::g_app);
}

// Something the page saw (a resize) may change what is drawn.
EMSCRIPTEN_KEEPALIVE void vitrine_wake() {
    if (vt::hosts::g_app) vt::hosts::Wake(*vt::hosts::g_app);
}

// Ends this viewer for good: its loop, timers and listeners; the page then drops the context and
// the module, and their memory with them.
EMSCRIPTEN_KEEPALIVE void vitrine_shutdown() {
    vt::hosts::WebApp* a = vt::hosts::g_app;
    if (!a) return;
    vt::hosts::g_app = nullptr; // the frame loop and timers see this and end
    if (a->wakeTimer) emscripten_clear_timeout(a->wakeTimer);
    emscripten_html5_remove_all_event_listeners();
    a->viewer.Stop();
}

// Whether an animation frame is asked for: false at rest.
EMSCRIPTEN_KEEPALIVE int vitrine_drawing() {
    return vt::hosts::g_app && vt::hosts::g_app->looping ? 1 : 0;
}

// Where the UI element at `path` is laid out, in CSS pixels from the canvas's top left:
// "x y width height", or "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* vitrine_control_rect(const char* path) {
    static char out[96];
    out[0] = 0;
    vt::hosts::WebApp* a = vt::hosts::g_app;
    vt::SceneObject* o = a && path ? a->viewer.world().FindByPath(path) : nullptr;
    // A control that is not shown is not laid out.
    vt::RectTransform* rt = o && o->activeInHierarchy() ? o->GetComponent<vt::RectTransform>() : nullptr;
    if (!rt) return out;
    vt::Vec3 c[4];
    rt->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const vt::Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    double k = 1.0 / emscripten_get_device_pixel_ratio();
    std::snprintf(out, sizeof out, "%.2f %.2f %.2f %.2f", x0 * k, (a->height - y1) * k, (x1 - x0) * k,
                  (y1 - y0) * k);
    return out;
}

// What the text at the UI path `path` reads as drawn (its language applied), or "" when there is
// no text shown there: tests read what a tap brought up.
EMSCRIPTEN_KEEPALIVE const char* vitrine_control_text(const char* path) {
    static std::string out;
    out.clear();
    vt::hosts::WebApp* a = vt::hosts::g_app;
    vt::SceneObject* o = a && path ? a->viewer.world().FindByPath(path) : nullptr;
    if (vt::Text* t = o && o->activeInHierarchy() ? o->GetComponent<vt::Text>() : nullptr) out = t->text;
    return out.c_str();
}

// What the bar over the picture reads while a watched file fails to reload ("" when none is shown).
EMSCRIPTEN_KEEPALIVE const char* vitrine_watch_error() {
    return vt::hosts::g_app ? vt::hosts::g_app->viewer.WatchError().c_str() : "";
}

// The files the scene at `path` needs from its folder, one a line, relative to it: the page
// fetches them before the run, and asks again for what those name in turn.
EMSCRIPTEN_KEEPALIVE const char* vitrine_scene_files(const char* path) {
    static std::string out;
    out.clear();
    if (path)
        for (const std::string& f : vt::app::SceneFiles(path))
            out += f + "\n";
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int vitrine_frames() {
    return vt::hosts::g_app ? vt::hosts::g_app->frames : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vitrine_language() {
    const vt::Locale* l = vt::LocalizationSystem::Instance().selectedLocale();
    return l ? l->code.c_str() : "";
}
}

int main(int argc, char** argv) {
    using namespace vt;
    using namespace vt::hosts;
    Mark("vitrine:main");
    auto* a = new WebApp; // lives as long as the page
    g_app = a;
    app::Options o;
    std::string error;
    // With the page's own parameters: the canvas, the first language, a frame count to hold at.
    if (!app::ParseOptions(argc, argv, o, error, app::OptionSet::Page)) {
        std::fprintf(stderr, "[error] %s\n", error.c_str());
        Notify("error", error);
        return app::kExitUsage;
    }
    o.editPanel = false;
    a->watch = o.watch;
    a->canvas = o.canvas;
    a->pendingLanguage = o.language;
    a->holdAt = o.holdAt;
    a->controls = o.controls;
    a->clock = FrameClock(o);
    FollowCanvasSize(*a);
    o.width = a->width;
    o.height = a->height;

    // The context and the shaders first: the browser compiles them in its GPU process while the
    // content loads here.
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;            // the renderer has its own multisampled target
    attrs.preserveDrawingBuffer = EM_TRUE; // pages and tests read what is shown
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(a->canvas.c_str(), &attrs);
    if (gl <= 0) {
        Log::Error("this browser cannot draw the presentation: WebGL 2 is not available");
        Notify("error", "");
        return app::kExitRenderFailed;
    }
    emscripten_webgl_make_context_current(gl);
    Mark("vitrine:context");
    // Texts that say how to use the presentation choose their words by it as they load.
    a->viewer.input().SetMousePresent(
        EM_ASM_INT({ return matchMedia('(any-hover: hover)').matches ? 1 : 0; }));
    int code = a->viewer.StartGraphics("Web");
    Mark("vitrine:graphics");
    if (code == app::kExitOk) code = a->viewer.Load(o);
    Mark("vitrine:loaded");
    // Turning by itself after a while without input, as the scene asks, unless the page says not.
    if (code == app::kExitOk && !o.autoRotate)
        a->viewer.world().ForEach<CameraController>(
            [](CameraController* c) { c->autoRotateDelay = std::numeric_limits<float>::infinity(); });
    if (code == app::kExitOk) code = a->viewer.Start("Web");
    if (code != app::kExitOk) {
        Notify("error", "");
        return code;
    }
    a->input.Install(
        a->canvas, a->viewer.input(),
        [] {
            if (g_app) Wake(*g_app);
        },
        o.wholePage);
    emscripten_set_webglcontextlost_callback(a->canvas.c_str(), a, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(a->canvas.c_str(), a, EM_TRUE, OnContextRestored);
    a->looping = true;
    emscripten_request_animation_frame_loop(OnAnimationFrame, a);
    Mark("vitrine:started");
    return app::kExitOk;
}
