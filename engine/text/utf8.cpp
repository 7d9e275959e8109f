#include "engine/text/text.hpp"

namespace vt::text {

void DecodeUtf8(std::string_view s, std::vector<char32_t>& out, std::vector<uint32_t>* offsets) {
    out.clear();
    if (offsets) offsets->clear();
    size_t i = 0, n = s.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < n) {
        size_t start = i;
        unsigned char b = byte(i);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        bool ok = extra >= 0;
        ++i;
        for (int k = 0; ok && k < extra; ++k, ++i) {
            if (i >= n || (byte(i) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (byte(i) & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are malformed too.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            c = 0xFFFD;
            i = start + 1;
            while (i < n && (byte(i) & 0xC0) == 0x80 && i - start < 4)
                ++i;
        }
        out.push_back(c);
        if (offsets) offsets->push_back(static_cast<uint32_t>(start));
    }
    if (offsets) offsets->push_back(static_cast<uint32_t>(n));
}

} // namespace vt::text
