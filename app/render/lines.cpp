// Gizmo lines: the batch the scene's gizmos fill, and the pass that draws it.
#include "lines.hpp"
#include "gl_program.hpp"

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

constexpr const char* kLineVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kLineFragment = R"(in vec4 vColor;
out vec4 oColor;
void main() { oColor = vec4(pow(vColor.rgb, vec3(2.2)), vColor.a); } // colours are given in sRGB
)";

} // namespace

void StreamVertices(size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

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

LinePass::~LinePass() {
    if (prog_) glDeleteProgram(prog_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool LinePass::Init(std::string& error) {
    prog_ = Program(kLineVertex, kLineFragment, error);
    if (!prog_) return false;
    viewProj_ = glGetUniformLocation(prog_, "uViewProj");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
    return true;
}

void LinePass::Draw(const std::vector<LineVertex>& v, const Mat4& viewProj) {
    if (v.empty()) return;
    glUseProgram(prog_);
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj.m);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    StreamVertices(capacity_, v.data(), v.size() * sizeof(LineVertex));
    glEnable(GL_BLEND);
    // Alpha accumulates as coverage, for frames composited over their background.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, GLsizei(v.size()));
    glDisable(GL_BLEND);
}

} // namespace vt::render
