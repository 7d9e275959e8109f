#pragma once
// Decoding of the images that content carries: PNG, JPEG and WebP to 8-bit RGBA, and Radiance
// HDR to linear RGB floats. Every size a header declares is checked against the bytes present
// before any pixel is allocated, so a small file cannot ask for a large buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt::render {

// Past these an image is refused rather than decoded.
constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxImagePixels = size_t(1) << 27; // 512 MiB as RGBA

enum class ImageFormat { Png, Jpeg, Webp };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0, height = 0;
    size_t pixels() const { return size_t(width) * size_t(height); }
};

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // first row is the top
};

// Reads what an image declares without decoding it. `mimeType` is the type the content declares
// ("image/png", "image/jpeg", "image/webp", or empty when it declares none); the bytes' own
// signature decides the format, as a browser's decoder does, but a declared type that none of
// these decoders reads is refused. False with a one-line reason when the header is malformed, the
// image is larger than the limits above, or it declares more pixels than its bytes can hold.
bool ReadImageHeader(const uint8_t* data, size_t size, std::string_view mimeType, ImageHeader& out,
                     std::string& error);

// Decodes to RGBA after the same checks; truncated or corrupt data is refused, not padded.
bool DecodeImage(const uint8_t* data, size_t size, std::string_view mimeType, RgbaImage& out,
                 std::string& error);

// Radiance HDR (RLE or flat RGBE scanlines, top to bottom) to linear RGB floats. Every run is
// checked against the scanline and the data left; at most `maxPixels` pixels.
struct HdrImage {
    int width = 0, height = 0;
    std::vector<float> rgb;
};
bool DecodeRadianceHdr(std::string_view bytes, size_t maxPixels, HdrImage& out, std::string& error);

} // namespace vt::render
