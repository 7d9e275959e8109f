#include "overlay.hpp"

#include "app/platform/gl.hpp"
#include "engine/text/text.hpp"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <filesystem>

namespace vt::app {

Overlay::Overlay() {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Texts are drawn by the text painter with the engine's UI font; ImGui's own font is left
    // only for the numbers on sliders.
    std::error_code ec;
    const char* latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (std::filesystem::exists(latin, ec))
        io.Fonts->AddFontFromFileTTF(latin, 16.0f);
    else
        io.Fonts->AddFontDefault();
    ImGui::StyleColorsDark();
    // Nothing else touches the font atlas until Init; the UI font is a thread-safe lazy static.
    auto load = [atlas = io.Fonts] {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        atlas->GetTexDataAsRGBA32(&px, &w, &h); // builds the atlas in the form the GL backend takes
        text::UiFont();
    };
#ifdef __EMSCRIPTEN__
    load(); // no threads on the web
#else
    fonts_ = std::thread(load);
#endif
}

Overlay::~Overlay() {
    JoinFonts();
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

void Overlay::JoinFonts() {
    if (fonts_.joinable()) fonts_.join();
}

bool Overlay::Init(std::string& error) {
    JoinFonts();
    ImGui::SetCurrentContext(context_);
    if (!ImGui_ImplOpenGL3_Init(platform::kSrgbSwitch ? "#version 330 core" : "#version 300 es")) {
        error = "the ImGui OpenGL backend did not start";
        return false;
    }
    glReady_ = true;
    return true;
}

void Overlay::ContextLost() {
    ImGui::SetCurrentContext(context_);
    if (glReady_) ImGui_ImplOpenGL3_Shutdown();
    glReady_ = false;
    text_.ContextLost();
}

void Overlay::Begin(float width, float height, const OverlayPointer& pointer) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f; // fixed: frames must not depend on the wall clock
    io.MousePos = ImVec2(pointer.position.x, pointer.position.y);
    for (int i = 0; i < 3; ++i)
        io.MouseDown[i] = pointer.down[i];
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

ImDrawList* Overlay::Background() {
    return ImGui::GetBackgroundDrawList();
}

namespace {

// A hash of every vertex, clip rectangle, texture and index count of the frame's draw lists.
uint64_t DrawDataKey(const ImDrawData& d) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int i = 0; i < d.CmdListsCount; ++i) {
        const ImDrawList& l = *d.CmdLists[i];
        mix(l.VtxBuffer.Data, size_t(l.VtxBuffer.Size) * sizeof(ImDrawVert));
        for (const ImDrawCmd& c : l.CmdBuffer) {
            mix(&c.ClipRect, sizeof c.ClipRect);
            mix(&c.TextureId, sizeof c.TextureId);
            mix(&c.ElemCount, sizeof c.ElemCount);
        }
    }
    return h | 1;
}

} // namespace

void Overlay::Finish(unsigned framebuffer, int width, int height) {
    ImGui::Render();
    drawnKey_ = DrawDataKey(*ImGui::GetDrawData());
    // ImGui's colours are already display colours: write them without sRGB conversion.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    platform::SetFramebufferSrgb(false);
    text_.Upload();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    platform::SetFramebufferSrgb(true);
}

} // namespace vt::app
