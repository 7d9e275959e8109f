// Builds the sample product, a tower air purifier, from code and writes it as a binary glTF.
// Geometry is authored in glTF's own frame (y up, right-handed, +z is the product's front), metres.
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shapes are computed in double; Prim::Vertex narrows to float when it stores them. That leaves
// room for the tiny differences Patch takes between neighbouring points.
struct P3 {
    double x = 0, y = 0, z = 0;
};
P3 operator+(P3 a, P3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator-(P3 a, P3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator*(P3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P3 Cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(P3 a) {
    return std::sqrt(Dot(a, a));
}
// A vector too short to have a direction becomes +y, so degenerate geometry still stores a unit
// normal instead of dividing by zero.
P3 Norm(P3 a) {
    double l = Len(a);
    return l > 1e-12 ? a * (1.0 / l) : P3{0, 1, 0};
}

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// One glTF primitive: one material, triangles.
struct Prim {
    int material = 0;
    // Set tangents and colors before the first vertex is added. Vertex appends to tan and col only
    // while the flag is on, so a late switch would leave those arrays shorter than pos.
    bool tangents = false;
    bool colors = false;
    // Parallel arrays: vertex i owns 3 floats in pos and nrm, 2 in uv, and 4 in tan and col when
    // those are used.
    std::vector<float> pos, nrm, tan, uv, col;
    std::vector<uint32_t> idx;

    // Appends one vertex and returns its index for Tri. The index is taken before pos grows, and
    // equal vertices are not merged, so seams may carry different normals or texture coordinates.
    uint32_t Vertex(P3 p, P3 n, double u, double v, P3 t = {1, 0, 0}, Rgba c = {}) {
        auto i = static_cast<uint32_t>(pos.size() / 3);
        pos.insert(pos.end(), {float(p.x), float(p.y), float(p.z)});
        n = Norm(n);
        nrm.insert(nrm.end(), {float(n.x), float(n.y), float(n.z)});
        uv.insert(uv.end(), {float(u), float(v)});
        if (tangents) {
            // Gram-Schmidt against the normal so the frame stays orthonormal.
            P3 tt = Norm(t - n * Dot(n, t));
            // The fourth component is the handedness glTF uses to rebuild the bitangent from the
            // normal and the tangent.
            tan.insert(tan.end(), {float(tt.x), float(tt.y), float(tt.z), 1.0f});
        }
        if (colors) col.insert(col.end(), {c.r, c.g, c.b, c.a});
        return i;
    }
    // The corners must run counter-clockwise seen from the visible side, which is how glTF tells
    // front from back.
    void Tri(uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); }
    size_t Triangles() const { return idx.size() / 3; }
};

struct SurfaceOptions {
    double uScale = 1, vScale = 1; // texture repeats over the patch
    bool flip = false;             // reverse the facing
    // Receives u and v before the texture scale is applied. The result is stored only if the
    // target Prim has colors set; an empty function means white.
    std::function<Rgba(double, double)> color;
};

// Grid surface f(u, v) over [0,1]^2 with normals from the surface's own derivatives, so seams
// and closed loops shade smoothly without welding.
void Patch(Prim& p, int nu, int nv, const std::function<P3(double, double)>& f,
           const SurfaceOptions& o = {}) {
    const double e = 1e-4;
    // Difference of two nearby surface points, clamped so f is not called outside [0,1]; at an
    // edge it becomes one-sided, for instance from 0 to 1e-4. It is not divided by the step,
    // because the callers need just its direction and whether it vanishes.
    auto derivative = [&](double u, double v, bool alongU) {
        double a = alongU ? u : v;
        double lo = std::max(0.0, a - e), hi = std::min(1.0, a + e);
        return alongU ? f(hi, v) - f(lo, v) : f(u, hi) - f(u, lo);
    };
    // The Prim may already hold other surfaces, so the new indices start after its existing
    // vertices.
    uint32_t base = static_cast<uint32_t>(p.pos.size() / 3);
    for (int j = 0; j <= nv; ++j) {
        // Both ends are included, giving (nu + 1) * (nv + 1) vertices. A 96 by 6 patch has 97 * 7
        // = 679 vertices and 96 * 6 * 2 = 1152 triangles. A closed loop stores its seam twice,
        // with u = 0 and u = 1.
        for (int i = 0; i <= nu; ++i) {
            double u = double(i) / nu, v = double(j) / nv;
            P3 du = derivative(u, v, true), dv = derivative(u, v, false);
            // The facing follows from the parameter directions: with u running from +z toward +x
            // and v running up, du x dv points away from the axis.
            P3 n = Cross(du, dv);
            // Poles and folded edges: look slightly inside the patch for a usable frame.
            for (double step = 0.01; Len(n) < 1e-14 && step < 0.2; step *= 2) {
                // Moves toward the middle of the patch, so the sample stays in range while the
                // step grows from 0.01 to at most 0.16. The display disc needs this: at v = 1 its
                // radius is zero, du vanishes, and the look at v = 0.99 supplies the normal.
                double vv = v < 0.5 ? v + step : v - step, uu = u < 0.5 ? u + step : u - step;
                n = Cross(derivative(uu, vv, true), derivative(uu, vv, false));
            }
            if (o.flip) n = n * -1.0;
            Rgba c = o.color ? o.color(u, v) : Rgba{};
            // du serves as the tangent because texture u grows along it. Where it vanishes, +x
            // stands in.
            p.Vertex(f(u, v), n, u * o.uScale, v * o.vScale, Len(du) > 1e-14 ? du : P3{1, 0, 0}, c);
        }
    }
    auto at = [&](int i, int j) { return base + uint32_t(j * (nu + 1) + i); };
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // The normals were negated above, so the winding has to turn too; otherwise the
            // lighting and the visible side would disagree.
            if (o.flip) {
                p.Tri(a, c, b);
                p.Tri(a, d, c);
            } else {
                p.Tri(a, b, c);
                p.Tri(a, c, d);
            }
        }
    }
}

// A profile in the (radius, height) half plane; corners with a radius are rounded, corners
// without one stay sharp (the surface splits there so shading does not smear across them).
struct ProfilePoint {
    // round is the wanted fillet radius. BuildProfile may reduce it when the neighbouring edges
    // are short.
    double r, y, round = 0;
};

// A run of profile points that shade as one smooth curve. Neighbouring sections repeat the corner
// they share, so each side keeps its own normal there.
struct Section {
    std::vector<std::array<double, 2>> pts;
};

