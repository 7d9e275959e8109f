#include "gizmo_lines.hpp"

#include "engine/gizmo/gizmos.hpp"

#include <cmath>

namespace vt::app {

void GizmoLines(render::LineBatch& lines) {
    for (const GizmoCommand& c : Gizmo::recorded()) {
        auto P = [&](Vec3 p) { return c.matrix.MultiplyPoint(p); };
        switch (c.shape) {
        case GizmoShape::Line:
            lines.Line(P(c.a), P(c.b), c.color);
            break;
        case GizmoShape::WireSphere:
        case GizmoShape::SolidSphere: {
            constexpr int n = 32;
            for (int axis = 0; axis < 3; ++axis)
                for (int i = 0; i < n; ++i) {
                    auto at = [&](int k) {
                        float a = 6.2831853f * float(k) / n, s = std::sin(a) * c.radius,
                              co = std::cos(a) * c.radius;
                        return c.a + (axis == 0   ? Vec3{0, s, co}
                                      : axis == 1 ? Vec3{s, 0, co}
                                                  : Vec3{s, co, 0});
                    };
                    lines.Line(P(at(i)), P(at(i + 1)), c.color);
                }
            break;
        }
        case GizmoShape::Box:
        case GizmoShape::WireBox: {
            Vec3 h = c.b * 0.5f, p[8];
            for (int i = 0; i < 8; ++i)
                p[i] = P(c.a + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
            static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& k : e)
                lines.Line(p[k[0]], p[k[1]], c.color);
            break;
        }
        case GizmoShape::Frustum: {
            float t = std::tan(c.fov * 0.5f * 3.14159265f / 180.0f);
            Vec3 p[8];
            for (int i = 0; i < 8; ++i) {
                float d = i & 4 ? c.farDistance : c.nearDistance;
                p[i] = P(c.a +
                         Vec3{(i & 1 ? 1.0f : -1.0f) * t * d * c.aspect, (i & 2 ? 1.0f : -1.0f) * t * d, d});
            }
            static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
            for (const auto& k : e)
                lines.Line(p[k[0]], p[k[1]], c.color);
            break;
        }
        }
    }
}

} // namespace vt::app
