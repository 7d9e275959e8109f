#pragma once
#include "options.hpp"

namespace vt {
class World;
}

namespace vt::app {

// Prints every log line with its level: "[info] ...", "[warning] ...", "[error] ...".
class ConsoleLog {
  public:
    ConsoleLog();
    ~ConsoleLog();
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }

  private:
    int id_;
    int errors_ = 0, warnings_ = 0;
};

// Loads `o.input` as the start scene of `world`, with the scene list it declares. Returns an
// exit code.
int LoadStartScene(World& world, const Options& o);

// The logic-only run: no window, no GL.
int RunLogicOnly(const Options& o);

} // namespace vt::app