// Turns corner points into sections for Lathe. The three sharp points (0.055, 0), (0.055, 0.047),
// (0, 0.047) give two sections, a wall and a lid, which both contain the middle point. A rounded
// corner instead adds arcSteps + 1 points to the current section.
std::vector<Section> BuildProfile(const std::vector<ProfilePoint>& in, int arcSteps = 5) {
    std::vector<Section> out(1);
    auto push = [&](double r, double y) { out.back().pts.push_back({r, y}); };
    for (size_t i = 0; i < in.size(); ++i) {
        const auto& c = in[i];
        // The first and last points have one edge only, so they can be neither rounded nor split;
        // a radius given there is ignored.
        bool end = i == 0 || i + 1 == in.size();
        if (end || c.round <= 0) {
            push(c.r, c.y);
            if (!end) {
                out.push_back({});
                push(c.r, c.y);
            }
            continue;
        }
        // Fillet between the incoming and outgoing edges.
        double ax = in[i - 1].r - c.r, ay = in[i - 1].y - c.y;
        // a and b are the directions from the corner to its two neighbours. They are divided by
        // their lengths, so a rounded corner must not coincide with a neighbour.
        double bx = in[i + 1].r - c.r, by = in[i + 1].y - c.y;
        double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        ax /= la, ay /= la, bx /= lb, by /= lb;
        double cosang = std::clamp(ax * bx + ay * by, -1.0, 1.0);
        double half = std::acos(cosang) / 2;
        // d is the distance from the corner to where the arc touches each edge. For a right angle
        // tan(half) is 1, so a radius of 0.002 gives d = 0.002. The limit of 49 percent of either
        // edge keeps the fillets at both ends of a short edge from overlapping, and rad is then
        // worked out again from the limited d.
        double d = std::min({c.round / std::tan(half), la * 0.49, lb * 0.49});
        double rad = d * std::tan(half);
        double sx = c.r + ax * d, sy = c.y + ay * d, ex = c.r + bx * d, ey = c.y + by * d;
        double mx = ax + bx, my = ay + by, ml = std::hypot(mx, my);
        // The arc's centre lies on the bisector, rad / sin(half) from the corner: about 0.0028 for
        // a right angle with radius 0.002.
        double cx = c.r + mx / ml * (rad / std::sin(half)), cy = c.y + my / ml * (rad / std::sin(half));
        double a0 = std::atan2(sy - cy, sx - cx), a1 = std::atan2(ey - cy, ex - cx);
        // atan2 jumps at half a turn, so the difference is brought back into one half turn either
        // way. From 170 to -170 degrees the raw value is -340, which becomes +20, and the arc
        // takes the short way.
        double da = a1 - a0;
        while (da > kPi)
            da -= 2 * kPi;
        while (da < -kPi)
            da += 2 * kPi;
        for (int k = 0; k <= arcSteps; ++k) {
            double a = a0 + da * k / arcSteps;
            push(cx + rad * std::cos(a), cy + rad * std::sin(a));
        }
    }
    return out;
}

struct LatheOptions {
    double u0 = 0, u1 = 1; // fraction of a full turn, starting at +z and turning toward +x
    // u0 may be negative. The front housing uses -0.25 to 0.25, which runs from -x through +z to
    // +x.
    double uRepeats = 1;   // texture repeats around
    double vPerMetre = 0;  // texture v by arc length; 0 maps each section to [0,1]
    // Its first argument is the fraction of the full turn between u0 and u1, not the texture
    // coordinate. As in Patch, the result is kept only when the Prim has colors set.
    std::function<Rgba(double, double, double)> color; // (u, radius, height)
};

// Surface of revolution about +y. Walk the profile with the solid on the left (up the outside,
// inward across the top): the surface then faces outward.
void Lathe(Prim& p, const std::vector<Section>& sections, int segments, const LatheOptions& o = {}) {
    for (const auto& s : sections) {
        if (s.pts.size() < 2) continue;
        // Running length along the section, so texture v follows distance on the surface and is
        // not stretched where points crowd together in a fillet.
        std::vector<double> len(s.pts.size(), 0);
        for (size_t i = 1; i < s.pts.size(); ++i)
            len[i] = len[i - 1] + std::hypot(s.pts[i][0] - s.pts[i - 1][0], s.pts[i][1] - s.pts[i - 1][1]);
        // The lower bound avoids a division by zero when all the points of a section coincide.
        double total = std::max(len.back(), 1e-9);
        // Per-point profile normals averaged over the two adjacent edges (smooth within a section).
        std::vector<std::array<double, 2>> pn(s.pts.size());
        for (size_t i = 0; i < s.pts.size(); ++i) {
            double nr = 0, ny = 0;
            // Side -1 is the edge arriving at point i and side 1 the edge leaving it. The end
            // points have just one of them and take that edge's normal.
            for (int side : {-1, 1}) {
                long a = long(i) + (side < 0 ? -1 : 0), b = a + 1;
                if (a < 0 || b >= long(s.pts.size())) continue;
                double dr = s.pts[b][0] - s.pts[a][0], dy = s.pts[b][1] - s.pts[a][1];
                double l = std::hypot(dr, dy);
                if (l < 1e-12) continue;
                // Turns the edge a quarter turn so it points away from the solid: an edge going up
                // gives (1, 0), outward, and an edge going inward across the top gives (0, 1),
                // upward. Walking the profile the other way would turn the surface inside out.
                nr += dy / l, ny += -dr / l;
            }
            double l = std::hypot(nr, ny);
            pn[i] = l > 1e-12 ? std::array<double, 2>{nr / l, ny / l} : std::array<double, 2>{0, 1};
        }
        uint32_t base = uint32_t(p.pos.size() / 3);
        int rows = int(s.pts.size());
        for (int j = 0; j < rows; ++j) {
            // One column more than there are segments. On a full turn the first and last columns
            // coincide in space but need texture u of 0 and uRepeats.
            for (int i = 0; i <= segments; ++i) {
                double uf = o.u0 + (o.u1 - o.u0) * double(i) / segments;
                double a = uf * 2 * kPi, sa = std::sin(a), ca = std::cos(a);
                double r = s.pts[j][0], y = s.pts[j][1];
                P3 pos{r * sa, y, r * ca};
                P3 n{pn[j][0] * sa, pn[j][1], pn[j][0] * ca};
                // The direction in which the angle grows, matching the direction of texture u, as
                // the knurl normal map on the control ring requires.
                P3 t{ca, 0, -sa};
                double v = o.vPerMetre > 0 ? len[j] * o.vPerMetre : len[j] / total;
                Rgba c = o.color ? o.color(uf, r, y) : Rgba{};
                p.Vertex(pos, n, double(i) / segments * o.uRepeats, v, t, c);
            }
        }
        for (int j = 0; j + 1 < rows; ++j) {
            for (int i = 0; i < segments; ++i) {
                uint32_t a = base + uint32_t(j * (segments + 1) + i), b = a + 1;
                uint32_t d = a + uint32_t(segments + 1), c = d + 1;
                p.Tri(a, b, c);
                p.Tri(a, c, d);
            }
        }
    }
}

