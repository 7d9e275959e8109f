// A surface is shaded by where it faces in the world, whichever node transform put it there: a cube
// turned by quarter and half turns looks as the unturned one does, and a box under a rotated,
// non-uniformly scaled or mirrored node as the same box with that transform written into its
// vertices (whose normals come from the transformed faces themselves).
#include "headless_fixture.hpp"

#include <array>
#include <string>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

// A flat-shaded box of half-extents `h`; `xf` is applied to the corners, and the normals are those
// of the transformed faces (winding turned when `xf` mirrors).
render::PrimitiveData Box(Vec3 h, const Mat4& xf = Mat4::Identity()) {
    render::PrimitiveData p;
    p.material = 0;
    bool mirrored = xf.Determinant() < 0;
    // Per face: the axis it faces and two in-plane axes whose cross product is that axis.
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
            (&n.x)[axis] = s;
            (&u.x)[(axis + 1) % 3] = 1;
            (&v.x)[(axis + 2) % 3] = s;
            std::array<Vec3, 4> c;
            for (int k = 0; k < 4; ++k) {
                float a = k == 1 || k == 2 ? 1.0f : -1.0f, b = k >= 2 ? 1.0f : -1.0f;
                Vec3 local = n + u * a + v * b;
                c[size_t(k)] = xf.MultiplyPoint3x4({local.x * h.x, local.y * h.y, local.z * h.z});
            }
            // The corners run (c1 - c0) x (c2 - c0) = outward; a front face runs the other way
            // round in this frame, unless the transform mirrors it already.
            if (!mirrored) std::swap(c[1], c[3]);
            Vec3 fn = Vec3::Cross(c[2] - c[0], c[1] - c[0]).Normalized();
            auto base = uint32_t(p.VertexCount());
            for (const Vec3& q : c) {
                float vtx[render::kVertexFloats] = {q.x, q.y, q.z, fn.x, fn.y, fn.z, 1, 0, 0,
                                                    1,   0,   0,   0,    0,    1,    1, 1, 1};
                p.vertices.insert(p.vertices.end(), vtx, vtx + render::kVertexFloats);
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                p.indices.push_back(base + i);
        }
    p.boundsMin = p.boundsMax = xf.MultiplyPoint3x4({-h.x, -h.y, -h.z});
    for (size_t i = 0; i < p.VertexCount(); ++i) {
        const float* q = &p.vertices[i * render::kVertexFloats];
        p.boundsMin = {std::min(p.boundsMin.x, q[0]), std::min(p.boundsMin.y, q[1]),
                       std::min(p.boundsMin.z, q[2])};
        p.boundsMax = {std::max(p.boundsMax.x, q[0]), std::max(p.boundsMax.y, q[1]),
                       std::max(p.boundsMax.z, q[2])};
    }
    return p;
}

// One box mesh under a parent node with the given transform.
std::shared_ptr<const render::ModelAssets> Model(render::PrimitiveData box, Vec3 t = {}, Quat r = {},
                                                 Vec3 s = {1, 1, 1}) {
    auto model = std::make_shared<render::ModelData>();
    render::MaterialData m;
    m.baseColor = {0.8f, 0.55f, 0.3f, 1};
    m.metallic = 0;
    m.roughness = 0.45f;
    model->materials.push_back(m);
    model->meshes.push_back({"box", {std::move(box)}, {}});
    render::NodeData parent;
    parent.translation = t;
    parent.rotation = r;
    parent.scale = s;
    parent.children = {1};
    render::NodeData child;
    child.mesh = 0;
    child.parent = 0;
    model->nodes = {parent, child};
    model->roots = {0};
    model->order = {0, 1};
    return render::BuildAssets(model);
}

// Largest channel difference, and how many pixels differ by more than 1 in 255.
struct Compare {
    int maxDiff = 0;
    int over = 0;
};
Compare Against(const Image& a, const Image& b) {
    Compare c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int d = a.Diff(b, x, y);
            c.maxDiff = std::max(c.maxDiff, d);
            c.over += d > 1;
        }
    return c;
}

render::Camera View(const render::ModelAssets& assets) {
    return test::FrameModel(*assets.model, 35, 25, 320.0f / 240.0f);
}

TEST(NodeNormals, QuarterAndHalfTurnsOfACubeLookAsTheUnturnedCube) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    auto still = Model(Box({0.5f, 0.5f, 0.5f}));
    render::Camera cam = View(*still);
    Image ref = h.Render(*still, cam);
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
        for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f}) {
            auto turned = Model(Box({0.5f, 0.5f, 0.5f}), {}, Quat::AngleAxis(degrees, axis));
            Compare c = Against(h.Render(*turned, cam), ref);
            EXPECT_EQ(c.over, 0) << degrees << " deg about (" << axis.x << "," << axis.y << "," << axis.z
                                 << "): largest difference " << c.maxDiff;
        }
}

TEST(NodeNormals, ATransformedNodeLooksAsItsTransformBakedIntoTheVertices) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    struct Case {
        const char* name;
        Vec3 t;
        Quat r;
        Vec3 s;
    };
    Quat tilt = Quat::AngleAxis(35, Vec3{1, 0.4f, 0.2f}.Normalized());
    for (const Case& k : {Case{"rotated", {0.2f, 0.1f, -0.3f}, tilt, {1, 1, 1}},
                          Case{"scaled unevenly", {}, tilt, {1.6f, 0.5f, 0.9f}},
                          Case{"mirrored", {}, tilt, {-1.2f, 0.8f, 1}}}) {
        Vec3 half{0.5f, 0.35f, 0.25f};
        auto node = Model(Box(half), k.t, k.r, k.s);
        auto baked = Model(Box(half, Mat4::TRS(k.t, k.r, k.s)));
        render::Camera cam = View(*baked);
        Compare c = Against(h.Render(*node, cam), h.Render(*baked, cam));
        EXPECT_EQ(c.over, 0) << k.name << ": largest difference " << c.maxDiff;
    }
}

} // namespace
