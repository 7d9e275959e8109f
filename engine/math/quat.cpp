/*
 * Builds, converts and blends rotations held as quaternions, and composes them with translation,
 * scale and projection in column-major matrices. A rotation enters a matrix by being normalized,
 * expanded to a 3x3 table and copied into the upper-left block. Euler angles are read back from
 * the same table, so the product order in Euler and the entries picked in EulerAngles must change
 * together. Points are columns multiplied from the left, so the right-hand factor of a product
 * acts first. A zero axis or direction to turn, or a singular matrix, yields identity.
 */
#include "quat.hpp"

#include "scalar.hpp"

#include <cmath>

namespace vt {

namespace {

// Rotation matrix entry (row, col) of a unit quaternion.
struct Rot3 {
    float r[3][3];
};

// The formula gives a pure rotation just for a unit q, so callers normalize first. For a 90 degree
// yaw, q = (0, 0.7071, 0, 0.7071): yy = wy = 0.5, so r[0][2] = 1 and r[2][0] = -1, which sends +z
// to +x.
Rot3 ToRot3(Quat q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Columns are the images of x, y and z; expects an orthonormal basis.
Quat FromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = fwd.x, m12 = fwd.y, m22 = fwd.z;
    // The trace equals 4w^2 - 1, so a positive one means w is large enough to divide by; otherwise
    // the largest diagonal entry marks the largest of x, y and z. In each branch s is four times
    // the chosen component and about 2 or more, which keeps the divisions accurate. A half turn
    // about y has diagonal (-1, 1, -1): the third branch gets s = 4 and y = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Angle in [0, 360), guarding against rounding up to exactly 360.
float Wrap360(float deg) {
    // Repeat rounds down, so negative angles wrap upward: -90 becomes 270.
    float r = Repeat(deg, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}

} // namespace

Quat Quat::Normalized() const {
    float sq = x * x + y * y + z * z + w * w;
    // The negated comparison also sends NaN to identity, and the second test catches a sum that
    // overflowed to infinity.
    if (!(sq > 1e-12f) || !std::isfinite(sq)) return Identity();
    float inv = 1.0f / std::sqrt(sq);
    return {x * inv, y * inv, z * inv, w * inv};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    // Vec3::Normalized returns an exact zero vector for a tiny axis, so comparing with 0 is
    // enough.
    if (n.SqrLength() == 0.0f || !std::isfinite(degrees)) return Identity();
    // The components hold the half angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    float half = degrees * Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float pitch, float yaw, float roll) {
    return AngleAxis(yaw, Vec3::Up()) * AngleAxis(pitch, Vec3::Right()) * AngleAxis(roll, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    Rot3 m = ToRot3(Normalized());
    // For this product order the entry is -sin(pitch). Rounding may push it just past 1, where
    // asin gives NaN, hence the clamp. asin covers only -90 to 90, so Euler(100, 0, 0) reads back
    // as the equal rotation (80, 180, 180).
    float sp = Clamp(-m.r[1][2], -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw, roll;
    // Near +-90 pitch yaw and roll share one axis; fold it all into yaw.
    if (std::fabs(sp) > 0.99999f) {
        // At pitch 90 the matrix depends on yaw - roll alone, so yaw 30 with roll 10 reads back as
        // yaw 20, roll 0.
        yaw = std::atan2(-m.r[2][0], m.r[0][0]);
        roll = 0.0f;
    } else {
        // Both arguments carry the factor cos(pitch), which is positive here and so cancels in
        // atan2.
        yaw = std::atan2(m.r[0][2], m.r[2][2]);
        roll = std::atan2(m.r[1][0], m.r[1][1]);
    }
    return {Wrap360(pitch * Rad2Deg), Wrap360(yaw * Rad2Deg), Wrap360(roll * Rad2Deg)};
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrLength() == 0.0f || b.SqrLength() == 0.0f) return Identity();
    float d = Vec3::Dot(a, b);
    // Near a half turn both the cross product and 1 + d below approach zero, leaving no usable
    // axis.
    if (d < -0.999999f) {
        // Opposite: turn half a circle about an axis perpendicular to `from`, preferring world up
        // so a forward flip is a pure yaw.
        Vec3 axis = Vec3::ProjectOnPlane(Vec3::Up(), a);
        // Up itself projects to nothing when `a` is vertical. The limit is a length of 1e-3, well
        // above the 1e-5 at which AngleAxis would see a zero axis.
        if (axis.SqrLength() < 1e-6f) axis = Vec3::ProjectOnPlane(Vec3::Right(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The parts are sin(angle) * axis and 1 + cos(angle), which stand in the ratio of the
    // half-angle sine and cosine, so normalizing finishes the job without trigonometry. From x to
    // y: (0, 0, 1, 1) becomes (0, 0, 0.7071, 0.7071), 90 degrees about z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return Identity();
    Vec3 right = Vec3::Cross(up, f);
    float rl = right.Length();
    // With f of unit length, rl is |up| times the sine of the angle between them, so scaling the
    // limit by |up| makes this a test of angle alone. A zero up also lands here.
    if (!(rl > 1e-5f * (up.Length() > 0.0f ? up.Length() : 1.0f)) || !Finite(right))
        return FromToRotation(Vec3::Forward(), f);
    // Once right is unit length and perpendicular to f, their cross product is a unit up, giving
    // FromBasis the orthonormal basis it needs.
    right = right / rl;
    return FromBasis(right, Vec3::Cross(f, right), f);
}

Quat Quat::Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot is negative picks the shorter arc.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // Unit inputs make the dot a cosine, which acos below depends on.
    a = a.Normalized();
    b = b.Normalized();
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal: the sine below vanishes, and the chord is the arc anyway.
    if (d > 0.9995f) return Nlerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    // d is now between 0 and 0.9995, so s stays above 0.03. At d = 0 and t = 0.5 both weights are
    // sin(45) / sin(90) = 0.7071.
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, and d is the cosine of half the angle: 0.7071
    // gives 2 * 45 = 90 degrees.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // Rounding can lift d above 1, where acos returns NaN.
    if (d >= 1.0f) return 0.0f;
    return 2.0f * std::acos(d) * Rad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) return to.Normalized();
    // Slerp clamps the fraction, so a step larger than the angle stops at `to` and a negative one
    // stays at `from`. 30 of 90 degrees gives t = 1/3.
    return Slerp(from, to, maxDegrees / angle);
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    // r starts as identity; elements 12 to 14 are the top of the fourth column.
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Rotate(Quat q) {
    return TRS({}, q, Vec3::One());
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Rot3 rot = ToRot3(q.Normalized());
    Mat4 r;
    const float sc[3] = {s.x, s.y, s.z};
    // Scaling whole columns is R * S, so scale acts along the object's own axes before it is
    // rotated. The bottom row keeps its identity values.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.at(row, col) = rot.r[row][col] * sc[col];
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ, Vec2 lensShift) {
    // NaN fails the range test and Clamp turns it into the lower bound.
    if (!(fovYDegrees > 1e-3f && fovYDegrees < 179.0f)) fovYDegrees = Clamp(fovYDegrees, 1e-3f, 179.0f);
    if (!(aspect > 1e-6f) || !std::isfinite(aspect)) aspect = 1.0f;
    if (!(nearZ > 1e-7f) || !std::isfinite(nearZ)) nearZ = 1e-7f;
    // Keeps the planes apart so the depth divisions below are not by zero. An infinite far plane
    // is replaced too, by one just beyond nearZ.
    if (!(farZ > nearZ * 1.0001f) || !std::isfinite(farZ)) farZ = nearZ * 1.0001f + 1e-6f;
    if (!std::isfinite(lensShift.x)) lensShift.x = 0.0f;
    if (!std::isfinite(lensShift.y)) lensShift.y = 0.0f;
    float f = 1.0f / std::tan(fovYDegrees * Deg2Rad * 0.5f);
    Mat4 r;
    // Clears the identity diagonal, above all m[15], which must be 0 for clip w to equal view z.
    for (float& v : r.m)
        v = 0.0f;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With w = +z the frustum offset enters with the opposite sign to a -z-forward projection.
    r.at(0, 2) = -2.0f * lensShift.x;
    r.at(1, 2) = -2.0f * lensShift.y;
    // With near 1 and far 3 the two depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = 1.
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::LookAt(Vec3 eye, Quat rotation) {
    // Inverse of a rigid TRS: transposed rotation, rotated negative translation.
    Rot3 rot = ToRot3(rotation.Normalized());
    Mat4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.at(row, col) = rot.r[col][row];
    // Reads the transposed rotation written above, so it must run second. With no rotation and eye
    // (0, 0, -10), the world origin lands at view z = 10.
    for (int row = 0; row < 3; ++row)
        r.at(row, 3) = -(r.at(row, 0) * eye.x + r.at(row, 1) * eye.y + r.at(row, 2) * eye.z);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

void Mat4::Transform(Vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float o[4];
    Transform(p, o);
    // A w of exactly 1, as affine matrices give, skips the division.
    if (std::fabs(o[3]) > 1e-12f && o[3] != 1.0f) return Vec3{o[0], o[1], o[2]} / o[3];
    return {o[0], o[1], o[2]};
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 Mat4::Transpose() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.at(row, col) = at(col, row);
    return r;
}

namespace {

// Cofactor expansion on the flat column-major array (same layout as the classic GLU routine).
bool Invert(const float* m, float* inv, float& det) {
    // Fills inv with the adjugate, not yet divided by the determinant. Inputs are read throughout,
    // so inv must not overlap m.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // First column of m times first row of the adjugate. Scale(2, 3, 4) has inv[0] = 12 and det =
    // 24, so Inverse gets 12 / 24 = 0.5.
    det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The limit is absolute, so a uniform scale below about 1e-10 counts as singular. det is
    // written even when this returns false, which Determinant relies on.
    return std::isfinite(det) && std::fabs(det) > 1e-30f;
}

} // namespace

float Mat4::Determinant() const {
    float inv[16], det;
    Invert(m, inv, det);
    return det;
}

Mat4 Mat4::Inverse() const {
    Mat4 r;
    float det;
    if (!Invert(m, r.m, det)) return Identity();
    float s = 1.0f / det;
    for (float& v : r.m)
        v *= s;
    // A tiny determinant makes s huge, so the products can still overflow after Invert succeeded.
    for (float v : r.m)
        if (!std::isfinite(v)) return Identity();
    return r;
}

bool Mat4::operator==(const Mat4& o) const {
    // Exact comparison: a matrix holding NaN is not equal even to itself.
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

} // namespace vt
