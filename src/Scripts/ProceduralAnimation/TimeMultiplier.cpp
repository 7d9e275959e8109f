/*
 * Keeps the last accepted multiplier and writes it to the world's time scale from OnFrame, so a
 * new value takes effect at the next frame.
 */
#include "Scripts/ProceduralAnimation/TimeMultiplier.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void TimeMultiplier::SetTimeMultiplier(float v) {
    // Catches NaN and both infinities before they can reach the time scale; zero and negative
    // values pass.
    if (!std::isfinite(v)) {
        Log::Warning("TimeMultiplier on '" + object().name + "': time multiplier " + std::to_string(v) +
                     " is not a finite number; keeping " + std::to_string(timeMultiplier) + ".");
        return;
    }
    timeMultiplier = v;
}

void TimeMultiplier::OnFrame() {
    world().time.timeScale = timeMultiplier;
}

} // namespace vt
