#include "gltf_guard.hpp"

#include "engine/content/content.hpp"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>

namespace vt::render {

namespace {
uint32_t ReadU32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

struct GltfHooks {
    static bool FileExists(const std::string&, void*) {
        // Every name "exists": ReadFile refuses it with a reason, which a missing file would lose.
        return true;
    }
    static std::string ExpandFilePath(const std::string& path, void*) { return path; }
    static bool ReadFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                         void* self) {
        auto& g = *static_cast<GltfGuard*>(self);
        std::string resolved, error, bytes;
        std::error_code ec;
        std::string absolute = std::filesystem::absolute(path, ec).string();
        if (!ConfineContentPath(g.dir_, absolute, "uri", resolved, error)) {
            // Named relative to the model; the message shows it so.
            std::string named = std::filesystem::path(path).lexically_relative(g.dir_).string();
            error = "uri: the path '" + Excerpt(named, 160) + "' leads outside the model's folder " + g.dir_ +
                    " (--allow-path DIR allows another)";
            if (g.refusal_.empty()) g.refusal_ = error;
            g.unread_.push_back(error);
            if (err) *err = error;
            return false;
        }
        if (!ReadContentFile(resolved, bytes, error)) {
            g.unread_.push_back(error);
            if (err) *err = error;
            return false;
        }
        out->assign(bytes.begin(), bytes.end());
        return true;
    }
    static bool WriteFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err = "models are never written";
        return false;
    }
    static bool KeepEncoded(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                            const unsigned char* bytes, int size, void* self) {
        // Buffer-view images are read later from a checked range; the pointer handed here is not.
        if (image->bufferView >= 0 || index < 0) return true;
        auto& g = *static_cast<GltfGuard*>(self);
        if (g.encoded_.size() <= size_t(index)) g.encoded_.resize(size_t(index) + 1);
        if (size > 0) g.encoded_[size_t(index)].assign(bytes, bytes + size);
        return true;
    }
};

void GltfGuard::Install(tinygltf::TinyGLTF& loader) {
    tinygltf::FsCallbacks fs{};
    fs.FileExists = &GltfHooks::FileExists;
    fs.ExpandFilePath = &GltfHooks::ExpandFilePath;
    fs.ReadWholeFile = &GltfHooks::ReadFile;
    fs.WriteWholeFile = &GltfHooks::WriteFile;
    fs.user_data = this;
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(&GltfHooks::KeepEncoded, this);
}

void GltfGuard::NoteUnreadImages(const tinygltf::Model& m) {
    // Images are parsed in order, and only those whose file was not read are left without bytes.
    unreadImages_.assign(m.images.size(), {});
    size_t next = 0;
    for (size_t i = 0; i < m.images.size() && next < unread_.size(); ++i) {
        const auto& img = m.images[i];
        bool read = i < encoded_.size() && !encoded_[i].empty();
        if (img.bufferView < 0 && !img.uri.empty() && img.uri.rfind("data:", 0) != 0 && !read)
            unreadImages_[i] = unread_[next++];
    }
}

bool GltfGuard::Source(const tinygltf::Model& m, size_t index, const unsigned char*& data, size_t& size,
                       std::string& error) const {
    const auto& img = m.images[index];
    data = nullptr;
    size = 0;
    std::string what = "image " + std::to_string(index);
    if (!img.uri.empty() && img.uri.rfind("data:", 0) != 0) what += " '" + Excerpt(img.uri, 80) + "'";
    if (index < unreadImages_.size() && !unreadImages_[index].empty()) {
        error = what + " was not read (" + unreadImages_[index] + ")";
        return false;
    }
    if (img.bufferView >= 0) {
        if (size_t(img.bufferView) >= m.bufferViews.size()) {
            error = what + " refers to missing buffer view " + std::to_string(img.bufferView);
            return false;
        }
        const auto& view = m.bufferViews[size_t(img.bufferView)];
        if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size()) {
            error = what + " refers to missing buffer " + std::to_string(view.buffer);
            return false;
        }
        const auto& buf = m.buffers[size_t(view.buffer)].data;
        if (view.byteOffset > buf.size() || view.byteLength > buf.size() - view.byteOffset) {
            error = what + ": buffer view " + std::to_string(img.bufferView) +
                    " runs past the end of its buffer (" + std::to_string(buf.size()) + " bytes)";
            return false;
        }
        data = buf.data() + view.byteOffset;
        size = view.byteLength;
    } else if (index < encoded_.size()) {
        data = encoded_[index].data();
        size = encoded_[index].size();
    }
    return true;
}

bool GltfGuard::CheckDocument(const std::vector<unsigned char>& bytes, std::string& error) {
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        // Header (12 bytes), then the JSON chunk: length, type, bytes.
        if (bytes.size() < 20) {
            error = "not a valid binary glTF (shorter than its header)";
            return false;
        }
        uint32_t length = ReadU32(bytes.data() + 12);
        if (length > bytes.size() - 20) {
            error = "not a valid binary glTF (its JSON chunk runs past the end of the file)";
            return false;
        }
        json = json.substr(20, length);
    }
    if (!CheckJsonDepth(json, error)) {
        error = "JSON " + error;
        return false;
    }
    return true;
}

} // namespace vt::render
