#pragma once

namespace vt::Utilities {

// True when the UI event system's default pointer is over a UI element.
bool CheckForUIBlocking();
// Asks the platform to end the application.
void Quit();

} // namespace vt::Utilities
