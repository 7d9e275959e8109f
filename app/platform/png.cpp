/*
 * Checks the pixel buffer, creates the target's parent directory and writes the PNG through
 * stb_image_write.
 */
#include "png.hpp"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vt::platform {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // Widening before multiplying avoids int overflow. A 1280x720 image needs 3686400 bytes; a
    // longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = std::string("cannot write PNG: ") + (errno ? std::strerror(errno) : "unknown error");
        return false;
    }
    return true;
}

} // namespace vt::platform