// Torus-like ring: a closed circular tube around +y.
void Ring(Prim& p, double major, double minor, double y, int nu, int nv, const SurfaceOptions& o = {}) {
    Patch(
        p, nu, nv,
        [&](double u, double v) {
            // u goes around the axis and v around the tube, starting at its outermost point and
            // rising, so the surface faces out of the tube.
            double a = u * 2 * kPi, b = v * 2 * kPi;
            double r = major + minor * std::cos(b);
            return P3{r * std::sin(a), y + minor * std::sin(b), r * std::cos(a)};
        },
        o);
}

// ---- textures -------------------------------------------------------------------------------

struct Image {
    int w = 0, h = 0, comp = 4;
    std::vector<uint8_t> px;
    std::string name;
};

uint8_t U8(double v) {
    // Clamps first, so an overshoot cannot wrap around, then rounds to the nearest byte: 0.5
    // becomes 128.
    return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// One perforation cell: a round hole in the middle and quarter holes at the corners, so the
// tiled pattern is staggered.
Image PerforationTexture() {
    Image im{64, 64, 4, {}, "PerforationMask"};
    im.px.resize(size_t(im.w * im.h * 4));
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            double u = (x + 0.5) / im.w, v = (y + 0.5) / im.h;
            auto hole = [](double du, double dv) { return std::hypot(du, dv); };
            // Distance to the nearest of five hole centres. Those at the corners are shared with
            // the neighbouring tiles, so the four quarter holes join into a full one.
            double d = std::min(
                {hole(u - 0.5, v - 0.5), hole(u, v), hole(u - 1, v), hole(u, v - 1), hole(u - 1, v - 1)});
            double radius = 0.2;
            // A soft edge 0.03 wide around the radius: alpha is 0 at a distance of 0.185, 0.5 at
            // 0.2 and 1 at 0.215. The material's cutoff of 0.5 therefore lands on the radius
            // itself.
            double alpha = std::clamp((d - radius) / 0.03 + 0.5, 0.0, 1.0);
            // Slightly darker rims make the holes read as holes at grazing angles.
            double shade = 0.82 + 0.18 * std::clamp((d - radius) / 0.08, 0.0, 1.0);
            uint8_t* q = &im.px[size_t((y * im.w + x) * 4)];
            q[0] = q[1] = q[2] = U8(shade);
            q[3] = U8(alpha);
        }
    return im;
}

double PleatWave(double phase) { // 1 at the outer fold, 0 in the valley
    // Dropping the whole part makes the wave periodic for any phase: 0 gives 0, 0.25 gives 0.5 and
    // 0.5 gives 1.
    double f = phase - std::floor(phase);
    return 1.0 - 2.0 * std::abs(f - 0.5);
}

Image PleatOcclusionTexture() {
    Image im{64, 4, 4, {}, "PleatOcclusion"};
    im.px.resize(size_t(im.w * im.h * 4));
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            double w = PleatWave((x + 0.5) / im.w);
            // Ranges from 0.45 to 1, so no part goes fully dark. The exponent lifts the middle: a
            // wave of 0.5 gives about 0.81.
            double ao = 0.45 + 0.55 * std::pow(w, 0.6);
            uint8_t* q = &im.px[size_t((y * im.w + x) * 4)];
            q[0] = q[1] = q[2] = U8(ao);
            q[3] = 255;
        }
    return im;
}

// Bands along the base's profile: rubber foot, satin body, a polished metal trim line.
Image BaseMetalRoughTexture() {
    Image im{4, 64, 4, {}, "BaseMetalRough"};
    im.px.resize(size_t(im.w * im.h * 4));
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            double v = (y + 0.5) / im.h;
            double rough = 0.5, metal = 0.0;
            // v is the height as a fraction of the base's 32 mm once main has remapped it, so the
            // rough foot reaches about 11 mm and the metal line runs from about 20 to 22 mm.
            if (v < 0.34)
                rough = 0.92;
            else if (v > 0.62 && v < 0.7)
                rough = 0.18, metal = 1.0;
            uint8_t* q = &im.px[size_t((y * im.w + x) * 4)];
            q[0] = 255;
            // glTF reads roughness from green and metalness from blue.
            q[1] = U8(rough);
            q[2] = U8(metal);
            q[3] = 255;
        }
    return im;
}

// Knurled grip: fine ridges across u, stored as a tangent-space normal map.
Image KnurlNormalTexture() {
    Image im{64, 16, 4, {}, "KnurlNormal"};
    im.px.resize(size_t(im.w * im.h * 4));
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            double u = (x + 0.5) / im.w;
            // Four full ridges per tile, so the pattern closes at its edges and can repeat. A
            // surface rising along u leans its normal toward -x, hence the minus sign below.
            double slope = 0.9 * std::sin(u * 2 * kPi * 4);
            P3 n = Norm({-slope, 0, 1});
            uint8_t* q = &im.px[size_t((y * im.w + x) * 4)];
            // Maps each component from [-1, 1] to a byte. A flat spot, (0, 0, 1), is stored as
            // 128, 128, 255.
            q[0] = U8(n.x * 0.5 + 0.5);
            q[1] = U8(n.y * 0.5 + 0.5);
            q[2] = U8(n.z * 0.5 + 0.5);
            q[3] = 255;
        }
    return im;
}

