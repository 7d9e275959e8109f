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

// The main camera as a saved position of the presentation's flight rig (target, angle, upDown,
// nearFar, fov in the rig's own ranges), so that the rig flies to what is seen now. Empty without
// a camera or a rig.
std::string CaptureRigPosition(const World& world);

// With the capture key (C) pressed this frame, or the debug panel's "Capture view" clicked: the
// captured view entry, printed; with Shift held, the rig position. Empty otherwise.
std::string CaptureViewOnKey(const World& world);

} // namespace vt::app
