// Encoded images through the decoders, as model textures and scene sprites reach them. The first
// byte picks the type the content declares, since a declared type the bytes contradict is the
// decoders' business too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/model/image_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kTypes[] = {"", "image/png", "image/jpeg", "image/webp"};
    const char* mime = kTypes[data[0] % 4];
    vt::render::ImageHeader header;
    vt::render::RgbaImage image;
    std::string error;
    if (vt::render::ReadImageHeader(data + 1, size - 1, mime, header, error))
        vt::render::DecodeImage(data + 1, size - 1, mime, image, error);
    return 0;
}
