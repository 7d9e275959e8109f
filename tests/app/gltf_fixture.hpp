#pragma once
// Small glTF files for the loader's tests: a valid one-triangle model to edit, written to a folder
// of the test's own that is removed afterwards.
#include "support/temp_folder.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vt::test {

using nlohmann::json;
namespace fs = std::filesystem;

inline std::string Base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += t[v >> 18 & 63];
        out += t[v >> 12 & 63];
        out += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

// A valid one-triangle glTF with an embedded buffer: positions (36 bytes) then indices (6 bytes).
inline json Triangle(float x0 = 0) {
    std::vector<uint8_t> bytes(44, 0);
    float pos[9] = {x0, 0, 0, 1, 0, 0, 0, 1, 0};
    uint16_t idx[3] = {0, 1, 2};
    std::memcpy(bytes.data(), pos, sizeof pos);
    std::memcpy(bytes.data() + 36, idx, sizeof idx);
    return {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"mesh", 0}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
        {"buffers", {{{"byteLength", 44}, {"uri", "data:application/octet-stream;base64," + Base64(bytes)}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
          {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
        {"accessors",
         {{{"bufferView", 0},
           {"componentType", 5126},
           {"count", 3},
           {"type", "VEC3"},
           {"min", {0, 0, 0}},
           {"max", {1, 1, 0}}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}}};
}

// The test's own folder (removed when it ends) to write files into.
class TempDir {
  public:
    std::string Write(const std::string& name, const std::string& content) const {
        std::string p = folder_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::string Path(const std::string& name) const { return folder_ / name; }

  private:
    vt::testing::TempFolder folder_;
};

inline std::string Edited(const TempDir& d, const char* file, const std::function<void(json&)>& edit) {
    json j = Triangle();
    edit(j);
    return d.Write(file, j.dump());
}

// A material whose base colour comes from image 0.
inline void AddTexturedMaterial(json& j, json image) {
    j["images"] = {std::move(image)};
    j["textures"] = {{{"source", 0}}};
    j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    j["meshes"][0]["primitives"][0]["material"] = 0;
}

} // namespace vt::test
