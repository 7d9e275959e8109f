#include "environment.hpp"

#include "app/model/image_decode.hpp"
#include "engine/content/content.hpp"
#include "renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace vt::render {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kBaseWidth = 256; // the sharpest level; finer detail is lost in product reflections
constexpr int kLevels = 6;
constexpr float kHalfMax = 65504; // the largest value a half-float texel holds
// 8192x4096, 400 MB as floats: finer detail than that is lost in the prefiltered levels anyway.
constexpr size_t kMaxEnvironmentPixels = size_t(1) << 25;

void Basis(float x, float y, float z, float out[9]) {
    out[0] = 0.282095f;
    out[1] = 0.488603f * y;
    out[2] = 0.488603f * z;
    out[3] = 0.488603f * x;
    out[4] = 1.092548f * x * y;
    out[5] = 1.092548f * y * z;
    out[6] = 0.315392f * (3 * z * z - 1);
    out[7] = 1.092548f * x * z;
    out[8] = 0.546274f * (x * x - y * y);
}

void EquirectDirection(float u, float v, float d[3]) {
    float theta = v * kPi, phi = (u - 0.5f) * 2 * kPi;
    d[0] = std::sin(theta) * std::cos(phi);
    d[1] = std::cos(theta);
    d[2] = -std::sin(theta) * std::sin(phi);
}

// Area average of the source into a w x h image.
EnvironmentMap::Level Resample(const float* rgb, int sw, int sh, int w, int h) {
    EnvironmentMap::Level l{w, h, std::vector<float>(size_t(w) * size_t(h) * 3, 0.0f)};
    for (int y = 0; y < h; ++y) {
        int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            float sum[3] = {0, 0, 0};
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i)
                    for (int c = 0; c < 3; ++c) {
                        float v = rgb[(size_t(j) * size_t(sw) + size_t(i)) * 3 + size_t(c)];
                        sum[c] += std::isfinite(v) && v > 0 ? std::min(v, kHalfMax) : 0.0f;
                    }
            float n = float((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c)
                l.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = sum[c] / n;
        }
    }
    return l;
}

// Half the size, then blurred by about a texel in every direction on the sphere: rows near the
// poles take wider horizontal neighbourhoods, since their texels are narrower there.
EnvironmentMap::Level Blurrier(const EnvironmentMap::Level& src) {
    // Each level halves the one above, down to 1x1, as a texture's mipmap chain must.
    EnvironmentMap::Level half = Resample(src.rgb.data(), src.width, src.height, std::max(1, src.width / 2),
                                          std::max(1, src.height / 2));
    EnvironmentMap::Level out = half;
    int w = half.width, h = half.height;
    for (int y = 0; y < h; ++y) {
        float s = std::sin((float(y) + 0.5f) / float(h) * kPi);
        int reach = std::min(w / 2, int(std::ceil(1.5f / std::max(s, 1e-3f))));
        for (int x = 0; x < w; ++x) {
            float sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                int yy = std::clamp(y + dy, 0, h - 1);
                for (int dx = -reach; dx <= reach; ++dx) {
                    int xx = ((x + dx) % w + w) % w;
                    float k =
                        (2.0f - float(std::abs(dy))) * (1.0f - 0.5f * float(std::abs(dx)) / float(reach + 1));
                    for (int c = 0; c < 3; ++c)
                        sum[c] += k * half.rgb[(size_t(yy) * size_t(w) + size_t(xx)) * 3 + size_t(c)];
                    weight += k;
                }
            }
            for (int c = 0; c < 3; ++c)
                out.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = sum[c] / weight;
        }
    }
    return out;
}

} // namespace

void DirectionToEquirect(float x, float y, float z, float& u, float& v) {
    u = 0.5f + std::atan2(-z, x) / (2 * kPi);
    v = std::acos(std::clamp(y, -1.0f, 1.0f)) / kPi;
}

