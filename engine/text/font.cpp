#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/text/text.hpp"

namespace vt::text {

namespace {
// Texts kept shaped; past this many the cache starts again (a UI holds far fewer).
constexpr size_t kShapedTexts = 2048;
constexpr size_t kShapedPiece = 1024;

bool IsLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}
} // namespace

struct Font::Impl {
    struct Face {
        std::vector<unsigned char> data;
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        float scale = 1;   // font units to size-1 pixels: size 1 is the line from ascender to descender
        long sizedFor = 0; // the em FreeType is set to, in 26.6 pixels
        ~Face() {
            if (hb) hb_font_destroy(hb);
            if (ft) FT_Done_Face(ft);
        }
    };
    FT_Library library = nullptr;
    std::vector<std::unique_ptr<Face>> faces;
    std::unordered_map<char32_t, GlyphId> glyphs;
    std::unordered_map<size_t, Shaped> shaped; // by the text's hash
    hb_buffer_t* buffer = nullptr;

    Impl() {
        if (FT_Init_FreeType(&library)) library = nullptr;
        buffer = hb_buffer_create();
    }
    ~Impl() {
        faces.clear();
        hb_buffer_destroy(buffer);
        if (library) FT_Done_FreeType(library);
    }

    GlyphId Find(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        GlyphId g;
        for (size_t f = 0; f < faces.size(); ++f)
            if (FT_UInt i = FT_Get_Char_Index(faces[f]->ft, c); i != 0) {
                g = {static_cast<uint32_t>(f), i};
                break;
            }
        return glyphs.emplace(c, g).first->second;
    }

    // Shapes cps[begin, end) with one face, adding its glyphs and their advances. A long run goes
    // to the shaper in pieces cut after spaces, so that its buffer stays small.
    void ShapeRun(Shaped& s, size_t begin, size_t end, uint32_t face) {
        while (end - begin > kShapedPiece) {
            size_t cut = begin + kShapedPiece;
            while (cut < end && cut < begin + 4 * kShapedPiece && s.cps[cut - 1] != ' ')
                ++cut;
            ShapePiece(s, begin, cut, face);
            begin = cut;
        }
        ShapePiece(s, begin, end, face);
    }
    void ShapePiece(Shaped& s, size_t begin, size_t end, uint32_t face) {
        const Face& f = *faces[face];
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(s.cps.data()),
                            static_cast<int>(s.cps.size()), static_cast<unsigned>(begin),
                            static_cast<int>(end - begin));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(f.hb, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
        for (unsigned i = 0; i < n; ++i) {
            ShapedGlyph g;
            g.cluster = info[i].cluster;
            g.id = {face, info[i].codepoint};
            g.advance = IsLineBreak(s.cps[g.cluster]) ? 0 : static_cast<float>(pos[i].x_advance) * f.scale;
            g.dx = static_cast<float>(pos[i].x_offset) * f.scale;
            g.dy = -static_cast<float>(pos[i].y_offset) * f.scale;
            s.advances[g.cluster] += g.advance;
            s.glyphs.push_back(g);
        }
    }

    void ShapeInto(Shaped& s, std::string_view text) {
        s.text.assign(text);
        DecodeUtf8(text, s.cps, &s.offsets);
        LineBreaks(s.cps, s.breaks);
        s.advances.assign(s.cps.size(), 0.0f);
        s.glyphs.clear();
        if (faces.empty()) return;
        // Runs of the font that draws them; spaces, controls and characters no font has stay
        // with the run they are in, so shaping is not cut at every space between Chinese words.
        size_t begin = 0;
        uint32_t runFace = 0;
        bool decided = false;
        for (size_t i = 0; i < s.cps.size(); ++i) {
            char32_t c = s.cps[i];
            GlyphId g = Find(c);
            if (c <= ' ' || g.index == 0) continue;
            if (!decided) {
                runFace = g.face;
                decided = true;
            } else if (g.face != runFace) {
                ShapeRun(s, begin, i, runFace);
                begin = i;
                runFace = g.face;
            }
        }
        if (begin < s.cps.size()) ShapeRun(s, begin, s.cps.size(), runFace);
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::vector<std::string>& paths) {
    impl_->faces.clear();
    impl_->glyphs.clear();
    impl_->shaped.clear();
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        auto face = std::make_unique<Impl::Face>();
        if (in) face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (face->data.empty() || !impl_->library ||
            FT_New_Memory_Face(impl_->library, face->data.data(), static_cast<FT_Long>(face->data.size()), 0,
                               &face->ft) ||
            !FT_IS_SCALABLE(face->ft) || face->ft->ascender - face->ft->descender <= 0) {
            Log::Warning("Font '" + path + "' could not be read; texts use the other fonts.");
            continue;
        }
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face->data.data()),
                                         static_cast<unsigned>(face->data.size()), HB_MEMORY_MODE_READONLY,
                                         nullptr, nullptr);
        hb_face_t* hbFace = hb_face_create(blob, 0);
        face->hb = hb_font_create(hbFace);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        hb_ot_font_set_funcs(face->hb);
        face->scale = 1.0f / static_cast<float>(face->ft->ascender - face->ft->descender);
        impl_->faces.push_back(std::move(face));
    }
    return !impl_->faces.empty();
}

