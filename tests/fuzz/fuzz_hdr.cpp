// Radiance HDR environment images through their reader, within the environment's pixel limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/image_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::render::HdrImage image;
    std::string error;
    vt::render::DecodeRadianceHdr(std::string_view(reinterpret_cast<const char*>(data), size),
                                  size_t(1) << 25, image, error);
    return 0;
}
