// The WebAssembly build's implementations of the header-only libraries; natively they come
// compiled with Debian's packages, except in sanitizer and fuzz builds, which compile them here so
// that what they do with a file's bytes is instrumented. The glTF reader includes the image reader
// and writer itself; the page's build leaves the reader out (TINYGLTF_NO_STB_IMAGE), as the glTF
// reader is given the viewer's own decoders.
#ifndef TINYGLTF_NO_STB_IMAGE
#define STB_IMAGE_IMPLEMENTATION
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <tiny_gltf.h>
