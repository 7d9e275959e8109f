// The glTF parser and the image codecs compiled from their headers, for sanitizer and fuzz
// builds: what they do with a file's bytes is then instrumented like our own code.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>
