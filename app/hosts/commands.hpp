#pragma once
// Commands beside showing a presentation: `vitrine new MODEL DIR [--force]`.

namespace vt::app {

// True when argv names a command; `code` is then its exit code.
bool RunCommand(int argc, const char* const* argv, int& code);

} // namespace vt::app
