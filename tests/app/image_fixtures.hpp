#pragma once
// Small encoded images for the decoder tests, made in memory: valid ones from flat colours and
// the malformed ones that the decoders once mishandled, each a few bytes from a valid file.
#include <stb_image_write.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vt::test {

using Bytes = std::vector<uint8_t>;

inline void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<Bytes*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A w x h image of one colour; channels 1 to 4.
inline Bytes Flat(int w, int h, int channels, const uint8_t colour[4]) {
    Bytes px(size_t(w) * size_t(h) * size_t(channels));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = colour[i % size_t(channels)];
    return px;
}

inline Bytes Png(int w, int h, int channels, const uint8_t colour[4]) {
    Bytes px = Flat(w, h, channels, colour), out;
    stbi_write_png_to_func(Append, &out, w, h, channels, px.data(), w * channels);
    return out;
}

inline Bytes Jpeg(int w, int h, const uint8_t colour[4]) {
    Bytes px = Flat(w, h, 3, colour), out;
    stbi_write_jpg_to_func(Append, &out, w, h, 3, px.data(), 100);
    return out;
}

inline Bytes Webp(int w, int h, const uint8_t colour[4]) {
    Bytes px = Flat(w, h, 4, colour);
    uint8_t* data = nullptr;
    size_t size = WebPEncodeLosslessRGBA(px.data(), w, h, w * 4, &data);
    Bytes out(data, data + size);
    WebPFree(data);
    return out;
}

inline void PutBig32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

inline void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBig32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A valid 1-bit grey PNG of w x h, all black but for `mark` in its first byte: large images
// in few bytes, each distinct.
inline Bytes BilevelPng(uint32_t w, uint32_t h, uint8_t mark) {
    size_t row = (w + 7) / 8 + 1;
    Bytes raw(row * h, 0);
    raw[1] = mark;
    uLongf size = compressBound(uLong(raw.size()));
    Bytes z(size);
    compress2(z.data(), &size, raw.data(), uLong(raw.size()), 9);
    z.resize(size);
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, ihdr;
    PutBig32(ihdr, w);
    PutBig32(ihdr, h);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
    PngChunk(out, "IHDR", ihdr);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

// Where a JPEG's frame header (SOF0, as stb writes) keeps its height and width.
inline size_t JpegFrameSize(const Bytes& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) return i + 5;
    return 0;
}

// A JPEG that claims `side` x `side` but is cut after its first kilobyte.
inline Bytes TruncatedHugeJpeg(int side) {
    const uint8_t grey[4] = {128, 128, 128, 255};
    Bytes j = Jpeg(256, 256, grey);
    size_t at = JpegFrameSize(j);
    j[at] = uint8_t(side >> 8);
    j[at + 1] = uint8_t(side);
    j[at + 2] = uint8_t(side >> 8);
    j[at + 3] = uint8_t(side);
    j.resize(1024);
    return j;
}

// A JPEG whose Huffman table segment lists `codes` codes, more than the 256 a table holds.
inline Bytes JpegWithOversizedHuffmanTable(int codes) {
    const uint8_t grey[4] = {128, 128, 128, 255};
    Bytes j = Jpeg(16, 16, grey);
    Bytes dht = {0xff, 0xc4};
    size_t length = 2 + 1 + 16 + size_t(codes);
    dht.push_back(uint8_t(length >> 8));
    dht.push_back(uint8_t(length));
    dht.push_back(0x00);
    for (int i = 0; i < 16; ++i)
        dht.push_back(uint8_t(i < 15 ? codes / 15 : codes - codes / 15 * 15));
    for (int i = 0; i < codes; ++i)
        dht.push_back(uint8_t(i));
    j.insert(j.begin() + 2, dht.begin(), dht.end());
    return j;
}

// A Radiance HDR image of w x h with every pixel `rgb`, run-length coded as stb writes it.
inline std::string Hdr(int w, int h, const float rgb[3]) {
    std::vector<float> px(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = rgb[i % 3] * float(1 + i / 3 % 7);
    Bytes out;
    stbi_write_hdr_to_func(Append, &out, w, h, 3, px.data());
    return {out.begin(), out.end()};
}

inline std::string HdrHeader(int w, int h) {
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " + std::to_string(w) +
           "\n";
}

} // namespace vt::test
