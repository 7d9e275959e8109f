#include <algorithm>
#include <cmath>

#include "engine/text/text.hpp"

namespace vt::text {

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(64, size)), dirtyBottom_(size_) {
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
}

void GlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    entries_.clear();
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    ++version_;
    dirtyTop_ = 0, dirtyBottom_ = size_;
}

GlyphAtlas::Glyph GlyphAtlas::Get(const Font& font, Font::GlyphId id, float pixelSize) {
    // In eighths of a pixel: a glyph is at most a sixteenth of a pixel off its size, and a text
    // that grows (a button pressed) rasterises anew every eighth, not every frame.
    float largest = std::min(static_cast<float>(size_ / 4), 4095.0f);
    long eighths = std::isfinite(pixelSize) ? std::lround(std::clamp(pixelSize, 1.0f, largest) * 8) : 8;
    pixelSize = static_cast<float>(eighths) / 8.0f;
    uint64_t key = (static_cast<uint64_t>(id.face) << 48) | (static_cast<uint64_t>(id.index) << 16) |
                   static_cast<uint64_t>(eighths);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, uint64_t k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) return it->glyph;

    Font::Bitmap b;
    font.Rasterise(id, pixelSize, b, scratch_);
    const size_t stride = static_cast<size_t>(b.width);
    b.width = std::min(b.width, size_ - 2), b.height = std::min(b.height, size_ - 2);
    if (penX_ + b.width + 1 > size_) { // next row
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + b.height + 1 > size_) { // full: start again
        Clear();
        return Get(font, id, pixelSize);
    }
    uint8_t* dest =
        pixels_.data() + static_cast<size_t>(penY_) * static_cast<size_t>(size_) + static_cast<size_t>(penX_);
    for (int y = 0; y < b.height; ++y)
        std::copy_n(scratch_.data() + static_cast<size_t>(y) * stride, b.width,
                    dest + static_cast<size_t>(y) * static_cast<size_t>(size_));
    float inv = 1.0f / static_cast<float>(size_);
    Glyph g;
    g.u0 = static_cast<float>(penX_) * inv;
    g.v0 = static_cast<float>(penY_) * inv;
    g.u1 = static_cast<float>(penX_ + b.width) * inv;
    g.v1 = static_cast<float>(penY_ + b.height) * inv;
    g.x0 = static_cast<float>(b.left);
    g.y0 = static_cast<float>(b.top);
    g.x1 = static_cast<float>(b.left + b.width);
    g.y1 = static_cast<float>(b.top + b.height);
    penX_ += b.width + 1;
    rowHeight_ = std::max(rowHeight_, b.height);
    if (b.width > 0) {
        ++version_;
        dirtyTop_ = std::min(dirtyTop_, penY_), dirtyBottom_ = std::max(dirtyBottom_, penY_ + b.height);
    }
    it = std::lower_bound(entries_.begin(), entries_.end(), key,
                          [](const Entry& e, uint64_t k) { return e.key < k; });
    return entries_.insert(it, {key, g})->glyph;
}

} // namespace vt::text
