// Text of any bytes laid out, measured and checked for missing glyphs with the UI font, wrapped
// at a width taken from the input: the way every label and string-table entry reaches the screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/text/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const vt::text::Font& font = vt::text::UiFont();
    float fontSize = 4 + data[0] % 64;
    float wrap = data[1] % 4 == 0 ? 0 : float(data[1]) * 4;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    static vt::text::Layout layout;
    vt::text::LayOut(font, text, fontSize, wrap, layout);
    for (size_t i = 0; i < layout.lines.size(); ++i)
        vt::text::LineOrigin(layout, i, {wrap, 100}, 0.5f, 0.5f);
    vt::text::Measure(font, text, fontSize, wrap);
    std::u32string missing;
    font.Missing(text, missing);
    return 0;
}
