#pragma once
// What the world's quality levels (Low, Medium, High) mean to the renderer.
#include "engine/scene/world.hpp"
#include "renderer.hpp"

#include <algorithm>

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

} // namespace vt::render
