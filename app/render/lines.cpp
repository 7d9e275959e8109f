// Gizmo lines and camera-facing sprites.
#include "renderer_impl.hpp"

#include <algorithm>
#include <cmath>

namespace vt::render {

namespace {

// The twelve edges between eight corners numbered by their bits (x 1, y 2, z 4).
void CubeEdges(LineBatch& batch, const Vec3 (&p)[8], Color c, bool onTop) {
    static constexpr int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& k : e)
        batch.Line(p[k[0]], p[k[1]], c, onTop);
}

// Uploads into the bound array buffer, which grows by doubling, so steady frames allocate nothing.
void Stream(size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

} // namespace

void LineBatch::Line(Vec3 a, Vec3 b, Color c, bool onTop) {
    auto& v = onTop ? overlay : depthTested;
    v.push_back({a, c});
    v.push_back({b, c});
}

void LineBatch::Box(Vec3 center, Vec3 size, Color c, bool onTop) {
    Vec3 h = size * 0.5f;
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = center + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    CubeEdges(*this, p, c, onTop);
}

void LineBatch::Sphere(Vec3 center, float radius, Color c, bool onTop) {
    constexpr int n = 32;
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < n; ++i) {
            float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
            auto at = [&](float a) {
                float s = std::sin(a) * radius, co = std::cos(a) * radius;
                return center + (axis == 0 ? Vec3{0, s, co} : axis == 1 ? Vec3{s, 0, co} : Vec3{s, co, 0});
            };
            Line(at(a0), at(a1), c, onTop);
        }
}

void LineBatch::Frustum(const Mat4& inv, Color c, bool onTop) {
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = inv.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    CubeEdges(*this, p, c, onTop);
}

void Renderer::Impl::DrawLines(const std::vector<LineVertex>& v) {
    if (v.empty()) return;
    glUseProgram(lineProg);
    glUniformMatrix4fv(lineViewProj, 1, GL_FALSE, viewProj.m);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    Stream(lineCapacity, v.data(), v.size() * sizeof(LineVertex));
    glEnable(GL_BLEND);
    // Alpha accumulates as coverage, for frames composited over their background.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
    glDisable(GL_BLEND);
}

// Farthest first, over everything they are not behind.
void Renderer::Impl::DrawSprites(std::vector<Sprite>& sprites) {
    if (sprites.empty()) return;
    const Mat4& v = view;
    auto depth = [&v](const Sprite& sp) {
        return v.at(2, 0) * sp.position.x + v.at(2, 1) * sp.position.y + v.at(2, 2) * sp.position.z;
    };
    std::sort(sprites.begin(), sprites.end(),
              [&](const Sprite& a, const Sprite& b) { return depth(a) > depth(b); });
    glUseProgram(spriteProg);
    glUniformMatrix4fv(spriteView, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(spriteProj, 1, GL_FALSE, proj.m);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    Stream(spriteCapacity, sprites.data(), sprites.size() * sizeof(Sprite));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sprites.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace vt::render