// Round display: a ring of fan-level segments and a two-digit air-quality reading.
Image DisplayEmissiveTexture() {
    Image im{128, 128, 4, {}, "DisplayEmissive"};
    im.px.assign(size_t(im.w * im.h * 4), 0);
    // Ignores points outside the image and keeps the brighter value of each channel, so
    // overlapping segments of a digit do not depend on drawing order.
    auto put = [&](int x, int y, double r, double g, double b) {
        if (x < 0 || y < 0 || x >= im.w || y >= im.h) return;
        uint8_t* q = &im.px[size_t((y * im.w + x) * 4)];
        q[0] = std::max(q[0], U8(r)), q[1] = std::max(q[1], U8(g)), q[2] = std::max(q[2], U8(b));
        q[3] = 255;
    };
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            im.px[size_t((y * im.w + x) * 4 + 3)] = 255;
            double dx = (x + 0.5) / im.w - 0.5, dy = (y + 0.5) / im.h - 0.5;
            double r = std::hypot(dx, dy);
            double a = std::atan2(dx, -dy); // 0 at the top, clockwise
            // Counts 24 segments clockwise from the bottom, where the angle is -pi. The first 16
            // are lit, two thirds of the ring, and the limits on f below leave a gap between
            // neighbours.
            double seg = (a + kPi) / (2 * kPi) * 24;
            double f = seg - std::floor(seg);
            if (r > 0.39 && r < 0.45 && f > 0.15 && f < 0.85) {
                bool lit = int(std::floor(seg)) < 16;
                if (lit)
                    put(x, y, 0.25, 0.85, 1.0);
                else
                    put(x, y, 0.05, 0.12, 0.16);
            }
        }
    // Seven-segment digits: segments a..g as rectangles in a 10x18 cell.
    const int segs[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // Bit s of segs[d] switches on rects[s], so the two tables must keep the same order, and d
    // must be 0 to 9. The rectangles exclude x1 and y1.
    auto digit = [&](int d, int ox, int oy) {
        struct R {
            int x0, y0, x1, y1;
        };
        const R rects[7] = {{2, 0, 14, 3},  {13, 2, 16, 15}, {13, 17, 16, 30}, {2, 29, 14, 32},
                            {0, 17, 3, 30}, {0, 2, 3, 15},   {2, 14, 14, 18}};
        for (int s = 0; s < 7; ++s) {
            if (!(segs[d] >> s & 1)) continue;
            for (int y = rects[s].y0; y < rects[s].y1; ++y)
                for (int x = rects[s].x0; x < rects[s].x1; ++x)
                    put(ox + x, oy + y, 0.9, 0.95, 1.0);
        }
    };
    // The digits are 16 pixels wide and cover columns 45 to 61 and 67 to 83, which centres the
    // pair on column 64.
    digit(4, 45, 44);
    digit(2, 67, 44);
    // A small leaf mark under the reading.
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            double dx = x - 64.0, dy = y - 90.0;
            // The overlap of two discs of radius 6 whose centres are 6 apart is a pointed lens,
            // about 6 wide and 10 high.
            if (std::hypot(dx - 3, dy) < 6 && std::hypot(dx + 3, dy) < 6) put(x, y, 0.3, 0.95, 0.5);
        }
    return im;
}

// ---- glTF assembly --------------------------------------------------------------------------

struct Node {
    std::string name;
    // Position in the parent's frame. It is also the rest pose from which the animation keys are
    // built.
    P3 t;
    std::array<double, 4> r{0, 0, 0, 1};
    // Indices into main's node list, so children have to be added before the parent that names
    // them.
    std::vector<int> children;
    std::vector<Prim> prims;
    json extras;
};

class GlbWriter {
  public:
    std::vector<uint8_t> bin;
    json doc;

    GlbWriter() {
        doc["asset"] = {{"version", "2.0"}, {"generator", "vitrine purifier generator"}};
        for (const char* k : {"buffers", "bufferViews", "accessors", "meshes", "nodes", "materials",
                              "textures", "images", "samplers", "animations"})
            doc[k] = json::array();
    }

    // Appends raw bytes and records where they lie. A target of 0 leaves the usage hint out, as is
    // done for images and animation keys.
    int View(const void* data, size_t bytes, int target = 0) {
        // Padding goes in front, so each view starts on a multiple of 4, as floats and 32-bit
        // indices need. After 10 bytes of indices two zeros are added.
        while (bin.size() % 4)
            bin.push_back(0);
        size_t off = bin.size();
        bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        json v = {{"buffer", 0}, {"byteOffset", off}, {"byteLength", bytes}};
        if (target) v["target"] = target;
        doc["bufferViews"].push_back(v);
        return int(doc["bufferViews"].size() - 1);
    }

    // data is a flat list whose length must be a multiple of comps: 12 floats with comps 3 are 4
    // elements.
    int Accessor(const std::vector<float>& data, int comps, const char* type, bool minmax,
                 int target = 34962) {
        int view = View(data.data(), data.size() * sizeof(float), target);
        json a = {{"bufferView", view},
                  {"componentType", 5126},
                  {"count", data.size() / size_t(comps)},
                  {"type", type}};
        // glTF demands the bounds for vertex positions and for animation times; the other callers
        // leave them out. They are kept per component, picked by i % comps.
        if (minmax) {
            std::vector<float> lo(size_t(comps), 1e30f), hi(size_t(comps), -1e30f);
            for (size_t i = 0; i < data.size(); ++i) {
                lo[i % size_t(comps)] = std::min(lo[i % size_t(comps)], data[i]);
                hi[i % size_t(comps)] = std::max(hi[i % size_t(comps)], data[i]);
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        doc["accessors"].push_back(a);
        return int(doc["accessors"].size() - 1);
    }

    int Indices(const std::vector<uint32_t>& idx, size_t vertexCount) {
        json a;
        int view;
        // Below 65536 vertices the highest index is 65534, which fits in 16 bits and leaves 65535
        // free, the value glTF keeps out of index data. Larger meshes use 32 bits.
        if (vertexCount < 65536) {
            std::vector<uint16_t> s(idx.begin(), idx.end());
            view = View(s.data(), s.size() * 2, 34963);
            a["componentType"] = 5123;
        } else {
            view = View(idx.data(), idx.size() * 4, 34963);
            a["componentType"] = 5125;
        }
        a["bufferView"] = view;
        a["count"] = idx.size();
        a["type"] = "SCALAR";
        doc["accessors"].push_back(a);
        return int(doc["accessors"].size() - 1);
    }

    // Encodes the image as a PNG in memory and embeds it, so the output needs no side files. One
    // image and one texture entry are added for each call.
    int Texture(const Image& im, int sampler) {
        std::vector<uint8_t> png;
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                // The encoder hands back its bytes through a plain function pointer, so the lambda
                // cannot capture and reaches the vector through ctx.
                auto* out = static_cast<std::vector<uint8_t>*>(ctx);
                out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            },
            &png, im.w, im.h, im.comp, im.px.data(), im.w * im.comp);
        int view = View(png.data(), png.size());
        doc["images"].push_back({{"name", im.name}, {"bufferView", view}, {"mimeType", "image/png"}});
        doc["textures"].push_back({{"source", doc["images"].size() - 1}, {"sampler", sampler}});
        return int(doc["textures"].size() - 1);
    }

