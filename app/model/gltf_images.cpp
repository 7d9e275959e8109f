#include "gltf_images.hpp"

#include "engine/content/content.hpp"
#include "gltf_guard.hpp"
#include "image_decode.hpp"
#include "mipmaps.hpp"
#include "model.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace vt::render {

namespace {

// The extensions that give a texture an image of their own, the core source then its fallback.
constexpr const char* kImageExtensions[] = {"EXT_texture_webp", "KHR_texture_basisu"};

struct Source {
    int image = -1;
    const char* extension = nullptr; // null: the core source
};

std::vector<Source> Sources(const tinygltf::Texture& t, size_t images, size_t index,
                            std::vector<std::string>& warnings) {
    std::vector<Source> out;
    auto add = [&](int image, const char* ext) {
        if (image >= 0 && size_t(image) < images)
            out.push_back({image, ext});
        else
            WarnOnce(warnings, "texture " + std::to_string(index) + " refers to missing image " +
                                   std::to_string(image) + "; its materials draw without it");
    };
    for (const char* name : kImageExtensions) {
        auto it = t.extensions.find(name);
        if (it != t.extensions.end() && it->second.IsObject() && it->second.Has("source") &&
            it->second.Get("source").IsNumber())
            add(it->second.Get("source").GetNumberAsInt(), name);
    }
    if (t.source >= 0) add(t.source, nullptr);
    return out;
}

std::vector<TextureSlot*> SlotsOf(MaterialData& d) {
    return {&d.baseColorTex, &d.metalRoughTex, &d.normalTex, &d.occlusionTex, &d.emissiveTex};
}

// The images of one model as they decode: each distinct encoding once (images sharing one point at
// the first), every header read and the model's pixel budget checked before any pixel is
// allocated, several at a time where there are threads.
class ImageDecoder {
  public:
    ImageDecoder(const tinygltf::Model& m, const GltfGuard& guard, size_t maxPixels, std::vector<int>& uses,
                 ModelData& out)
        : m_(m), out_(out), uses_(uses), maxPixels_(maxPixels), errors_(m.images.size()),
          ok_(m.images.size(), 0), tried_(m.images.size(), 0), first_(m.images.size()),
          sources_(m.images.size()) {
        // Which images share an encoding is known before anything decodes.
        std::unordered_map<std::string_view, size_t> seen;
        for (size_t i = 0; i < first_.size(); ++i) {
            const auto& src = m.images[i];
            out.images[i].name = !src.name.empty() ? src.name : src.uri;
            first_[i] = i;
            auto& [data, size] = sources_[i];
            if (!guard.Source(m, i, data, size, errors_[i]) || size == 0) continue;
            auto [it, fresh] = seen.emplace(std::string_view(reinterpret_cast<const char*>(data), size), i);
            first_[i] = it->second;
            uses_[it->second] |= uses_[i];
        }
    }
    bool Tried(int i) const { return tried_[first_[size_t(i)]]; }
    // The image whose pixels image `i` shows (itself, or the first with the same encoding).
    int First(int i) const { return int(first_[size_t(i)]); }
    bool Good(int i) const { return ok_[first_[size_t(i)]] && !out_.images[first_[size_t(i)]].rgba.empty(); }
    const std::string& Error(int i) const { return errors_[first_[size_t(i)]]; }

    // Decodes the images listed that were not tried yet, their headers first. False with a reason
    // when they take the model past its pixel budget.
    bool Decode(const std::vector<size_t>& which, std::string& error) {
        std::vector<size_t> distinct;
        for (size_t listed : which) {
            size_t i = first_[listed];
            if (tried_[i]) continue;
            tried_[i] = 1;
            auto [data, size] = sources_[i];
            if (!errors_[i].empty() || size == 0) continue; // said by the texture that needs it
            ImageHeader header;
            std::string why;
            if (!ReadImageHeader(data, size, m_.images[i].mimeType, header, why)) {
                errors_[i] = ImageName(i) + " cannot be decoded (" + why + ")";
                continue;
            }
            pixels_ += header.pixels();
            if (pixels_ > std::min(maxPixels_, kMaxModelPixels)) {
                error = "images: image " + std::to_string(i) + " (" + std::to_string(header.width) + "x" +
                        std::to_string(header.height) + ") takes " +
                        (maxPixels_ < kMaxModelPixels ? "the scene's models past their"
                                                      : "the model's images past their") +
                        " budget of " + std::to_string(kMaxModelPixels) + " decoded pixels";
                return false;
            }
            distinct.push_back(i);
        }
        Run(distinct);
        return true;
    }

