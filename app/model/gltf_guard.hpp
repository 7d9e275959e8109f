#pragma once
// What the glTF parser may read besides the file's own JSON: files it names (confined to the
// model's folder and the allowed roots, size-limited) and image bytes (kept encoded, decoded by
// us from a checked range). Private to the model loader.
#include <string>
#include <vector>

namespace tinygltf {
class TinyGLTF;
class Model;
} // namespace tinygltf

namespace vt::render {

class GltfGuard {
  public:
    explicit GltfGuard(std::string modelDir) : dir_(std::move(modelDir)) {}
    GltfGuard(const GltfGuard&) = delete;
    GltfGuard& operator=(const GltfGuard&) = delete;
    void Install(tinygltf::TinyGLTF& loader);
    // The first file the model named that was refused; empty when none was.
    const std::string& refusal() const { return refusal_; }
    // After a parse that succeeded, every file that could not be read was an image (a buffer that
    // cannot be read fails the parse): gives each such image the reason, for Source to report.
    void NoteUnreadImages(const tinygltf::Model& m);
    // The encoded bytes of image `index` of a parsed model. False with a reason when its file was
    // not read or its bytes lie outside their buffer; true with no bytes when the image has none.
    bool Source(const tinygltf::Model& m, size_t index, const unsigned char*& data, size_t& size,
                std::string& error) const;

    // Checks the document's JSON (the text of a .gltf, the JSON chunk of a .glb) before the
    // parser, which recurses, sees it.
    static bool CheckDocument(const std::vector<unsigned char>& bytes, std::string& error);

  private:
    friend struct GltfHooks;
    std::string dir_, refusal_;
    std::vector<std::string> unread_;                 // why each file that was not read was not
    std::vector<std::vector<unsigned char>> encoded_; // URI images by index
    std::vector<std::string> unreadImages_;           // by index: why its file was not read
};

} // namespace vt::render
