/*
 * Stores the requested level on the component, and hands it to the world only within 0..2.
 */
#include "QualitySettings.hpp"

#include "engine/scene/world.hpp"

namespace vt {

void GameQualitySettings::SetLevel(QualityLevel level) {
    qualityLevel = level;
    int i = static_cast<int>(level);
    if (i >= 0 && i <= 2) world().SetQualityLevel(i, true);
}

} // namespace vt
