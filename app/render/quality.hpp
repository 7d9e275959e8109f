#pragma once
// What the world's quality levels (Low, Medium, High) mean to the renderer.
#include "engine/scene/world.hpp"
#include "renderer.hpp"

#include <algorithm>
#include <vector>

namespace vt::render {

// A level with multisampling is drawn adaptively: single-sampled while moving, with the level's
// samples once still. `maxSamples` is what the device carries (GL_MAX_SAMPLES); a platform whose
// device carries less edits the world's table or passes its limit here.
inline RenderQuality QualityFor(const QualityLevelInfo& level, int maxSamples) {
    RenderQuality q;
    q.stillSamples = level.msaaSamples < 2 ? 1 : std::min(level.msaaSamples, std::max(maxSamples, 1));
    q.adaptive = q.stillSamples > 1;
    q.shadowSize = level.shadowResolution;
    return q;
}

// Fits a world's quality table to what a device carries, so that no level (High above all) asks
// for more samples or a larger shadow map than it can draw. The viewer applies it with its context's
// limits when graphics start; a platform that knows its device is weaker than its limits say (a
// phone's browser) lowers the table further after it.
inline void FitQualityLevels(std::vector<QualityLevelInfo>& levels, int maxSamples, int maxTextureSize) {
    for (auto& l : levels) {
        l.msaaSamples = std::min(l.msaaSamples, std::max(maxSamples, 0));
        l.shadowResolution = std::min(l.shadowResolution, std::max(maxTextureSize, 0));
    }
}

} // namespace vt::render
