#pragma once

namespace vt {

// Where text sits in its rectangle; shared by the UI toolkit and the debug drawing.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

} // namespace vt
