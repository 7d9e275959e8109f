#pragma once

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

} // namespace vt::app
