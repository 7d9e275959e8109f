#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt::platform {

// Writes 8-bit RGBA pixels whose first row is the top of the image. Returns false with a reason.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

} // namespace vt::platform
