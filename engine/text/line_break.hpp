#pragma once
// Inside the text module.
#include "engine/text/text.hpp"

namespace vt::text {
// Whether a line may begin with `c` when a word must break between characters: not closing
// punctuation, marks that attach to what precedes, spaces or glue.
bool MayStartLine(char32_t c);
} // namespace vt::text
