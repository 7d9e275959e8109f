#include "Scripts/ProceduralAnimation/SpeedButtonMarker.hpp"

#include <cmath>

#include "engine/scene/world.hpp"

namespace vt {

void SpeedButtonMarker::OnStart() {
    StartLight(std::fabs(world().time.timeScale - speed) < 1e-3f);
}

void SpeedButtonMarker::OnLateFrame() {
    Light(std::fabs(world().time.timeScale - speed) < 1e-3f);
}

} // namespace vt
