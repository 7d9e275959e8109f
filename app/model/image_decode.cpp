#include "image_decode.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace vt::render {

namespace {

// The most pixels each format's data can describe per byte: deflate expands at most 1032 to 1
// (PNG rows are counted as raw bytes), and a Huffman-coded JPEG spends at least one bit on each
// 8x8 block of every scan. WebP's arithmetic coder has no such floor; its chunk sizes are checked.
constexpr size_t kDeflateRatio = 1032;
constexpr size_t kJpegPixelsPerByte = 512;
// A progressive JPEG passes over all its coefficients once per scan.
constexpr int kMaxJpegScans = 256;

bool StartsWith(const uint8_t* data, size_t size, const char* sig, size_t n) {
    return size >= n && std::memcmp(data, sig, n) == 0;
}

uint32_t LittleU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

const char* FormatName(ImageFormat f) {
    switch (f) {
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Webp:
        return "WebP";
    }
    return "image";
}

bool Sniff(const uint8_t* data, size_t size, std::string_view mime, ImageFormat& out, std::string& error) {
    if (!mime.empty() && mime != "image/png" && mime != "image/jpeg" && mime != "image/webp") {
        error =
            "its type " + std::string(mime.substr(0, 40)) + " is not one that is decoded (PNG, JPEG, WebP)";
        return false;
    }
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        out = ImageFormat::Png;
    else if (StartsWith(data, size, "\xff\xd8\xff", 3))
        out = ImageFormat::Jpeg;
    else if (size >= 12 && StartsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        out = ImageFormat::Webp;
    else {
        error = "its bytes are not a PNG, JPEG or WebP image";
        if (!mime.empty()) error += " (declared " + std::string(mime) + ")";
        return false;
    }
    return true;
}

bool CheckSize(ImageHeader& h, std::string& error) {
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxImageSide || h.height > kMaxImageSide ||
        h.pixels() > kMaxImagePixels) {
        error = "it is " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                ", larger than the limit of " + std::to_string(kMaxImageSide) + " pixels a side and " +
                std::to_string(kMaxImagePixels) + " pixels";
        return false;
    }
    return true;
}

std::string TooFewBytes(const ImageHeader& h, size_t size) {
    return std::string("its ") + FormatName(h.format) + " header declares " + std::to_string(h.width) + "x" +
           std::to_string(h.height) + " pixels, more than its " + std::to_string(size) + " bytes can hold";
}

// The libraries report errors by longjmp. Each step that may jump is a function of plain C calls
// on state kept outside its frame (no destructors to skip, and nothing that throws, which the web
// build's exception model forbids beside setjmp); the steps between allocate and build messages.

// ---- PNG ----

struct PngState {
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    char message[160] = "";
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, channels = 0;
    png_bytep* rows = nullptr;
};

void PngRead(png_structp png, png_bytep to, size_t n) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    if (n > s->size - s->pos) png_error(png, "the data ends early");
    std::memcpy(to, s->data + s->pos, n);
    s->pos += n;
}

void PngError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool PngReadInfo(PngState& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s, PngRead);
    png_read_info(s.png, s.info);
    png_get_IHDR(s.png, s.info, &s.width, &s.height, &s.depth, &s.type, nullptr, nullptr, nullptr);
    s.channels = png_get_channels(s.png, s.info);
    return true;
}

// To 8-bit RGBA as the file stores it: no gamma correction, as a texture upload makes none.
bool PngTransform(PngState& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_strip_16(s.png);
    png_set_packing(s.png);
    if (s.type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
    if (s.type == PNG_COLOR_TYPE_GRAY && s.depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
    if (s.type == PNG_COLOR_TYPE_GRAY || s.type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    png_set_filler(s.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != size_t(s.width) * 4) png_error(s.png, "unexpected row layout");
    return true;
}

bool PngReadRows(PngState& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_image(s.png, s.rows);
    return true;
}

bool PngSteps(PngState& s, ImageHeader& header, RgbaImage* out, std::string& error) {
    if (!PngReadInfo(s)) {
        error = std::string("its PNG data is corrupt (") + s.message + ")";
        return false;
    }
    header.width = int(s.width);
    header.height = int(s.height);
    if (!CheckSize(header, error)) return false;
    size_t row = (size_t(s.width) * size_t(s.channels) * size_t(s.depth) + 7) / 8 + 1;
    if (size_t(s.height) * row / kDeflateRatio > s.size - s.pos) {
        error = TooFewBytes(header, s.size);
        return false;
    }
    if (!out) return true;
    if (!PngTransform(s)) {
        error = std::string("its PNG data is corrupt (") + s.message + ")";
        return false;
    }
    out->width = header.width;
    out->height = header.height;
    out->rgba.assign(header.pixels() * 4, 0);
    std::vector<png_bytep> rows(s.height);
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = out->rgba.data() + y * size_t(s.width) * 4;
    s.rows = rows.data();
    if (!PngReadRows(s)) {
        error = std::string("its PNG data is corrupt (") + s.message + ")";
        return false;
    }
    return true;
}

bool Png(const uint8_t* data, size_t size, ImageHeader& header, RgbaImage* out, std::string& error) {
    PngState s;
    s.data = data;
    s.size = size;
    header.format = ImageFormat::Png;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, PngError, PngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    bool ok = false;
    if (!s.png || !s.info)
        error = "out of memory for its PNG decoder";
    else
        ok = PngSteps(s, header, out, error);
    png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    if (!ok && out) out->rgba.clear();
    return ok;
}

// ---- JPEG ----

struct JpegState {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    uint8_t* pixels = nullptr;
};

JpegState* StateOf(j_common_ptr c) {
    return reinterpret_cast<JpegState*>(c->client_data);
}

[[noreturn]] void JpegFail(j_common_ptr c) {
    auto* s = StateOf(c);
    c->err->format_message(c, s->message);
    std::longjmp(s->jump, 1);
}

// Data that ends early would otherwise be padded with grey; it is refused instead.
void JpegMessage(j_common_ptr c, int level) {
    if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) JpegFail(c);
}

void JpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) {
        std::snprintf(StateOf(c)->message, JMSG_LENGTH_MAX, "more than %d scans", kMaxJpegScans);
        std::longjmp(StateOf(c)->jump, 1);
    }
}