    int Sampler(int wrapS, int wrapT) {
        doc["samplers"].push_back(
            {{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", wrapS}, {"wrapT", wrapT}});
        return int(doc["samplers"].size() - 1);
    }

    // Material variants: the material each variant gives a primitive of the keyed material.
    std::vector<std::string> variants;
    std::vector<std::pair<int, std::vector<int>>> variantMaterials;

    int Material(json m) {
        doc["materials"].push_back(std::move(m));
        return int(doc["materials"].size() - 1);
    }

    int Mesh(const std::string& name, const std::vector<Prim>& prims) {
        json mesh = {{"name", name}, {"primitives", json::array()}};
        for (const auto& p : prims) {
            json attr;
            attr["POSITION"] = Accessor(p.pos, 3, "VEC3", true);
            attr["NORMAL"] = Accessor(p.nrm, 3, "VEC3", false);
            attr["TEXCOORD_0"] = Accessor(p.uv, 2, "VEC2", false);
            if (p.tangents) attr["TANGENT"] = Accessor(p.tan, 4, "VEC4", false);
            if (p.colors) attr["COLOR_0"] = Accessor(p.col, 4, "VEC4", false);
            mesh["primitives"].push_back({{"attributes", attr},
                                          {"indices", Indices(p.idx, p.pos.size() / 3)},
                                          {"material", p.material},
                                          {"mode", 4}});
            for (const auto& [from, to] : variantMaterials) {
                if (from != p.material) continue;
                json mappings = json::array();
                for (size_t v = 0; v < to.size(); ++v)
                    mappings.push_back({{"material", to[v]}, {"variants", {v}}});
                mesh["primitives"].back()["extensions"]["KHR_materials_variants"]["mappings"] = mappings;
            }
        }
        doc["meshes"].push_back(mesh);
        return int(doc["meshes"].size() - 1);
    }

    bool Write(const std::string& path) {
        while (bin.size() % 4)
            bin.push_back(0);
        doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
        if (!variants.empty()) {
            json list = json::array();
            for (const auto& v : variants)
                list.push_back({{"name", v}});
            doc["extensions"]["KHR_materials_variants"]["variants"] = list;
            doc["extensionsUsed"] = {"KHR_materials_variants"};
        }
        std::string js = doc.dump();
        while (js.size() % 4)
            js.push_back(' ');
        auto u32 = [](std::vector<uint8_t>& o, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                o.push_back(uint8_t(v >> (8 * i)));
        };
        std::vector<uint8_t> out;
        u32(out, 0x46546C67); // "glTF"
        u32(out, 2);
        u32(out, uint32_t(12 + 8 + js.size() + 8 + bin.size()));
        u32(out, uint32_t(js.size()));
        u32(out, 0x4E4F534A); // "JSON"
        out.insert(out.end(), js.begin(), js.end());
        u32(out, uint32_t(bin.size()));
        u32(out, 0x004E4942); // "BIN\0"
        out.insert(out.end(), bin.begin(), bin.end());
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return bool(f);
    }
};

// Builds the part all the materials share. Callers add textures, alpha mode or emission to the
// returned object before handing it to Material.
json Pbr(const std::string& name, Rgba base, double metallic, double roughness) {
    return {{"name", name},
            {"pbrMetallicRoughness",
             {{"baseColorFactor", {base.r, base.g, base.b, base.a}},
              {"metallicFactor", metallic},
              {"roughnessFactor", roughness}}}};
}

// Eased offset keys for one part: still until `start`, then a smooth move over `dur` seconds.
void Keys(double start, double dur, P3 rest, P3 offset, std::vector<float>& times,
          std::vector<float>& values) {
    // 17 keys over 2 seconds are 0.125 seconds apart. Each part gets the same times whatever its
    // start, so the channels all last the full clip and a part that is done early holds its place.
    const int n = 17;
    const double end = 2.0;
    for (int k = 0; k < n; ++k) {
        double t = end * k / (n - 1);
        double s = std::clamp((t - start) / dur, 0.0, 1.0);
        // Smoothstep, with zero speed at both ends: 0.25 becomes about 0.16 and 0.5 stays 0.5. The
        // easing is baked into the keys because the clips interpolate linearly between them.
        s = s * s * (3 - 2 * s);
        // An animated translation replaces the node's own, so the keys hold the full position. The
        // cap ends at 0.62 + 0.4 = 1.02, not at 0.4.
        P3 p = rest + offset * s;
        times.push_back(float(t));
        values.insert(values.end(), {float(p.x), float(p.y), float(p.z)});
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.glb\n", argv[0]);
        return 2;
    }
    GlbWriter w;
    const int repeat = 10497, clamp = 33071;
    int sRepeat = w.Sampler(repeat, repeat);
    int sClamp = w.Sampler(clamp, clamp);
    int sRepeatU = w.Sampler(repeat, clamp);

    int texPerf = w.Texture(PerforationTexture(), sRepeat);
    int texPleat = w.Texture(PleatOcclusionTexture(), sRepeatU);
    int texBaseMR = w.Texture(BaseMetalRoughTexture(), sClamp);
    int texKnurl = w.Texture(KnurlNormalTexture(), sRepeatU);
    int texDisplay = w.Texture(DisplayEmissiveTexture(), sClamp);

    json m;
    int matShell = w.Material(Pbr("ShellWhite", {0.86f, 0.87f, 0.86f, 1}, 0.0, 0.38));
    m = Pbr("ShellPerforated", {0.86f, 0.87f, 0.86f, 1}, 0.0, 0.42);
    m["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", texPerf}};
    m["alphaMode"] = "MASK";
    m["alphaCutoff"] = 0.5;
    int matPerf = w.Material(m);
    m = Pbr("FilterMedia", {1, 1, 1, 1}, 0.0, 0.93);
    m["occlusionTexture"] = {{"index", texPleat}, {"strength", 1.0}};
    int matFilter = w.Material(m);
    int matFrame = w.Material(Pbr("FilterFrame", {0.08f, 0.085f, 0.09f, 1}, 0.0, 0.55));
    m = Pbr("BaseCharcoal", {0.055f, 0.058f, 0.062f, 1}, 1.0, 1.0);
    m["pbrMetallicRoughness"]["metallicRoughnessTexture"] = {{"index", texBaseMR}};
    int matBase = w.Material(m);
    m = Pbr("BrushedAluminium", {0.91f, 0.92f, 0.93f, 1}, 1.0, 0.3);
    m["normalTexture"] = {{"index", texKnurl}, {"scale", 1.0}};
    int matAlu = w.Material(m);
    int matSteel = w.Material(Pbr("MotorSteel", {0.62f, 0.63f, 0.65f, 1}, 1.0, 0.32));
    int matCopper = w.Material(Pbr("Copper", {0.95f, 0.64f, 0.54f, 1}, 1.0, 0.38));
    int matTeal = w.Material(Pbr("ImpellerTeal", {0.05f, 0.42f, 0.47f, 1}, 0.0, 0.3));
    m = Pbr("SmokedGlass", {0.06f, 0.07f, 0.08f, 0.55f}, 0.0, 0.06);
    m["alphaMode"] = "BLEND";
    m["doubleSided"] = true;
    int matGlass = w.Material(m);
    m = Pbr("DisplayPanel", {0.01f, 0.01f, 0.012f, 1}, 0.0, 0.15);
    m["emissiveTexture"] = {{"index", texDisplay}};
    m["emissiveFactor"] = {1.0, 1.0, 1.0};
    int matDisplay = w.Material(m);
    m = Pbr("StatusLight", {0.1f, 0.3f, 0.35f, 1}, 0.0, 0.3);
    m["emissiveFactor"] = {0.2, 0.85, 1.0};
    int matStatus = w.Material(m);
    // Colour variants of the shell: the first is the look above, the others graphite and sage.
    {
        w.variants = {"Arctic", "Graphite", "Sage"};
        const float graphite[4] = {0.16f, 0.17f, 0.18f, 1}, sage[4] = {0.42f, 0.55f, 0.45f, 1};
        int shellGraphite =
            w.Material(Pbr("ShellGraphite", {graphite[0], graphite[1], graphite[2], 1}, 0.0, 0.36));
        int shellSage = w.Material(Pbr("ShellSage", {sage[0], sage[1], sage[2], 1}, 0.0, 0.4));
        json perf = w.doc["materials"][size_t(matPerf)];
        perf["name"] = "ShellPerforatedGraphite";
        perf["pbrMetallicRoughness"]["baseColorFactor"] = {graphite[0], graphite[1], graphite[2], 1};
        int perfGraphite = w.Material(perf);
        perf["name"] = "ShellPerforatedSage";
        perf["pbrMetallicRoughness"]["baseColorFactor"] = {sage[0], sage[1], sage[2], 1};
        int perfSage = w.Material(perf);
        w.variantMaterials = {{matShell, {matShell, shellGraphite, shellSage}},
                              {matPerf, {matPerf, perfGraphite, perfSage}}};
    }

    std::vector<Node> nodes;
    auto add = [&](Node n) {
        nodes.push_back(std::move(n));
        return int(nodes.size() - 1);
    };
    auto prim = [](int material) {
        Prim p;
        p.material = material;
        return p;
    };

    const double baseTop = 0.032, shellTop = 0.62, rOut = 0.12, rIn = 0.1155;

    // Base: rubber foot, satin body, a polished trim line (banded by its metal-rough texture).
    Node base{"Base", {0, 0, 0}, {0, 0, 0, 1}, {}, {}, {}};
    {
        Prim p = prim(matBase);
        auto prof = BuildProfile({{0.0, 0.0},
                                  {0.128, 0.0, 0.003},
                                  {0.13, 0.011, 0.002},
                                  {0.138, 0.013, 0.003},
                                  {0.14, 0.028, 0.004},
                                  {0.132, baseTop, 0.002},
                                  {0.0, baseTop}});
        // Texture v runs along the side only; the bottom and top stay at the band ends.
        Lathe(p, prof, 128);
        // Re-map v so the bands land on the side wall: v = height fraction.
        for (size_t i = 0; i < p.uv.size() / 2; ++i)
            p.uv[i * 2 + 1] = p.pos[i * 3 + 1] / float(baseTop);
        base.prims.push_back(std::move(p));
        base.extras = {{"part", "base"}, {"info", "Weighted base with a rubber foot"}};
    }

    // Housing: two shell halves, perforated below and solid above, with modelled wall thickness.
    auto housingHalf = [&](const std::string& name, double u0, double u1) {
        Node n{name, {0, 0, 0}, {0, 0, 0, 1}, {}, {}, {}};
        const double perfLo = 0.06, perfHi = 0.44;
        double arc = (u1 - u0) * 2 * kPi * rOut;
        const double pitch = 0.0075;
        auto taper = [&](double y) { return rOut - 0.004 * (y - baseTop) / (shellTop - baseTop); };
        auto wall = [&](double r0, double y0, double y1, int mat, bool inner, double inset) {
            Prim p = prim(mat);
            double uRep = std::round(arc / pitch), vRep = std::round((y1 - y0) / pitch);
            SurfaceOptions o;
            o.uScale = uRep, o.vScale = vRep, o.flip = inner;
            Patch(
                p, 96, 6,
                [&](double u, double v) {
                    double y = y0 + (y1 - y0) * v;
                    double r = (inner ? r0 : taper(y)) - inset;
                    double a = (u0 + (u1 - u0) * u) * 2 * kPi;
                    return P3{r * std::sin(a), y, r * std::cos(a)};
                },
                o);
            return p;
        };
        n.prims.push_back(wall(rOut, perfLo, perfHi, matPerf, false, 0));
        n.prims.push_back(wall(rIn, perfLo, perfHi, matPerf, true, 0));
        // Solid bands below and above the perforation, outside and inside, with a rounded top lip.
        Prim solid = prim(matShell);
        LatheOptions lo;
        lo.u0 = u0, lo.u1 = u1;
        Lathe(solid, BuildProfile({{rIn, baseTop}, {rOut, baseTop}, {taper(perfLo), perfLo}}), 96, lo);
        Lathe(solid,
              BuildProfile({{taper(perfHi), perfHi},
                            {taper(shellTop - 0.006), shellTop - 0.006, 0.0},
                            {taper(shellTop) - 0.002, shellTop, 0.003},
                            {rIn + 0.0005, shellTop, 0.0},
                            {rIn, shellTop - 0.004},
                            {rIn, perfHi}}),
              96, lo);
        Lathe(solid, BuildProfile({{rIn, perfLo}, {rIn, baseTop}}), 96, lo);
        // Cut faces where the halves meet.
        for (double u : {u0, u1}) {
            double a = u * 2 * kPi;
            bool start = u == u0;
            SurfaceOptions o;
            o.flip = !start;
            Patch(
                solid, 1, 8,
                [&](double s, double v) {
                    double y = baseTop + (shellTop - baseTop) * v;
                    double r = rIn + (taper(y) - rIn) * s;
                    return P3{r * std::sin(a), y, r * std::cos(a)};
                },
                o);
        }
        n.prims.push_back(std::move(solid));
        return n;
    };
    Node front = housingHalf("HousingFront", -0.25, 0.25);
    Node back = housingHalf("HousingBack", 0.25, 0.75);
    front.extras = {{"part", "housing"}, {"info", "Front shell with 360-degree intake perforation"}};
    back.extras = {{"part", "housing"}, {"info", "Rear shell"}};
    {
        // Status light on the front, just proud of the shell.
        Prim p = prim(matStatus);
        Patch(p, 12, 2, [&](double u, double v) {
            double a = (u - 0.5) * 0.2, y = 0.5 + (v - 0.5) * 0.01;
            double r = rOut - 0.004 * (y - baseTop) / (shellTop - baseTop) + 0.0008;
            return P3{r * std::sin(a), y, r * std::cos(a)};
        });
        front.prims.push_back(std::move(p));
    }

    // Filter: pleated media between two frame rings, hollow inside.
    Node filter{"Filter", {0, 0.045, 0}, {0, 0, 0, 1}, {}, {}, {}};
    {
        const int pleats = 84;
        const double rMedia = 0.098, depth = 0.008, h = 0.40, cap = 0.01;
        Prim media = prim(matFilter);
        media.colors = true;
        SurfaceOptions o;
        o.uScale = pleats;
        o.color = [](double, double v) {
            float shade = float(0.9 + 0.08 * v); // faint dust toward the intake end
            return Rgba{shade, shade, float(shade * 0.97), 1};
        };
        Patch(
            media, pleats * 4, 6,
            [&](double u, double v) {
                double a = u * 2 * kPi;
                double r = rMedia + depth * PleatWave(u * pleats + 0.5);
                double y = cap + (h - 2 * cap) * v;
                return P3{r * std::sin(a), y, r * std::cos(a)};
            },
            o);
        SurfaceOptions oi;
        oi.flip = true, oi.uScale = pleats;
        oi.color = [](double, double) { return Rgba{0.8f, 0.8f, 0.78f, 1}; };
        Patch(
            media, 96, 2,
            [&](double u, double v) {
                double a = u * 2 * kPi;
                double y = cap + (h - 2 * cap) * v;
                return P3{0.066 * std::sin(a), y, 0.066 * std::cos(a)};
            },
            oi);
        filter.prims.push_back(std::move(media));
        Prim frame = prim(matFrame);
        for (double y0 : {0.0, h - cap}) {
            Lathe(frame,
                  BuildProfile({{0.062, y0 + 0.001},
                                {0.062, y0, 0},
                                {0.108, y0, 0.002},
                                {0.108, y0 + cap, 0.002},
                                {0.062, y0 + cap, 0},
                                {0.062, y0 + 0.001}}),
                  128);
        }
        // A pull tab on the top frame so the filter reads as replaceable.
        Patch(frame, 8, 8, [&](double u, double v) {
            double a = (u - 0.5) * 0.5, b = v * kPi;
            double r = 0.07 + 0.004 * std::sin(b);
            return P3{r * std::sin(a), h + 0.012 * std::sin(b), r * std::cos(a)};
        });
        filter.prims.push_back(std::move(frame));
        filter.extras = {{"part", "filter"}, {"info", "H13 pleated filter, 84 pleats"}};
    }

    // Motor: mount plate, steel can, copper winding band, shaft.
    Node motor{"Motor", {0, 0.455, 0}, {0, 0, 0, 1}, {}, {}, {}};
    {
        Prim plate = prim(matFrame);
        Lathe(plate, BuildProfile({{0.0, 0.0}, {0.07, 0.0, 0.002}, {0.07, 0.006, 0.002}, {0.0, 0.006}}), 96);
        motor.prims.push_back(std::move(plate));
        Prim can = prim(matSteel);
        Lathe(can,
              BuildProfile({{0.046, 0.006},
                            {0.046, 0.05, 0.006},
                            {0.02, 0.056, 0.004},
                            {0.008, 0.056, 0.0},
                            {0.006, 0.058},
                            {0.006, 0.085, 0.002},
                            {0.0, 0.085}}),
              64);
        motor.prims.push_back(std::move(can));
        Prim coil = prim(matCopper);
        Ring(coil, 0.046, 0.006, 0.028, 72, 12);
        motor.prims.push_back(std::move(coil));
        motor.extras = {{"part", "motor"}, {"info", "Brushless DC motor, 24 V"}};
    }

    // Impeller: backplate, domed hub and backward-curved blades.
    Node impeller{"Impeller", {0, 0.53, 0}, {0, 0, 0, 1}, {}, {}, {}};
    {
        Prim p = prim(matTeal);
        Lathe(p,
              BuildProfile({{0.0, -0.002},
                            {0.092, -0.002, 0.0},
                            {0.092, 0.002, 0.001},
                            {0.034, 0.004, 0.004},
                            {0.03, 0.03, 0.012},
                            {0.0, 0.036}}),
              96);
        const int blades = 11;
        const double r0 = 0.036, r1 = 0.088, hgt = 0.04, thick = 0.0028, sweep = 0.55;
        for (int b = 0; b < blades; ++b) {
            double phase = 2 * kPi * b / blades;
            auto mid = [&](double s) {
                double r = r0 + (r1 - r0) * s, a = phase + sweep * s;
                return P3{r * std::sin(a), 0, r * std::cos(a)};
            };
            auto side = [&](double s) { // unit normal of the blade in the plane
                P3 d = mid(std::min(1.0, s + 1e-3)) - mid(std::max(0.0, s - 1e-3));
                return Norm(Cross({0, 1, 0}, d));
            };
            auto height = [&](double s) { return 0.002 + hgt * (1.0 - 0.35 * s); };
            auto surf = [&](double off) {
                return [=](double s, double v) {
                    P3 c = mid(s) + side(s) * off;
                    c.y = height(s) * v;
                    return c;
                };
            };
            SurfaceOptions flip;
            flip.flip = true;
            Patch(p, 16, 4, surf(thick / 2));
            Patch(p, 16, 4, surf(-thick / 2), flip);
            // Top edge, outer edge, inner edge.
            Patch(p, 16, 1, [&](double s, double v) {
                P3 c = mid(s) + side(s) * (thick / 2 - thick * v);
                c.y = height(s);
                return c;
            });
            for (double s : {1.0, 0.0}) {
                SurfaceOptions o;
                o.flip = s == 0.0;
                Patch(
                    p, 1, 4,
                    [&](double t, double v) {
                        P3 c = mid(s) + side(s) * (thick / 2 - thick * t);
                        c.y = height(s) * v;
                        return c;
                    },
                    o);
            }
        }
        impeller.prims.push_back(std::move(p));
        impeller.extras = {{"part", "impeller"}, {"info", "11-blade backward-curved impeller"}};
    }

    // Top cap: rim, smoked outlet glass, control ring and round display.
    Node topCap{"TopCap", {0, shellTop, 0}, {0, 0, 0, 1}, {}, {}, {}};
    Node ring{"ControlRing", {0, 0.0, 0}, {0, 0, 0, 1}, {}, {}, {}};
    Node display{"Display", {0, 0.0, 0}, {0, 0, 0, 1}, {}, {}, {}};
    {
        Prim rim = prim(matShell);
        // Walked with the solid on the left, like every profile here.
        Lathe(rim,
              BuildProfile({{0.086, 0.044},
                            {0.108, 0.03, 0.0},
                            {0.108, 0.0, 0.0},
                            {0.1195, 0.0, 0.0},
                            {0.118, 0.052, 0.012},
                            {0.085, 0.052, 0.001},
                            {0.085, 0.046}}),
              160);
        topCap.prims.push_back(std::move(rim));
        Prim glass = prim(matGlass);
        Lathe(glass, BuildProfile({{0.0855, 0.048}, {0.054, 0.048}}), 128);
        topCap.prims.push_back(std::move(glass));
        // A hub the ring and display sit on, hidden under the glass at a glance.
        Prim hub = prim(matFrame);
        Lathe(hub, BuildProfile({{0.055, 0.0}, {0.055, 0.047, 0}, {0.0, 0.047}}), 96);
        topCap.prims.push_back(std::move(hub));
        topCap.extras = {{"part", "top cap"}, {"info", "Outlet with smoked glass"}};

        Prim alu = prim(matAlu);
        alu.tangents = true;
        LatheOptions lo;
        lo.uRepeats = 90;
        Lathe(alu,
              BuildProfile({{0.042, 0.047},
                            {0.056, 0.047, 0.0},
                            {0.056, 0.059, 0.0015},
                            {0.042, 0.059, 0.0015},
                            {0.042, 0.05}}),
              192, lo);
        ring.prims.push_back(std::move(alu));
        ring.extras = {{"part", "control ring"}, {"info", "Turn to set the fan speed"}};

        Prim disp = prim(matDisplay);
        Patch(disp, 48, 12, [](double u, double v) {
            double a = u * 2 * kPi, r = 0.0415 * (1 - v);
            return P3{r * std::sin(a), 0.0565, r * std::cos(a)};
        });
        // Planar texture coordinates across the disc (v grows toward the front).
        for (size_t i = 0; i < disp.uv.size() / 2; ++i) {
            disp.uv[i * 2] = float(0.5 + disp.pos[i * 3] / (2 * 0.0415));
            disp.uv[i * 2 + 1] = float(0.5 + disp.pos[i * 3 + 2] / (2 * 0.0415));
        }
        display.prims.push_back(std::move(disp));
        display.extras = {{"part", "display"}, {"info", "Air quality and fan level"}};
    }

    int iBase = add(base), iFront = add(front), iBack = add(back), iFilter = add(filter), iMotor = add(motor),
        iImp = add(impeller), iCap = add(topCap), iRing = add(ring), iDisp = add(display);
    nodes[size_t(iCap)].children = {iRing, iDisp};

    // Air path anchors; each one's -z axis points along the flow (the engine's forward once mirrored).
    Node airflow{"Airflow", {0, 0, 0}, {0, 0, 0, 1}, {}, {}, {}};
    const int perRing = 6;
    for (int k = 0; k < 2 * perRing; ++k) {
        bool intake = k < perRing;
        double a = 2 * kPi * (k % perRing) / perRing + (intake ? 0 : kPi / perRing);
        Node n;
        n.name = "AirflowAnchor_" + std::to_string(k);
        if (intake) {
            n.t = {0.17 * std::sin(a), 0.26, 0.17 * std::cos(a)};
            // Face the axis: yaw so that -z points inward.
            double yaw = a;
            n.r = {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)};
        } else {
            n.t = {0.07 * std::sin(a), 0.69, 0.07 * std::cos(a)};
            n.r = {std::sin(kPi / 4), 0, 0, std::cos(kPi / 4)}; // -z to +y
        }
        n.extras = {{"stage", intake ? "intake" : "outlet"}};
        airflow.children.push_back(add(n));
    }
    int iAir = add(airflow);

    Node root{"Purifier",   {0, 0, 0},
              {0, 0, 0, 1}, {iBase, iFront, iBack, iFilter, iMotor, iImp, iCap, iAir},
              {},           {{"product", "Vitrine Air 7 tower purifier"}}};
    int iRoot = add(root);

    size_t triangles = 0;
    for (auto& n : nodes) {
        json jn = {{"name", n.name}};
        if (n.t.x != 0 || n.t.y != 0 || n.t.z != 0) jn["translation"] = {n.t.x, n.t.y, n.t.z};
        if (n.r[3] != 1) jn["rotation"] = n.r;
        if (!n.children.empty()) jn["children"] = n.children;
        if (!n.prims.empty()) {
            for (auto& p : n.prims)
                triangles += p.Triangles();
            jn["mesh"] = w.Mesh(n.name, n.prims);
        }
        if (!n.extras.is_null()) jn["extras"] = n.extras;
        w.doc["nodes"].push_back(jn);
    }
    w.doc["scenes"] = json::array({{{"name", "Showroom"}, {"nodes", {iRoot}}}});
    w.doc["scene"] = 0;

    // Exploded clip: parts slide apart in a staggered order over two seconds.
    struct Move {
        int node;
        double start, dur;
        P3 offset;
    };
    const std::vector<Move> moves = {
        {iBase, 0.0, 1.2, {0, -0.16, 0}},   {iFront, 0.2, 1.3, {0, 0.02, 0.2}},
        {iBack, 0.2, 1.3, {0, 0.02, -0.2}}, {iFilter, 0.5, 1.2, {0, -0.02, 0}},
        {iMotor, 0.6, 1.2, {0, 0.16, 0}},   {iImp, 0.7, 1.3, {0, 0.27, 0}},
        {iCap, 0.3, 1.7, {0, 0.4, 0}},      {iRing, 1.2, 0.8, {0, 0.05, 0}},
        {iDisp, 1.3, 0.7, {0, 0.09, 0}},
    };
    json anim = {{"name", "Explode"}, {"channels", json::array()}, {"samplers", json::array()}};
    for (const auto& mv : moves) {
        std::vector<float> times, values;
        Keys(mv.start, mv.dur, nodes[size_t(mv.node)].t, mv.offset, times, values);
        int in = w.Accessor(times, 1, "SCALAR", true, 0);
        int out = w.Accessor(values, 3, "VEC3", false, 0);
        anim["samplers"].push_back({{"input", in}, {"output", out}, {"interpolation", "LINEAR"}});
        anim["channels"].push_back({{"sampler", anim["samplers"].size() - 1},
                                    {"target", {{"node", mv.node}, {"path", "translation"}}}});
    }
    w.doc["animations"].push_back(anim);
    // Assemble: the same moves backwards, from apart to together.
    json assemble = {{"name", "Assemble"}, {"channels", json::array()}, {"samplers", json::array()}};
    for (const auto& mv : moves) {
        std::vector<float> times, values;
        Keys(2.0 - mv.start - mv.dur, mv.dur, nodes[size_t(mv.node)].t + mv.offset, mv.offset * -1.0, times,
             values);
        int in = w.Accessor(times, 1, "SCALAR", true, 0);
        int out = w.Accessor(values, 3, "VEC3", false, 0);
        assemble["samplers"].push_back({{"input", in}, {"output", out}, {"interpolation", "LINEAR"}});
        assemble["channels"].push_back({{"sampler", assemble["samplers"].size() - 1},
                                        {"target", {{"node", mv.node}, {"path", "translation"}}}});
    }
    w.doc["animations"].push_back(assemble);

    if (!w.Write(argv[1])) {
        std::fprintf(stderr, "purifier: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("purifier: wrote %s (%zu triangles, %zu nodes)\n", argv[1], triangles, nodes.size());
    return 0;
}
