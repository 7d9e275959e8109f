// HarfBuzz in one unit, its traces' function names left out: hb.hh passes __PRETTY_FUNCTION__ to
// tracing calls that do nothing without debugging, yet the names stay in the binary (140 KB of
// the page's wasm). Its include guard keeps this definition for the rest of the unit.
#include "hb.hh"
#undef HB_FUNC
#define HB_FUNC ""
#include "harfbuzz.cc"
