/*
 * Comparison helpers for the vector, matrix and rotation tests, which print both operands when a
 * check fails.
 */
#pragma once
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

#include <gtest/gtest.h>

namespace vt::testing {

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    // Written as "within eps" so that a NaN component fails the comparison instead of slipping
    // through.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation: q and -q are equal.
inline ::testing::AssertionResult SameRotation(Quat a, Quat b, float eps = 1e-4f) {
    // The dot of unit quaternions is the cosine of half the angle between them, so the default eps
    // accepts about 1.6 degrees.
    float d = std::fabs(Quat::Dot(a.Normalized(), b.Normalized()));
    if (d >= 1.0f - eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << "), |dot| " << d;
}

inline bool Finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace vt::testing
