#pragma once
// Mipmaps made on the CPU, where images decode in parallel: the software GL driver makes them one
// texture at a time on the thread that draws the first frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt::render {

// Whether MakeMipmaps takes an image of this size: powers of two, where every texel of a level is
// the box of 2x2 (or 2x1) texels above it, as GL makes it. Other sizes are left to GL.
bool CanMakeMipmaps(int width, int height);

// Bytes of the levels below the first, down to 1x1, of an 8-bit RGBA image.
size_t MipmapBytes(int width, int height);

// The levels below `rgba` (8-bit RGBA data, not sRGB colour), each half the one above down to
// 1x1, one after another, rounded as GL's 8-bit filter rounds. Empty for sizes CanMakeMipmaps
// does not take.
std::vector<uint8_t> MakeMipmaps(const uint8_t* rgba, int width, int height);

} // namespace vt::render
