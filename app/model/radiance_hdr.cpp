// The Radiance HDR reader: a text header, a resolution line, then RGBE scanlines, each either flat
// or run-length coded per component. Nothing is trusted: every run is checked against what is
// left of its scanline and of the data, and a run of length zero (which would never advance) is
// an error.
#include "image_decode.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vt::render {

namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr int kMaxRun = 127;

class Reader {
  public:
    explicit Reader(std::string_view bytes) : s_(bytes) {}
    size_t left() const { return s_.size() - pos_; }
    // The next header line without its line break; false at the end of the data.
    bool Line(std::string_view& line) {
        size_t end = s_.find('\n', pos_);
        if (end == std::string_view::npos || end - pos_ > kMaxHeaderBytes) return false;
        line = s_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = end + 1;
        return true;
    }
    const uint8_t* Take(size_t n) {
        if (n > left()) return nullptr;
        const auto* p = reinterpret_cast<const uint8_t*>(s_.data() + pos_);
        pos_ += n;
        return p;
    }
    const uint8_t* Peek(size_t n) const {
        return n > left() ? nullptr : reinterpret_cast<const uint8_t*>(s_.data() + pos_);
    }
    size_t pos() const { return pos_; }

  private:
    std::string_view s_;
    size_t pos_ = 0;
};

bool ParseResolution(std::string_view line, int& w, int& h) {
    char text[64];
    if (line.size() >= sizeof text) return false;
    std::snprintf(text, sizeof text, "%.*s", int(line.size()), line.data());
    char rest = 0;
    return std::sscanf(text, "-Y %d +X %d%c", &h, &w, &rest) == 2;
}

// Bytes at least one scanline takes in its cheapest coding.
size_t MinScanlineBytes(int w) {
    size_t flat = size_t(w) * 4;
    if (w < 8 || w > 0x7fff) return flat;
    return std::min(flat, 4 + 4 * 2 * ((size_t(w) + kMaxRun - 1) / kMaxRun));
}

void ToFloat(const uint8_t* rgbe, float* rgb) {
    if (rgbe[3] == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    float f = std::ldexp(1.0f, int(rgbe[3]) - (128 + 8));
    for (int c = 0; c < 3; ++c)
        rgb[c] = float(rgbe[c]) * f;
}

// One run-length scanline into `line` (w RGBE pixels); false with the reason.
bool ReadRleScanline(Reader& r, int w, uint8_t* line, std::string& error) {
    for (int c = 0; c < 4; ++c) {
        int x = 0;
        while (x < w) {
            const uint8_t* p = r.Take(1);
            if (!p) {
                error = "its pixel data ends early";
                return false;
            }
            int count = *p;
            bool run = count > 128;
            if (run) count -= 128;
            if (count == 0 || count > w - x) {
                error = "a run of " + std::to_string(count) + " at byte " + std::to_string(r.pos() - 1) +
                        (count == 0 ? " is empty" : " runs past its scanline of " + std::to_string(w));
                return false;
            }
            const uint8_t* v = r.Take(run ? 1 : size_t(count));
            if (!v) {
                error = "its pixel data ends early";
                return false;
            }
            for (int i = 0; i < count; ++i, ++x)
                line[size_t(x) * 4 + size_t(c)] = run ? v[0] : v[i];
        }
    }
    return true;
}

} // namespace

bool DecodeRadianceHdr(std::string_view bytes, size_t maxPixels, HdrImage& out, std::string& error) {
    Reader r(bytes);
    std::string_view line;
    if (!r.Line(line) || (line != "#?RADIANCE" && line != "#?RGBE")) {
        error = "not a Radiance HDR image";
        return false;
    }
    bool rgbe = false;
    while (true) {
        if (!r.Line(line)) {
            error = "its header does not end";
            return false;
        }
        if (line.empty()) break;
        if (line.rfind("FORMAT=", 0) == 0) rgbe = line == "FORMAT=32-bit_rle_rgbe";
    }
    if (!rgbe) {
        error = "it is not in the 32-bit_rle_rgbe format";
        return false;
    }
    int w = 0, h = 0;
    if (!r.Line(line) || !ParseResolution(line, w, h)) {
        error = "its resolution line is not '-Y height +X width'";
        return false;
    }
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) > maxPixels) {
        error = "it is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
                std::to_string(maxPixels) + " pixels an environment may have";
        return false;
    }
    if (size_t(h) * MinScanlineBytes(w) > r.left()) {
        error = "its header declares " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels, more than its " + std::to_string(r.left()) + " bytes of pixel data can hold";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgb.assign(size_t(w) * size_t(h) * 3, 0.0f);
    std::vector<uint8_t> scan(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = r.Peek(4);
        bool rle = w >= 8 && w <= 0x7fff && p && p[0] == 2 && p[1] == 2 && !(p[2] & 0x80);
        if (rle) {
            if ((int(p[2]) << 8 | p[3]) != w) {
                error = "scanline " + std::to_string(y) + " declares a width of " +
                        std::to_string(int(p[2]) << 8 | p[3]) + ", not " + std::to_string(w);
                return false;
            }
            r.Take(4);
            if (!ReadRleScanline(r, w, scan.data(), error)) {
                error = "scanline " + std::to_string(y) + ": " + error;
                return false;
            }
        } else {
            const uint8_t* flat = r.Take(scan.size());
            if (!flat) {
                error = "scanline " + std::to_string(y) + ": its pixel data ends early";
                return false;
            }
            std::copy(flat, flat + scan.size(), scan.begin());
        }
        float* row = out.rgb.data() + size_t(y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x)
            ToFloat(&scan[size_t(x) * 4], row + size_t(x) * 3);
    }
    return true;
}

} // namespace vt::render