bool JpegReadHeader(JpegState& s, const uint8_t* data, size_t size) {
    if (setjmp(s.jump)) return false;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.cinfo, TRUE);
    return true;
}

bool JpegStart(JpegState& s, bool cmyk) {
    if (setjmp(s.jump)) return false;
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s.cinfo);
    return true;
}

bool JpegReadRows(JpegState& s) {
    if (setjmp(s.jump)) return false;
    size_t stride = size_t(s.cinfo.output_width) * 4;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        JSAMPROW row = s.pixels + size_t(s.cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

bool JpegSteps(JpegState& s, const uint8_t* data, size_t size, ImageHeader& header, RgbaImage* out,
               std::string& error) {
    if (!JpegReadHeader(s, data, size)) {
        error = std::string("its JPEG data is corrupt (") + s.message + ")";
        return false;
    }
    header.width = int(s.cinfo.image_width);
    header.height = int(s.cinfo.image_height);
    if (!CheckSize(header, error)) return false;
    if (header.pixels() / kJpegPixelsPerByte > size) {
        error = TooFewBytes(header, size);
        return false;
    }
    if (!out) return true;
    bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    if (!JpegStart(s, cmyk)) {
        error = std::string("its JPEG data is corrupt (") + s.message + ")";
        return false;
    }
    size_t w = s.cinfo.output_width, h = s.cinfo.output_height;
    out->width = int(w);
    out->height = int(h);
    out->rgba.assign(w * h * 4, 0);
    s.pixels = out->rgba.data();
    if (!JpegReadRows(s)) {
        error = std::string("its JPEG data is corrupt (") + s.message + ")";
        return false;
    }
    if (cmyk) {
        // Adobe's files store the inks inverted, which is what nearly every CMYK JPEG is.
        bool inverted = s.cinfo.saw_Adobe_marker;
        for (size_t i = 0; i < w * h * 4; i += 4) {
            uint8_t* p = &out->rgba[i];
            unsigned k = inverted ? p[3] : 255u - p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((inverted ? p[c] : 255u - p[c]) * k / 255u);
            p[3] = 255;
        }
    }
    return true;
}

bool Jpeg(const uint8_t* data, size_t size, ImageHeader& header, RgbaImage* out, std::string& error) {
    JpegState s;
    header.format = ImageFormat::Jpeg;
    s.cinfo.err = jpeg_std_error(&s.err);
    s.err.error_exit = JpegFail;
    s.err.emit_message = JpegMessage;
    s.cinfo.client_data = &s;
    jpeg_create_decompress(&s.cinfo);
    s.progress.progress_monitor = JpegProgress;
    s.cinfo.progress = &s.progress;
    bool ok = JpegSteps(s, data, size, header, out, error);
    jpeg_destroy_decompress(&s.cinfo);
    if (!ok && out) out->rgba.clear();
    return ok;
}

// ---- WebP ----

bool Webp(const uint8_t* data, size_t size, ImageHeader& header, RgbaImage* out, std::string& error) {
    header.format = ImageFormat::Webp;
    // The container's size must be there in full: the decoder reads a short file as far as it goes.
    if (size_t(LittleU32(data + 4)) > size - 8) {
        error = "its WebP data is truncated (" + std::to_string(size) + " of " +
                std::to_string(size_t(LittleU32(data + 4)) + 8) + " bytes)";
        return false;
    }
    WebPBitstreamFeatures f;
    if (WebPGetFeatures(data, size, &f) != VP8_STATUS_OK) {
        error = "its WebP header is corrupt";
        return false;
    }
    header.width = f.width;
    header.height = f.height;
    if (!CheckSize(header, error)) return false;
    if (f.has_animation) {
        error = "it is an animated WebP, which a texture cannot show";
        return false;
    }
    if (!out) return true;
    out->width = f.width;
    out->height = f.height;
    out->rgba.assign(header.pixels() * 4, 0);
    if (!WebPDecodeRGBAInto(data, size, out->rgba.data(), out->rgba.size(), f.width * 4)) {
        out->rgba.clear();
        error = "its WebP data is corrupt";
        return false;
    }
    return true;
}

bool Run(const uint8_t* data, size_t size, std::string_view mime, ImageHeader& header, RgbaImage* out,
         std::string& error) {
    if (!Sniff(data, size, mime, header.format, error)) return false;
    switch (header.format) {
    case ImageFormat::Png:
        return Png(data, size, header, out, error);
    case ImageFormat::Jpeg:
        return Jpeg(data, size, header, out, error);
    case ImageFormat::Webp:
        return Webp(data, size, header, out, error);
    }
    return false;
}

} // namespace

bool ReadImageHeader(const uint8_t* data, size_t size, std::string_view mimeType, ImageHeader& out,
                     std::string& error) {
    return Run(data, size, mimeType, out, nullptr, error);
}

bool DecodeImage(const uint8_t* data, size_t size, std::string_view mimeType, RgbaImage& out,
                 std::string& error) {
    ImageHeader header;
    return Run(data, size, mimeType, header, &out, error);
}

} // namespace vt::render
