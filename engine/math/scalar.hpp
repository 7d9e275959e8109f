#pragma once
#include "vec.hpp"

namespace vt {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// NaN value gives lo, so a bad input cannot escape the range.
constexpr float Clamp(float v, float lo, float hi) {
    return v > lo ? (v < hi ? v : hi) : lo;
}
constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// t wrapped into [0, length); 0 for a zero or non-finite length.
float Repeat(float t, float length);
float PingPong(float t, float length);
// Signed shortest difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles in degrees the short way round; t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Equal within a relative tolerance of 1e-6, or a few float epsilons near zero.
bool Approximately(float a, float b);

// 3t^2 - 2t^3 with t clamped to [0, 1].
constexpr float SmoothStep01(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
// Eases from a to b as t goes from 0 to 1.
constexpr float SmoothStep(float a, float b, float t) {
    return a + (b - a) * SmoothStep01(t);
}

// Critically damped step of `current` toward `target` over `smoothTime` seconds (floored at 1e-4), advancing
// by `dt`; `velocity` is the per-quantity state, start it at 0. No speed limit. Landing past the target
// snaps to it with zero velocity. Bad inputs do not poison state: dt <= 0 or NaN means no time passed
// (current and velocity unchanged); a non-finite target holds current; a non-finite current snaps to
// target; a NaN velocity restarts from 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// Same arithmetic per component; the overshoot test is on the whole vector.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);
// Angle form: damps toward the target's nearest equivalent angle.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

// 2D gradient noise in [0, 1], 0.5 at integer lattice points; smooth and deterministic. Non-finite
// input gives 0.5.
float PerlinNoise(float x, float y);

// Hexcone HSV to RGB with alpha 1. Hue 0..1 is the full circle and wraps outside it; s and v are not
// clamped, so values above 1 give high-dynamic-range colours.
Color HSVToRGB(float h, float s, float v);
// Inverse for colours with components in [0, 1]; hue in [0, 1).
void RGBToHSV(Color c, float& h, float& s, float& v);

} // namespace vt