bool Font::loaded() const {
    return !impl_->faces.empty();
}

Font::GlyphId Font::GlyphFor(char32_t c) const {
    return impl_->Find(c);
}

bool Font::HasGlyph(char32_t c) const {
    return impl_->Find(c).index != 0;
}

float Font::Advance(char32_t c) const {
    if (impl_->faces.empty()) return 0;
    GlyphId g = impl_->Find(c);
    const Impl::Face& f = *impl_->faces[g.face];
    return static_cast<float>(hb_font_get_glyph_h_advance(f.hb, g.index)) * f.scale;
}

float Font::Kern(char32_t a, char32_t b) const {
    GlyphId ga = impl_->Find(a), gb = impl_->Find(b);
    if (ga.index == 0 || gb.index == 0 || ga.face != gb.face) return 0;
    char32_t pair[2] = {a, b};
    Impl::Face& f = *impl_->faces[ga.face];
    hb_buffer_clear_contents(impl_->buffer);
    hb_buffer_add_utf32(impl_->buffer, reinterpret_cast<const uint32_t*>(pair), 2, 0, 2);
    hb_buffer_guess_segment_properties(impl_->buffer);
    hb_shape(f.hb, impl_->buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(impl_->buffer, &n);
    float sum = 0;
    for (unsigned i = 0; i < n; ++i)
        sum += static_cast<float>(pos[i].x_advance) * f.scale;
    return sum - Advance(a) - Advance(b);
}

float Font::ascent() const {
    if (impl_->faces.empty()) return 0.8f;
    const Impl::Face& f = *impl_->faces[0];
    return static_cast<float>(f.ft->ascender) * f.scale;
}

const Font::Shaped& Font::Shape(std::string_view text) const {
    size_t hash = std::hash<std::string_view>{}(text);
    auto it = impl_->shaped.find(hash);
    if (it != impl_->shaped.end() && it->second.text == text) return it->second;
    if (it == impl_->shaped.end()) {
        if (impl_->shaped.size() >= kShapedTexts) impl_->shaped.clear();
        it = impl_->shaped.try_emplace(hash).first;
    }
    impl_->ShapeInto(it->second, text); // a new text, or one whose hash another held
    return it->second;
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

void Font::Rasterise(GlyphId glyph, float pixelSize, Bitmap& bitmap, std::vector<uint8_t>& pixels) const {
    bitmap = {};
    pixels.clear();
    if (glyph.face >= impl_->faces.size() || !(pixelSize >= 1 && pixelSize <= 16384)) return; // NaN too
    Impl::Face& f = *impl_->faces[glyph.face];
    // The em at 72 dpi, in 26.6 points, for a line of `pixelSize` pixels.
    auto em = static_cast<FT_F26Dot6>(
        std::lround(static_cast<double>(pixelSize) * f.ft->units_per_EM * f.scale * 64.0));
    em = std::max<FT_F26Dot6>(em, 1);
    if (f.sizedFor != em) {
        if (FT_Set_Char_Size(f.ft, 0, em, 72, 72)) return;
        f.sizedFor = em;
    }
    if (FT_Load_Glyph(f.ft, glyph.index, FT_LOAD_TARGET_LIGHT) ||
        FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_LIGHT))
        return;
    const FT_Bitmap& b = f.ft->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    bitmap = {static_cast<int>(b.width), static_cast<int>(b.rows), f.ft->glyph->bitmap_left,
              -f.ft->glyph->bitmap_top};
    pixels.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch, bitmap.width,
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width));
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
