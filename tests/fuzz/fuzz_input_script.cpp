// Input scripts: parsed, then replayed frame by frame into the input layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/session/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::app::InputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), error)) return 0;
    vt::Input input;
    // The frames around each command's events, not every frame up to the last.
    int last = std::min(script.LastFrame(1.0f / 60.0f), 2000);
    for (int frame = 0; frame <= last; ++frame) {
        input.BeginFrame();
        script.Feed(1.0f / 60.0f, 640, 480, input);
    }
    return 0;
}
