// The image decoders read what valid files hold and refuse malformed ones with one line, before
// allocating what their headers claim.
#include "app/model/image_decode.hpp"
#include "image_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vt::render::DecodeImage;
using vt::render::DecodeRadianceHdr;
using vt::render::HdrImage;
using vt::render::RgbaImage;
using vt::test::Bytes;

const uint8_t kColour[4] = {200, 100, 50, 255};

bool Near(const uint8_t* px, const uint8_t want[4], int tolerance) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(px[c]) - int(want[c])) > tolerance) return false;
    return true;
}

struct Valid {
    const char* name;
    Bytes bytes;
    const char* mime;
    uint8_t want[4];
    int tolerance;
};

TEST(ImageDecode, EachFormatAndLayoutDecodesToTopDownRgba) {
    const uint8_t grey[4] = {90, 90, 90, 255}, rgb[4] = {200, 100, 50, 255};
    const uint8_t ga[2] = {90, 40};
    const Valid cases[] = {
        {"png rgba", vt::test::Png(7, 5, 4, kColour), "image/png", {200, 100, 50, 255}, 0},
        {"png rgb", vt::test::Png(7, 5, 3, rgb), "image/png", {200, 100, 50, 255}, 0},
        {"png grey", vt::test::Png(7, 5, 1, grey), "", {90, 90, 90, 255}, 0},
        {"png grey alpha", vt::test::Png(7, 5, 2, ga), "image/png", {90, 90, 90, 40}, 0},
        {"jpeg", vt::test::Jpeg(24, 16, rgb), "image/jpeg", {200, 100, 50, 255}, 4},
        {"webp", vt::test::Webp(7, 5, kColour), "image/webp", {200, 100, 50, 255}, 0},
        // Browsers go by the bytes, not the declared type; so do we.
        {"png declared as jpeg", vt::test::Png(3, 3, 4, kColour), "image/jpeg", {200, 100, 50, 255}, 0},
    };
    for (const auto& c : cases) {
        RgbaImage img;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), c.mime, img, error))
            << c.name << ": " << error;
        ASSERT_GT(img.width, 0) << c.name;
        ASSERT_EQ(img.rgba.size(), size_t(img.width) * size_t(img.height) * 4) << c.name;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            ASSERT_TRUE(Near(&img.rgba[i], c.want, c.tolerance))
                << c.name << " pixel " << i / 4 << ": " << int(img.rgba[i]) << "," << int(img.rgba[i + 1])
                << "," << int(img.rgba[i + 2]) << "," << int(img.rgba[i + 3]);
    }
}

struct Bad {
    const char* name;
    Bytes bytes;
    const char* mime;
    const char* reason;
};

Bytes Cut(Bytes b, size_t keep) {
    b.resize(keep);
    return b;
}

TEST(ImageDecode, MalformedImagesAreRefusedWithOneLine) {
    Bytes png = vt::test::Png(64, 64, 4, kColour), webp = vt::test::Webp(64, 64, kColour);
    Bytes jpeg = vt::test::Jpeg(64, 64, kColour);
    Bytes hugePng = vt::test::BilevelPng(16384, 8192, 1);
    const Bad cases[] = {
        {"garbage", Bytes(64, 'x'), "", "not a PNG, JPEG or WebP image"},
        {"empty", Bytes{}, "image/png", "not a PNG, JPEG or WebP image (declared image/png)"},
        {"unread type", png, "image/ktx2", "its type image/ktx2 is not one that is decoded"},
        {"png cut in its data", Cut(png, png.size() - 20), "", "its PNG data is corrupt"},
        {"png cut in its header", Cut(png, 20), "", "its PNG data is corrupt"},
        {"png claiming more than its bytes", Cut(hugePng, 200), "", "more than its 200 bytes can hold"},
        {"png past the side limit", vt::test::BilevelPng(20000, 8, 0), "", "larger than the limit"},
        {"jpeg cut short", Cut(jpeg, jpeg.size() - 6), "", "its JPEG data is corrupt"},
        {"jpeg claiming 11585 a side in 1 KB", vt::test::TruncatedHugeJpeg(11585), "image/jpeg",
         "its JPEG header declares 11585x11585 pixels, more than its 1024 bytes can hold"},
        {"jpeg with a 2040-code Huffman table", vt::test::JpegWithOversizedHuffmanTable(2040), "",
         "its JPEG data is corrupt"},
        {"webp cut short", Cut(webp, webp.size() - 8), "", "its WebP data is truncated"},
    };
    for (const auto& c : cases) {
        RgbaImage img;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), c.mime, img, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(img.rgba.empty()) << c.name;
        vt::render::ImageHeader header;
        std::string headerError;
        // What the header alone shows is refused by the header read too, before any decoding.
        if (std::string(c.name).find("claiming") != std::string::npos) {
            EXPECT_FALSE(ReadImageHeader(c.bytes.data(), c.bytes.size(), c.mime, header, headerError))
                << c.name;
        }
    }
}

