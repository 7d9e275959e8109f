/*
 * Implements the Vec3 operations that need a square root or a guarded division, returning early
 * where a length is too small to divide by.
 */
#include "vec.hpp"

#include "scalar.hpp"

namespace vt {

float Vec3::Angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (!(denom >= 1e-15f)) return 0.0f;
    // Rounding can push the cosine of parallel vectors past 1, where acos gives NaN.
    return std::acos(Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    if (!(maxLength > 0.0f)) return {};
    float sq = v.SqrLength();
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = d.Length();
    // The second test prevents 0 / 0 when maxDelta is negative.
    if (len <= maxDelta || !(len > 0.0f)) return target;
    return current + d * (maxDelta / len);
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
    float sq = onNormal.SqrLength();
    if (!(sq > 1e-12f)) return {};
    return onNormal * (Dot(v, onNormal) / sq);
}

} // namespace vt
