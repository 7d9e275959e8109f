/*
 * Records gizmo drawing calls into one list shared by the whole program; nothing is drawn here.
 * Each shape function appends a command through Add, which stamps it with the current colour and
 * matrix, then fills in its own geometry. BeginPass has to come first, since it empties the list
 * and resets that state.
 */
#include "engine/gizmo/gizmos.hpp"

namespace vt {
namespace {
struct GizmoState {
    Color color = Color::White();
    Mat4 matrix;
    std::vector<GizmoCommand> commands;
};
GizmoState& State() {
    static GizmoState state;
    return state;
}
// The reference points into the vector and the next Add may reallocate it, so callers fill the
// command at once. Geometry a shape does not set keeps its default, such as radius 0 for a line.
GizmoCommand& Add(GizmoShape shape) {
    GizmoState& s = State();
    GizmoCommand& c = s.commands.emplace_back();
    c.shape = shape;
    // Copied by value: with red set, a line, then blue set, a second line, the first stays red.
    c.color = s.color;
    c.matrix = s.matrix;
    return c;
}
} // namespace

void Gizmo::SetColor(Color c) {
    State().color = c;
}
void Gizmo::SetMatrix(const Mat4& m) {
    State().matrix = m;
}
Color Gizmo::color() {
    return State().color;
}
const Mat4& Gizmo::matrix() {
    return State().matrix;
}

void Gizmo::Line(Vec3 from, Vec3 to) {
    GizmoCommand& c = Add(GizmoShape::Line);
    c.a = from;
    c.b = to;
}

void Gizmo::WireSphere(Vec3 center, float radius) {
    GizmoCommand& c = Add(GizmoShape::WireSphere);
    c.a = center;
    c.radius = radius;
}

void Gizmo::SolidSphere(Vec3 center, float radius) {
    GizmoCommand& c = Add(GizmoShape::SolidSphere);
    c.a = center;
    c.radius = radius;
}

void Gizmo::Box(Vec3 center, Vec3 size) {
    GizmoCommand& c = Add(GizmoShape::Box);
    c.a = center;
    c.b = size;
}

void Gizmo::WireBox(Vec3 center, Vec3 size) {
    GizmoCommand& c = Add(GizmoShape::WireBox);
    c.a = center;
    c.b = size;
}

void Gizmo::Frustum(Vec3 apex, float fov, float nearDistance, float farDistance, float aspect) {
    GizmoCommand& c = Add(GizmoShape::Frustum);
    c.a = apex;
    c.fov = fov;
    c.nearDistance = nearDistance;
    c.farDistance = farDistance;
    c.aspect = aspect;
}

void Gizmo::BeginPass() {
    GizmoState& s = State();
    s.commands.clear();
    s.color = Color::White();
    s.matrix = Mat4::Identity();
}

std::span<const GizmoCommand> Gizmo::recorded() {
    return State().commands;
}

} // namespace vt