void PrefilterEnvironment(const float* rgb, int width, int height, EnvironmentMap& out) {
    auto t0 = std::chrono::steady_clock::now();
    out.levels.clear();
    out.sourceWidth = width;
    out.sourceHeight = height;
    int w = std::min(width, kBaseWidth);
    out.levels.push_back(Resample(rgb, width, height, w, std::max(1, w / 2)));
    for (int k = 1; k < kLevels; ++k)
        out.levels.push_back(Blurrier(out.levels.back()));

    // Irradiance from a small level: the diffuse term has no detail to lose.
    const EnvironmentMap::Level& l = out.levels[std::min<size_t>(2, out.levels.size() - 1)];
    double sh[9][3] = {};
    for (int y = 0; y < l.height; ++y) {
        float v = (float(y) + 0.5f) / float(l.height);
        float solid = (2 * kPi / float(l.width)) * (kPi / float(l.height)) * std::sin(v * kPi);
        for (int x = 0; x < l.width; ++x) {
            float d[3], b[9];
            EquirectDirection((float(x) + 0.5f) / float(l.width), v, d);
            Basis(d[0], d[1], d[2], b);
            const float* c = &l.rgb[(size_t(y) * size_t(l.width) + size_t(x)) * 3];
            for (int i = 0; i < 9; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    sh[i][ch] += double(c[ch] * b[i] * solid);
        }
    }
    // The brightest direction (a sun, a window, a softbox) and how much it stands out from the
    // mean, for where a shadow falls: from the same small level, whose blur merges a sun's pixels.
    double sum = 0, area = 0;
    float peak = -1;
    for (int y = 0; y < l.height; ++y) {
        float v = (float(y) + 0.5f) / float(l.height), weight = std::sin(v * kPi);
        for (int x = 0; x < l.width; ++x) {
            const float* c = &l.rgb[(size_t(y) * size_t(l.width) + size_t(x)) * 3];
            float luma = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
            sum += double(luma * weight), area += double(weight);
            if (luma > peak) {
                peak = luma;
                EquirectDirection((float(x) + 0.5f) / float(l.width), v, out.brightest);
            }
        }
    }
    out.brightestContrast = sum > 0 ? float(double(peak) * area / sum) : 0.0f;
    // Radiance to irradiance (cosine lobe per band), then divided by pi for a diffuse albedo.
    const float band[9] = {kPi,     2 * kPi / 3, 2 * kPi / 3, 2 * kPi / 3, kPi / 4,
                           kPi / 4, kPi / 4,     kPi / 4,     kPi / 4};
    for (int i = 0; i < 9; ++i)
        for (int ch = 0; ch < 3; ++ch)
            out.irradiance[i][ch] = float(sh[i][ch]) * band[i] / kPi;
    out.prefilterMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void LightByEnvironment(const std::shared_ptr<const EnvironmentMap>& map, bool studioLights,
                        Lighting& lighting) {
    lighting.environment = map;
    if (!map || studioLights) return;
    lighting.keyColor = lighting.fillColor = lighting.rimColor = {0, 0, 0};
    // A sun or a window casts a shadow; an overcast sky or an even room only darkens the contact.
    const float* d = map->brightest;
    if (map->brightestContrast >= 3 && d[1] >= 0.1f)
        lighting.keyDir = Vec3{d[0], d[1], d[2]}.Normalized();
    else
        lighting.shadows = false;
}

bool LoadEnvironment(const std::string& path, EnvironmentMap& out, std::string& error) {
    std::string bytes;
    if (!ReadContentFile(path, bytes, error)) return false;
    if (bytes.rfind("#?RADIANCE", 0) != 0 && bytes.rfind("#?RGBE", 0) != 0) {
        error = "not a Radiance HDR image (it starts with '" + Excerpt(bytes) + "')";
        return false;
    }
    HdrImage img;
    if (!DecodeRadianceHdr(bytes, kMaxEnvironmentPixels, img, error)) {
        error = "cannot decode the HDR image: " + error;
        return false;
    }
    int w = img.width, h = img.height;
    if (w < 8 || h < 4 || w > 16384 || h > 16384) {
        error = "HDR image of " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels; an environment needs 8x4 to 16384x16384";
        return false;
    }
    PrefilterEnvironment(img.rgb.data(), w, h, out);
    return true;
}

} // namespace vt::render
