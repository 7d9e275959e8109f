#include "mipmaps.hpp"

namespace vt::render {

namespace {

bool PowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// One level from the one above (w x h, at least one side above 1).
void HalveLevel(const uint8_t* src, int w, int h, uint8_t* dst) {
    int dw = w > 1 ? w / 2 : 1, dh = h > 1 ? h / 2 : 1;
    size_t stepX = w > 1 ? 4 : 0, stepY = h > 1 ? size_t(w) * 4 : 0;
    for (int y = 0; y < dh; ++y) {
        const uint8_t* row = src + size_t(y) * (h > 1 ? 2 : 1) * size_t(w) * 4;
        uint8_t* out = dst + size_t(y) * size_t(dw) * 4;
        for (int x = 0; x < dw; ++x, out += 4) {
            const uint8_t* a = row + size_t(x) * (w > 1 ? 8 : 4);
            const uint8_t *b = a + stepX, *c = a + stepY, *d = c + stepX;
            // Each row's pair rounded, then the two rows, as the driver's 8-bit filter does.
            for (int k = 0; k < 4; ++k)
                out[k] = uint8_t((((a[k] + b[k] + 1) >> 1) + ((c[k] + d[k] + 1) >> 1) + 1) >> 1);
        }
    }
}

} // namespace

bool CanMakeMipmaps(int width, int height) {
    return PowerOfTwo(width) && PowerOfTwo(height);
}

size_t MipmapBytes(int width, int height) {
    size_t bytes = 0;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        bytes += size_t(width) * size_t(height) * 4;
    }
    return bytes;
}

std::vector<uint8_t> MakeMipmaps(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out;
    if (!rgba || !CanMakeMipmaps(width, height)) return out;
    out.resize(MipmapBytes(width, height));
    const uint8_t* src = rgba;
    uint8_t* dst = out.data();
    while (width > 1 || height > 1) {
        HalveLevel(src, width, height, dst);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        src = dst;
        dst += size_t(width) * size_t(height) * 4;
    }
    return out;
}

} // namespace vt::render
