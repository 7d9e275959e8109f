// Writes the interface sprites that scenes name (outline.png, spinner.png, close.png) as PNG files, so the
// viewer finds them among the generated assets. Usage: vitrine_sprite_gen OUTPUT_DIR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Image {
    int w, h;
    std::vector<uint8_t> rgba;
    Image(int width, int height) : w(width), h(height), rgba(size_t(width) * size_t(height) * 4, 0) {}
    // White with the given coverage: UI images tint sprites with their colour.
    void Set(int x, int y, double alpha) {
        uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    }
    bool Write(const std::string& path) const {
        return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
    }
};

// Signed distance to a rounded rectangle centred in the image (negative inside).
double RoundedBox(double x, double y, double hw, double hh, double r) {
    double qx = std::fabs(x) - (hw - r), qy = std::fabs(y) - (hh - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// A thin rounded frame, drawn around a panel. Its proportions match the wide panels it frames, so
// stretching keeps the line about as thick on every side.
Image Outline() {
    Image img(240, 36);
    const double line = 2.0, radius = 4.0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            double d = RoundedBox(x + 0.5 - img.w / 2.0, y + 0.5 - img.h / 2.0, img.w / 2.0 - 0.5,
                                  img.h / 2.0 - 0.5, radius);
            // Coverage of the band [-line, 0] with a one-pixel soft edge.
            double a = std::clamp(0.5 - d, 0.0, 1.0) * std::clamp(line + 0.5 + d, 0.0, 1.0);
            img.Set(x, y, a);
        }
    return img;
}

// A ring whose opacity falls off around the circle: turned, it reads as a busy indicator.
Image Spinner() {
    Image img(64, 64);
    const double outer = 30.0, inner = 22.0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            double dx = x + 0.5 - 32.0, dy = y + 0.5 - 32.0, r = std::sqrt(dx * dx + dy * dy);
            double band = std::clamp(outer - r + 0.5, 0.0, 1.0) * std::clamp(r - inner + 0.5, 0.0, 1.0);
            double turn = (std::atan2(dy, dx) + kPi) / (2 * kPi); // 0..1 around the ring
            img.Set(x, y, band * (0.15 + 0.85 * turn));
        }
    return img;
}

// A close mark: two strokes crossing at the centre, ends rounded, a third of the image across.
Image Cross() {
    Image img(48, 48);
    const double half = 8.5, stroke = 1.6; // half the stroke's length and half its width
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            double px = x + 0.5 - 24.0, py = y + 0.5 - 24.0, d = 1e9;
            for (double s : {1.0, -1.0}) {
                // Distance to the stroke from (-half, -s half) to (half, s half).
                double q = std::clamp((px + s * py) / 2.0, -half, half);
                d = std::min(d, std::hypot(px - q, py - s * q));
            }
            img.Set(x, y, std::clamp(stroke + 0.5 - d, 0.0, 1.0));
        }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vitrine_sprite_gen OUTPUT_DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    struct Out {
        const char* name;
        Image image;
    } outs[] = {{"outline.png", Outline()}, {"spinner.png", Spinner()}, {"close.png", Cross()}};
    for (const Out& o : outs) {
        std::string path = dir + "/" + o.name;
        if (!o.image.Write(path)) {
            std::fprintf(stderr, "sprites: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("sprites: wrote outline.png, spinner.png and close.png to %s\n", dir.c_str());
    return 0;
}
