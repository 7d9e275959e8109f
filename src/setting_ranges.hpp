#pragma once
#include "engine/scene/registry.hpp"

namespace vt {

// The sensible values of the components' number settings, by kind. Wide enough for any scene a
// designer means, narrow enough that a typo or a stray exponent cannot freeze, flip or blow up a
// presentation.
inline constexpr Range kSeconds{0, 3600};      // durations, delays and smoothing times
inline constexpr Range kRatio{0, 1};           // a place between two limits, an opacity, a mask
inline constexpr Range kLooseRatio{-1e3, 1e3}; // ratios that are clamped where they are used
inline constexpr Range kDistance{0, 1e6};      // scene units
inline constexpr Range kOffset{-1e6, 1e6};     // scene units either way: heights, offsets
inline constexpr Range kHeading{-1e5, 1e5};    // degrees; any number of turns, not an absurd one
inline constexpr Range kPitch{-90, 90};        // degrees; beyond straight up or down the view flips
inline constexpr Range kRigFieldOfView{0, 160};
inline constexpr Range kLensShift{-10, 10};
inline constexpr Range kFactor{0, 1e3};          // scales an input
inline constexpr Range kSignedFactor{-1e3, 1e3}; // scales an input; negative inverts it
inline constexpr Range kPointerSpeed{-1e4, 1e4}; // per screen width or height; negative inverts
inline constexpr Range kTurnSpeed{-3600, 3600};  // degrees per second, either way
inline constexpr Range kTurnPerFrame{-360, 360}; // degrees per frame, either way
inline constexpr Range kAxis{-1e3, 1e3};         // a direction, normalised where it is used
inline constexpr Range kCanvasLength{0, 1e5};
inline constexpr Range kCanvasPosition{-1e5, 1e5};
inline constexpr Range kIndex{0, 1e6};
inline constexpr Range kIndexOrNone{-1, 1e6}; // -1 names no entry
// Screen sizes in pixels whose sums of squares stay within 32-bit integers.
inline constexpr Range kScreenPixels{1, 32767};

} // namespace vt
