#pragma once
// While a person edits a product file, the camera they have turned to, captured as a view.
#include <string>

namespace vt {
class World;
}

namespace vt::app {

// The main camera as a product file's view entry, one line of JSON: yaw and pitch in degrees,
// the distance of the live view's orbit and the point it looks at. Empty without a camera.
std::string CaptureView(const World& world);

// With the capture key (C) pressed this frame, or the debug panel's "Capture view" clicked: the
// captured entry, printed; empty otherwise.
std::string CaptureViewOnKey(const World& world);

} // namespace vt::app
