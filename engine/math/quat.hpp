#pragma once
#include "vec.hpp"

namespace vt {

// Rotation in the engine's frame: y up, left-handed, forward +z.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Applies roll (z), then pitch (x), then yaw (y); degrees. Positive pitch tilts forward down.
    static Quat Euler(float pitch, float yaw, float roll);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    // Zero or non-finite forward gives identity; forward parallel to up turns (0, 0, 1) onto forward by
    // the shortest arc instead, which matches Euler(+-90, 0, 0) for straight down/up with world up.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // Shortest-arc rotation taking direction `from` onto `to`; identity for zero vectors.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // Rotates `from` toward `to` by at most `maxDegrees`, never past it.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    // Both interpolate along the shorter way round; t is clamped to [0, 1].
    static Quat Nlerp(Quat a, Quat b, float t);
    static Quat Slerp(Quat a, Quat b, float t);
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees of the rotation taking a onto b, in [0, 180].
    static float Angle(Quat a, Quat b);

    // Euler angles (pitch, yaw, roll) in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    // Identity for a zero or non-finite quaternion.
    Quat Normalized() const;
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
};

// Column-major 4x4 matrix.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    // Left-handed perspective that maps view z in [near, far] to clip depth [-1, 1]; lens shift in
    // fractions of the view size moves the frustum without turning the camera. Shift x = 1 moves the
    // frustum one full view width toward +x, so a point on the view axis lands at NDC x = -2 (content
    // slides the other way, as with a physical shift lens). Degenerate fov/aspect/planes fall back to
    // sane values instead of producing inf/NaN.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ, Vec2 lensShift = {});
    // World-to-view matrix of a camera at `eye` with `rotation`: the inverse of TRS(eye, rotation, 1).
    static Mat4 LookAt(Vec3 eye, Quat rotation);
    static Mat4 Translate(Vec3 t);
    static Mat4 Rotate(Quat r);
    static Mat4 Scale(Vec3 s);
    Mat4 operator*(const Mat4& o) const;
    // Applies the full matrix and divides by w (skipped when w is ~0).
    Vec3 MultiplyPoint(Vec3 p) const;
    // Affine transform without the projective divide; cheaper for TRS matrices.
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    // Upper 3x3 only: no translation.
    Vec3 MultiplyVector(Vec3 v) const;
    Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }
    Vec3 GetColumn3(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2]}; }
    Mat4 Transpose() const;
    // x, y, z, w after multiplying (p, 1).
    void Transform(Vec3 p, float out[4]) const;
    // Identity when the matrix is singular or non-finite.
    Mat4 Inverse() const;
    float Determinant() const;
    bool operator==(const Mat4& o) const;
};

} // namespace vt
