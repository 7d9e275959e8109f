/*
 * Builds keyframe curves and evaluates them by cubic Hermite interpolation between neighbouring
 * keys. All keys added here pass through AddKey, which keeps times finite, sorted and distinct.
 * Evaluate depends on that order for its binary search and for a nonzero span.
 */
#include "curve.hpp"

#include <algorithm>
#include <cmath>

namespace vt {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    keys_.reserve(keys.size());
    // Input may be unsorted. Of several keys at one time the last wins, and non-finite times are
    // dropped, so the curve can have fewer keys than the input.
    for (const Keyframe& k : keys)
        AddKey(k);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float dt = t1 - t0;
    // From (0, 0) to (2, 6) the slope is 3. With equal times the slope is 0 and the second key
    // replaces the first, leaving a constant v1.
    float slope = dt != 0.0f ? (v1 - v0) / dt : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe k) {
    if (!std::isfinite(k.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                               [](const Keyframe& a, float t) { return a.time < t; });
    if (it != keys_.end() && it->time == k.time)
        *it = k;
    else
        it = keys_.insert(it, k);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(std::size_t index) {
    if (index < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // NaN time falls into the first branch.
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The first key later than t. The two returns above ensure it exists and has a key before it.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float tt, const Keyframe& k) { return tt < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    float span = k1.time - k0.time;
    float m0 = k0.outTangent, m1 = k1.inTangent;
    // Either tangent being non-finite holds the left value across the whole segment; the jump
    // comes exactly at the right key's time.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value; // stepped
    float s = (t - k0.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, so they are scaled by the span. For
    // the default curve at t = 0.25 only h01 contributes: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    return h00 * k0.value + h10 * span * m0 + h01 * k1.value + h11 * span * m1;
}

} // namespace vt