  private:
    std::string ImageName(size_t i) const {
        const auto& img = m_.images[i];
        std::string what = "image " + std::to_string(i);
        if (!img.uri.empty() && img.uri.rfind("data:", 0) != 0) what += " '" + Excerpt(img.uri, 80) + "'";
        return what;
    }
    void Run(const std::vector<size_t>& distinct) {
        // Mipmaps of data images are made with the pixels. Colour images are left to GL, whose sRGB
        // filter rounds its own way (still frames stay as it draws them), and so is the web, where
        // a GPU makes them faster than the page's one thread would.
        bool mips = false;
#ifndef __EMSCRIPTEN__
        mips = true;
#endif
        auto decode = [&](size_t i) {
            auto [data, size] = sources_[i];
            ImageData& img = out_.images[i];
            RgbaImage px;
            std::string why;
            ok_[i] = DecodeImage(data, size, m_.images[i].mimeType, px, why);
            if (!ok_[i]) errors_[i] = ImageName(i) + " cannot be decoded (" + why + ")";
            img.width = px.width;
            img.height = px.height;
            img.rgba = std::move(px.rgba);
            if (ok_[i] && mips && (uses_[i] & 2) && !img.rgba.empty())
                img.mips = MakeMipmaps(img.rgba.data(), img.width, img.height);
        };
        size_t n = distinct.size(), workers = 1;
#ifndef __EMSCRIPTEN__
        // Threads on the web need cross-origin isolation, which a plain static host does not give.
        workers = std::min<size_t>({n, std::max(1u, std::thread::hardware_concurrency()), 8});
#endif
        if (workers <= 1) {
            for (size_t i : distinct)
                decode(i);
            return;
        }
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t k; (k = next.fetch_add(1)) < n;)
                decode(distinct[k]);
        };
        std::vector<std::thread> pool;
        for (size_t k = 1; k < workers; ++k)
            pool.emplace_back(work);
        work();
        for (auto& t : pool)
            t.join();
    }

    const tinygltf::Model& m_;
    ModelData& out_;
    std::vector<int>& uses_;
    size_t maxPixels_;
    std::vector<std::string> errors_;
    std::vector<char> ok_, tried_;
    std::vector<size_t> first_;
    std::vector<std::pair<const unsigned char*, size_t>> sources_;
    size_t pixels_ = 0;
};

} // namespace

void WarnOnce(std::vector<std::string>& warnings, std::string w) {
    if (std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(std::move(w));
}

bool ReadTextures(const tinygltf::Model& m, const GltfGuard& guard, size_t maxPixels, ModelData& out,
                  std::string& error) {
    size_t n = m.images.size(), nt = m.textures.size();
    out.images.resize(n);
    std::vector<std::vector<Source>> sources(nt);
    std::vector<char> used(nt, 0);
    std::vector<int> uses(n, 0); // bit 0: read as sRGB colour, bit 1: as data
    for (const auto& d : out.materials) {
        auto mark = [&](const TextureSlot& s, int bit) {
            if (s.texture < 0) return;
            used[size_t(s.texture)] |= char(bit);
        };
        mark(d.baseColorTex, 1), mark(d.emissiveTex, 1);
        mark(d.metalRoughTex, 2), mark(d.normalTex, 2), mark(d.occlusionTex, 2);
    }
    for (size_t t = 0; t < nt; ++t) {
        if (!used[t]) continue;
        sources[t] = Sources(m.textures[t], n, t, out.warnings);
        if (sources[t].empty() && m.textures[t].source < 0)
            WarnOnce(out.warnings,
                     "texture " + std::to_string(t) + " has no image; its materials draw without it");
        for (const Source& s : sources[t])
            uses[size_t(s.image)] |= used[t];
    }

    // Each texture takes the first of its images that decodes; a fallback is decoded only when
    // what comes before it did not.
    ImageDecoder images(m, guard, maxPixels, uses, out);
    std::vector<size_t> next(nt, 0);
    std::vector<int> chosen(nt, -1);
    for (;;) {
        std::vector<size_t> batch;
        for (size_t t = 0; t < nt; ++t) {
            for (; chosen[t] < 0 && next[t] < sources[t].size(); ++next[t]) {
                int img = sources[t][next[t]].image;
                if (!images.Tried(img)) {
                    batch.push_back(size_t(img));
                    break;
                }
                if (images.Good(img)) {
                    chosen[t] = images.First(img);
                    break;
                }
            }
        }
        if (batch.empty()) break;
        if (!images.Decode(batch, error)) return false;
    }

    std::vector<const char*> fellBack;
    for (size_t t = 0; t < nt; ++t) {
        TextureData d;
        // An unused texture decodes nothing; it names the image it would show.
        int core = m.textures[t].source;
        d.image = used[t] ? chosen[t] : core >= 0 && size_t(core) < n ? images.First(core) : -1;
        if (int s = m.textures[t].sampler; s >= 0) {
            if (size_t(s) < m.samplers.size()) {
                const auto& smp = m.samplers[size_t(s)];
                if (smp.magFilter > 0) d.sampler.magFilter = smp.magFilter;
                if (smp.minFilter > 0) d.sampler.minFilter = smp.minFilter;
                d.sampler.wrapS = smp.wrapS;
                d.sampler.wrapT = smp.wrapT;
            } else if (used[t]) {
                WarnOnce(out.warnings, "texture " + std::to_string(t) + " refers to missing sampler " +
                                           std::to_string(s) + "; it is sampled as by default");
            }
        }
        out.textures.push_back(d);
        if (!used[t] || sources[t].empty()) continue;
        if (chosen[t] < 0) {
            // What its last image, the one a viewer falls back to, said.
            int last = sources[t].back().image;
            std::string why = !images.Error(last).empty() ? images.Error(last)
                                                          : "image " + std::to_string(last) + " has no data";
            WarnOnce(out.warnings, why + "; its materials draw without it");
        } else if (const Source& first = sources[t].front();
                   !images.Good(first.image) &&
                   std::find(fellBack.begin(), fellBack.end(), first.extension) == fellBack.end()) {
            fellBack.push_back(first.extension);
            std::string why = images.Error(first.image);
            WarnOnce(out.warnings,
                     std::string(first.extension) + " images are not read (" +
                         (why.empty() ? "image " + std::to_string(first.image) + " has no data" : why) +
                         "); textures show their fallback images");
        }
    }
    // A texture without pixels leaves its slots as if the material had none.
    for (auto& mat : out.materials)
        for (TextureSlot* s : SlotsOf(mat))
            if (s->texture >= 0 && out.textures[size_t(s->texture)].image < 0) *s = TextureSlot{};
    return true;
}

} // namespace vt::render
