#include "engine/ui/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

float CanvasScaler::ScaleFor(int width, int height, float pixelRatio) const {
    Vec2 ref = referenceResolution;
    bool usable = std::isfinite(ref.x) && std::isfinite(ref.y) && ref.x > 0 && ref.y > 0 &&
                  std::isfinite(match) && std::isfinite(minScale);
    if (!usable) {
        if (!warned_)
            Log::Warning(
                "CanvasScaler '" + object().name +
                "': the reference resolution must be two positive numbers, match and minScale numbers; "
                "not scaling.");
        warned_ = true;
        return 1;
    }
    if (width <= 0 || height <= 0) return 1;
    float ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1;
    // Blended in log space: a screen twice as wide and half as high keeps the scale at match 0.5.
    float m = std::clamp(match, 0.0f, 1.0f);
    float byWidth = std::log2(static_cast<float>(width) / ratio / ref.x);
    float byHeight = std::log2(static_cast<float>(height) / ratio / ref.y);
    return ratio * std::max(std::exp2(byWidth + (byHeight - byWidth) * m), minScale);
}

void CanvasScaler::OnCreate() {
    // Added after the canvas: take effect at once, not at the next late pass.
    if (auto* c = GetComponent<Canvas>()) c->UpdateScreen();
}

} // namespace vt