TEST(RadianceHdr, RunLengthAndFlatScanlinesDecodeToLinearRgb) {
    const float rgb[3] = {0.5f, 2.0f, 8.0f};
    for (int w : {4, 64, 300}) { // 4 is flat, the others run-length coded
        std::string bytes = vt::test::Hdr(w, 3, rgb);
        HdrImage img;
        std::string error;
        ASSERT_TRUE(DecodeRadianceHdr(bytes, 1 << 20, img, error)) << w << ": " << error;
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, 3);
        for (size_t i = 0; i < img.rgb.size(); ++i) {
            float want = rgb[i % 3] * float(1 + i / 3 % 7);
            ASSERT_NEAR(img.rgb[i], want, want / 64) << w << " value " << i;
        }
    }
}

TEST(RadianceHdr, MalformedFilesEndAtOnceWithTheReason) {
    const float rgb[3] = {1, 1, 1};
    std::string good = vt::test::Hdr(64, 4, rgb);
    std::string oneLine = vt::test::HdrHeader(64, 1) + std::string("\x02\x02\x00\x40", 4);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"not hdr", "P6\n1 1\n255\n", "not a Radiance HDR image"},
        {"no end of header", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", "its header does not end"},
        {"other format", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 4 +X 8\n", "32-bit_rle_rgbe"},
        {"flipped axes", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n+Y 4 +X 8\n", "resolution line"},
        // Cut inside a run: a reader that takes the missing count as zero never finishes.
        {"truncated run", oneLine + std::string("\x82\x01", 2), "more than its 6 bytes of pixel data"},
        {"empty run", oneLine + std::string(1, '\0') + std::string(40, '\x01'),
         "a run of 0 at byte 50 is empty"},
        {"run past its scanline", oneLine + std::string("\xff\x01", 2) + std::string(40, '\x01'),
         "a run of 127 at byte 50 runs past its scanline of 64"},
        {"literal past its scanline", oneLine + std::string("\x41", 1) + std::string(80, '\x01'),
         "a run of 65 at byte 50 runs past its scanline of 64"},
        {"wrong scanline width",
         vt::test::HdrHeader(64, 1) + std::string("\x02\x02\x00\x41", 4) + std::string(40, 1),
         "declares a width of 65, not 64"},
        {"pixels cut short", good.substr(0, good.size() - 30), "ends early"},
        {"16384x10900 with no pixels", vt::test::HdrHeader(16384, 10900), "more than the 33554432 pixels"},
        {"8192x4096 with no pixels", vt::test::HdrHeader(8192, 4096), "more than its 0 bytes of pixel data"},
    };
    for (const auto& c : cases) {
        HdrImage img;
        std::string error;
        EXPECT_FALSE(DecodeRadianceHdr(c.bytes, size_t(1) << 25, img, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
    }
}

} // namespace
