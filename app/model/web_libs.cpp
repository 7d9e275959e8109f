// The WebAssembly build's implementations of the header-only libraries; natively they come
// compiled with Debian's packages, except in sanitizer and fuzz builds, which compile them here so
// that what they do with a file's bytes is instrumented. The glTF reader includes the image reader
// and writer itself.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <tiny_gltf.h>
