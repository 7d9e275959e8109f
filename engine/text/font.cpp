#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/text/text.hpp"

namespace vt::text {

struct Font::Impl {
    struct Face {
        std::vector<unsigned char> data;
        stbtt_fontinfo info{};
        float scale = 1; // font units to size-1 pixels
    };
    struct Glyph {
        int face = 0, index = 0; // index 0: the missing-glyph box
        float advance = 0;
    };
    std::vector<std::unique_ptr<Face>> faces;
    std::unordered_map<char32_t, Glyph> cache;
    std::unordered_map<uint64_t, float> kerns; // by pair of characters

    const Glyph& Find(char32_t c) {
        auto it = cache.find(c);
        if (it != cache.end()) return it->second;
        Glyph g;
        for (size_t f = 0; f < faces.size(); ++f)
            if (int i = stbtt_FindGlyphIndex(&faces[f]->info, static_cast<int>(c)); i != 0) {
                g.face = static_cast<int>(f);
                g.index = i;
                break;
            }
        if (!faces.empty()) {
            int advance = 0, bearing = 0;
            const Face& face = *faces[static_cast<size_t>(g.face)];
            stbtt_GetGlyphHMetrics(&face.info, g.index, &advance, &bearing);
            g.advance = static_cast<float>(advance) * face.scale;
        }
        return cache.emplace(c, g).first->second;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::vector<std::string>& paths) {
    impl_->faces.clear();
    impl_->cache.clear();
    impl_->kerns.clear();
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        auto face = std::make_unique<Impl::Face>();
        if (in) face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            Log::Warning("Font '" + path + "' could not be read; texts use the other fonts.");
            continue;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, 1.0f);
        impl_->faces.push_back(std::move(face));
    }
    return !impl_->faces.empty();
}

bool Font::loaded() const {
    return !impl_->faces.empty();
}

bool Font::HasGlyph(char32_t c) const {
    return impl_->Find(c).index != 0;
}

float Font::Advance(char32_t c) const {
    return impl_->Find(c).advance;
}

float Font::Kern(char32_t a, char32_t b) const {
    uint64_t key = (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b);
    if (auto it = impl_->kerns.find(key); it != impl_->kerns.end()) return it->second;
    const Impl::Glyph& ga = impl_->Find(a);
    const Impl::Glyph& gb = impl_->Find(b);
    float k = 0;
    if (ga.index != 0 && gb.index != 0 && ga.face == gb.face) {
        const Impl::Face& face = *impl_->faces[static_cast<size_t>(ga.face)];
        k = static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, ga.index, gb.index)) * face.scale;
    }
    return impl_->kerns.emplace(key, k).first->second;
}

float Font::ascent() const {
    if (impl_->faces.empty()) return 0.8f;
    const Impl::Face& f = *impl_->faces[0];
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    return static_cast<float>(ascent) * f.scale;
}

void Font::Missing(std::string_view text, std::u32string& out) const {
    std::vector<char32_t> cps;
    DecodeUtf8(text, cps);
    // A set of what is listed already: a text of many distinct characters stays linear.
    std::unordered_set<char32_t> listed(out.begin(), out.end());
    for (char32_t c : cps)
        if (c >= 0x20 && c != 0x7F && !listed.count(c) && !HasGlyph(c)) {
            listed.insert(c);
            out.push_back(c);
        }
}

void Font::Rasterise(char32_t c, float pixelSize, Bitmap& bitmap, uint8_t* dest, int stride) const {
    bitmap = {};
    if (impl_->faces.empty()) return;
    const Impl::Glyph& g = impl_->Find(c);
    const Impl::Face& face = *impl_->faces[static_cast<size_t>(g.face)];
    float scale = face.scale * pixelSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face.info, g.index, scale, scale, &x0, &y0, &x1, &y1);
    bitmap = {x1 - x0, y1 - y0, x0, y0};
    if (dest && bitmap.width > 0 && bitmap.height > 0)
        stbtt_MakeGlyphBitmap(&face.info, dest, bitmap.width, bitmap.height, stride, scale, scale, g.index);
}

namespace {
std::vector<std::string>& UiFontFiles() {
    static std::vector<std::string> files = DefaultUiFontFiles();
    return files;
}
} // namespace

std::vector<std::string> DefaultUiFontFiles() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

void SetUiFontFiles(std::vector<std::string> paths) {
    UiFontFiles() = std::move(paths);
}

const Font& UiFont() {
    static Font* font = [] {
        auto* f = new Font; // lives for the process: texts measure during static teardown too
        if (!f->Load(UiFontFiles()))
            Log::Warning("No UI font could be read (install fonts-dejavu-core and fonts-wqy-microhei); "
                         "texts are measured with stand-in metrics.");
        return f;
    }();
    return *font;
}

} // namespace vt::text
