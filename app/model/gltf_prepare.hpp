#pragma once
// The steps around the glTF parser: checking the container and the extensions a file needs before
// it is parsed, and decoding compressed geometry (Draco primitives, meshopt buffer views) into
// plain buffers after, so the rest of the loader reads every file the same way.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace vt::render {

struct PreparedGltf {
    std::vector<unsigned char> bytes; // what the parser reads (rewritten when needed)
    bool binary = false;
    nlohmann::json doc; // the file's JSON as written, for the extension data the parser drops
    std::vector<std::string> warnings;
};

// Extensions the loader reads; a file that requires any other is refused.
bool SupportedExtension(const std::string& name);

// Checks the container (binary glTF header and chunks, or a JSON object) and the file's
// extensions, then rewrites what the parser cannot take as it is. False with a one-line reason.
bool PrepareGltf(std::vector<unsigned char> bytes, PreparedGltf& out, std::string& error);

// Decodes compressed buffer views and primitives of a parsed model into new plain buffers.
bool DecodeCompressed(tinygltf::Model& model, const PreparedGltf& prepared, std::string& error);

// Values per element of a glTF accessor type (scalar, vector or matrix), 0 for an unknown type.
int ComponentsOf(int accessorType);

// Parser messages can quote the file's bytes; keeps the line printable ('?' for the rest).
std::string Printable(const std::string& s);

} // namespace vt::render
