/*
 * Provides the scalar maths for wrapping angles, stepping values toward targets, gradient noise
 * and colour conversion. Angle functions reduce a difference to its shortest form through Repeat
 * and then reuse the plain linear versions, so their results may lie outside 0 to 360. The damping
 * functions keep their state in the caller's velocity, which must be passed back on the next step.
 * Range tests are often written negated so that NaN takes the early exit.
 */
#include "scalar.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vt {

float InverseLerp(float a, float b, float v) {
    float d = b - a;
    // Equal ends and NaN both stop here, before the division. Reversed ends work: InverseLerp(10,
    // 0, 2.5) is -7.5 / -10 = 0.75.
    if (!(std::fabs(d) > 0.0f)) return 0.0f;
    return Clamp01((v - a) / d);
}

float Repeat(float t, float length) {
    if (!(length != 0.0f) || !std::isfinite(length) || !std::isfinite(t)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on `length` for tiny negative t.
    if (length > 0.0f) return r >= length ? 0.0f : Clamp(r, 0.0f, length);
    // A negative length mirrors the range to (length, 0]: Repeat(5, -3) is 5 - 6 = -1.
    return r <= length ? 0.0f : Clamp(r, length, 0.0f);
}

float PingPong(float t, float length) {
    // One full there-and-back period is twice the length. For t = 5 and length 3, r = 5 and the
    // result is 3 - 2 = 1.
    float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20. From 10 to 350 it wraps to 340, which
    // becomes -20. Exactly 180 stays positive.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    // A negative maxDelta fails the test above and moves away from the target.
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    // Within reach the caller's own target value comes back. Short of it the result is unwrapped:
    // from 350 toward 10 by 15 gives 365.
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}

bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    // The absolute floor is about 9.5e-7 and rules until the larger magnitude nears 1; at 1000 the
    // tolerance is 0.001. NaN compares as different.
    return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

namespace {

// Returns false when the step must not run; fills `out` with the value to return then.
bool SmoothDampGuard(float current, float target, float& velocity, float dt, float& out) {
    // Runs before the early returns, so a NaN velocity is repaired even when the step is held.
    if (std::isnan(velocity)) velocity = 0.0f;
    if (!(dt > 0.0f) || !std::isfinite(target)) {
        out = current;
        return false;
    }
    if (!std::isfinite(current)) {
        velocity = 0.0f;
        out = target;
        return false;
    }
    return true;
}

inline bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct DampCoeffs {
    float omega, k;
};

DampCoeffs Coeffs(float smoothTime, float dt) {
    float t = smoothTime > 0.0001f ? smoothTime : 0.0001f; // also catches NaN
    float omega = 2.0f / t;
    float x = omega * dt;
    // The polynomial approximates e^x, so k stands in for e^-x and does not exceed 1 however long
    // the step. With smoothTime 0.5 and dt 0.25, omega = 4, x = 1 and k = 1 / 2.715 = 0.368.
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    float held;
    if (!SmoothDampGuard(current, target, velocity, dt, held)) return held;
    auto [omega, k] = Coeffs(smoothTime, dt);
    float d = current - target;
    // From 0 toward 10 at rest with those values: d = -10, tmp = -10, v = 40 * 0.368 = 14.7 and
    // result = 10 - 20 * 0.368 = 2.63.
    float tmp = (velocity + omega * d) * dt;
    float v = (velocity - omega * tmp) * k;
    float result = target + (d + tmp) * k;
    // True when a rising value ends above the target, or a falling one ends at or below it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        v = 0.0f;
    }
    // An infinite velocity passes the guard and is caught here, as is overflow in the step.
    if (!std::isfinite(result) || !std::isfinite(v)) {
        velocity = 0.0f;
        return target;
    }
    velocity = v;
    return result;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // One bad component resets the whole vector, and infinity counts as bad here, not just NaN.
    if (!Finite(velocity)) velocity = {};
    if (!(dt > 0.0f) || !Finite(target)) return current;
    if (!Finite(current)) {
        velocity = {};
        return target;
    }
    auto [omega, k] = Coeffs(smoothTime, dt);
    Vec3 d = current - target;
    Vec3 tmp = (velocity + d * omega) * dt;
    Vec3 v = (velocity - tmp * omega) * k;
    Vec3 result = target + (d + tmp) * k;
    // Positive once the result has crossed the plane through the target that faces the start.
    if (Vec3::Dot(target - current, result - target) > 0.0f) {
        result = target;
        v = {};
    }
    if (!Finite(result) || !Finite(v)) {
        velocity = {};
        return target;
    }
    velocity = v;
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // DeltaAngle turns non-finite input into 0, which would hide it from the checks in SmoothDamp.
    if (!std::isfinite(current) || !std::isfinite(target))
        return SmoothDamp(current, target, velocity, smoothTime, dt);
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}

namespace {

// Fixed permutation of the improved noise reference; indices wrap with & 255.
constexpr uint8_t kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int Perm(int i) {
    // The mask lets callers pass sums of a table value and a cell index, which reach 511.
    return kPerm[i & 255];
}

inline double Fade(double t) {
    // Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Dot product of the offset with one of eight directions, chosen by the low three bits of the
// hash.
inline double Grad(int hash, double x, double y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

// Lattice cell index wrapped to the table size, safe for any finite magnitude.
inline int Cell(double f) {
    // Reduces before the cast, since converting an out-of-range double to int is undefined. Cell
    // -1 becomes 255.
    return static_cast<int>(f - 256.0 * std::floor(f / 256.0)) & 255;
}

} // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    double fx = std::floor(static_cast<double>(x)), fy = std::floor(static_cast<double>(y));
    double rx = x - fx, ry = y - fy;
    int xi = Cell(fx), yi = Cell(fy);
    double u = Fade(rx), v = Fade(ry);
    // Hashes depend only on corner coordinates, so cells sharing a corner get the same gradient
    // there.
    int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
    int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
    double x0 = Grad(aa, rx, ry) + u * (Grad(ba, rx - 1.0, ry) - Grad(aa, rx, ry));
    double x1 = Grad(ab, rx, ry - 1.0) + u * (Grad(bb, rx - 1.0, ry - 1.0) - Grad(ab, rx, ry - 1.0));
    double n = x0 + v * (x1 - x0);
    // At a lattice point the offset and both fades are 0, so n = 0 maps to 0.5.
    return Clamp01(static_cast<float>((n + 1.0) * 0.5));
}

Color HSVToRGB(float h, float s, float v) {
    if (!std::isfinite(h)) h = 0.0f;
    h -= std::floor(h);
    float h6 = h * 6.0f;
    int sector = static_cast<int>(h6);
    // f is the position within one of six hue sectors. h = 0.5 with s = v = 1 gives sector 3, f =
    // 0, p = 0, q = 1: cyan.
    float f = h6 - static_cast<float>(sector);
    sector %= 6; // h just below 1 can round up to 6
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0:
        return {v, t, p, 1.0f};
    case 1:
        return {q, v, p, 1.0f};
    case 2:
        return {p, v, t, 1.0f};
    case 3:
        return {p, q, v, 1.0f};
    case 4:
        return {t, p, v, 1.0f};
    default:
        return {v, p, q, 1.0f};
    }
}

void RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = std::fmax(c.r, std::fmax(c.g, c.b));
    float mn = std::fmin(c.r, std::fmin(c.g, c.b));
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue, and stopping here avoids dividing by zero.
    if (!(d > 0.0f)) {
        h = 0.0f;
        return;
    }
    float hh;
    if (mx == c.r)
        hh = (c.g - c.b) / d;
    else if (mx == c.g)
        hh = 2.0f + (c.b - c.r) / d;
    else
        hh = 4.0f + (c.r - c.g) / d;
    // Reds leaning to blue come out negative and wrap: (1, 0, 0.5) gives -0.5 / 6, then 0.917.
    h = Repeat(hh / 6.0f, 1.0f);
}

} // namespace vt
