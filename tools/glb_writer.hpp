#pragma once
// A small binary glTF writer for the generated fixtures: one binary chunk, buffer views and
// accessors appended as data is added, the JSON filled in by the caller.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vt::tools {

class GlbWriter {
  public:
    nlohmann::json doc = {{"asset", {{"version", "2.0"}, {"generator", "vitrine fixtures"}}}};
    std::vector<uint8_t> bin;

    // Appends bytes (4-aligned) as a buffer view of buffer 0; returns its index.
    int View(const void* data, size_t bytes, int stride = 0) {
        size_t offset = Append(data, bytes);
        nlohmann::json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
        if (stride) v["byteStride"] = stride;
        doc["bufferViews"].push_back(v);
        return int(doc["bufferViews"].size() - 1);
    }
    size_t Append(const void* data, size_t bytes) {
        while (bin.size() % 4)
            bin.push_back(0);
        size_t offset = bin.size();
        bin.resize(offset + bytes);
        if (bytes) std::memcpy(bin.data() + offset, data, bytes);
        return offset;
    }
    // An accessor; view < 0 leaves it without a buffer view (for compressed data).
    int Accessor(int view, int componentType, size_t count, const char* type, bool normalized = false,
                 const std::vector<float>& min = {}, const std::vector<float>& max = {}) {
        nlohmann::json a = {{"componentType", componentType}, {"count", count}, {"type", type}};
        if (view >= 0) a["bufferView"] = view;
        if (normalized) a["normalized"] = true;
        if (!min.empty()) a["min"] = min, a["max"] = max;
        doc["accessors"].push_back(a);
        return int(doc["accessors"].size() - 1);
    }
    template <typename T> int Floats(const std::vector<T>& v, size_t comps, const char* type) {
        return Accessor(View(v.data(), v.size() * sizeof(T)), 5126, v.size() / comps, type);
    }
    void Extension(const std::string& name, bool required) {
        doc["extensionsUsed"].push_back(name);
        if (required) doc["extensionsRequired"].push_back(name);
    }
    bool Write(const std::string& path) {
        while (bin.size() % 4)
            bin.push_back(0);
        if (!bin.empty()) doc["buffers"][0]["byteLength"] = bin.size();
        std::string json = doc.dump();
        while (json.size() % 4)
            json += ' ';
        std::vector<uint8_t> out;
        auto u32 = [&](uint32_t v) {
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            out.insert(out.end(), b, b + 4);
        };
        size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        u32(uint32_t(total));
        u32(uint32_t(json.size()));
        out.insert(out.end(), {'J', 'S', 'O', 'N'});
        out.insert(out.end(), json.begin(), json.end());
        if (!bin.empty()) {
            u32(uint32_t(bin.size()));
            out.insert(out.end(), {'B', 'I', 'N', '\0'});
            out.insert(out.end(), bin.begin(), bin.end());
        }
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return bool(f);
    }
};

} // namespace vt::tools
