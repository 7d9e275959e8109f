#pragma once
#include <span>
#include <vector>

#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace vt {

// Gizmo pass drawing. Components call the Gizmo functions inside OnGizmos; World::RunGizmoPass clears
// the previous pass's record and resets the colour and matrix before it calls them.
//
// Recording format (for tests and the viewer): one GizmoCommand per drawing call, in call order. Each
// command carries the colour and the transformation matrix current at the call; its geometry is in the
// matrix's local space (world = matrix * local). Shapes:
// - Line: from `a` to `b`.
// - WireSphere / SolidSphere: centre `a`, `radius`.
// - Box (filled) / WireBox: centre `a`, full edge lengths `b`; a zero edge makes a flat box.
// - Frustum: apex at `a`, looking along local +z; vertical field of view `fov` degrees, near and far
//   distances `nearDistance` and `farDistance`, width-to-height `aspect`.
// The record stays valid until the next pass begins.
enum class GizmoShape { Line, WireSphere, SolidSphere, Box, WireBox, Frustum };

struct GizmoCommand {
    GizmoShape shape = GizmoShape::Line;
    Color color = Color::White();
    Mat4 matrix;
    Vec3 a, b;
    float radius = 0;
    float fov = 0, nearDistance = 0, farDistance = 0, aspect = 1;
};

class Gizmo {
  public:
    // Drawing state for the calls that follow; white and identity at the start of each pass.
    static void SetColor(Color c);
    static void SetMatrix(const Mat4& m);
    static Color color();
    static const Mat4& matrix();

    static void Line(Vec3 from, Vec3 to);
    static void WireSphere(Vec3 center, float radius);
    static void SolidSphere(Vec3 center, float radius);
    static void Box(Vec3 center, Vec3 size);
    static void WireBox(Vec3 center, Vec3 size);
    static void Frustum(Vec3 apex, float fov, float nearDistance, float farDistance, float aspect);

    // Clears the record (keeping its storage) and resets colour and matrix.
    static void BeginPass();
    static std::span<const GizmoCommand> recorded();
};

} // namespace vt
