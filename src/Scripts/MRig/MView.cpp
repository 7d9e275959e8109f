#include "Scripts/MRig/MView.hpp"

#include <cmath>

namespace vt {

void MView::CalculateRigs(float p) {
    if (manualRigs) return;
    middleRig = {0, targetDistance};
    float h = targetDistance * p;
    // A percent above 1 would take the root of a negative number.
    float r = std::sqrt(std::fmax(0.0f, targetDistance * targetDistance - h * h));
    topRig = {h, r};
    bottomRig = {-h, r};
}

} // namespace vt
