// Scene files with every component registered: parsed, built into a world, run for two frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "components.hpp"
#include "engine/content/content.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (vt::RegisterAllComponents(), true);
    (void)registered;
    nlohmann::json doc;
    std::string error;
    if (!vt::ParseContentJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error))
        return 0;
    vt::World world;
    if (vt::LoadSceneJson(world, doc, "fuzz/scene.json", true)) {
        world.Step(1.0f / 60.0f);
        world.Step(1.0f / 60.0f);
    }
    return 0;
}
