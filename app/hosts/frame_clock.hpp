#pragma once
// How every host turns its clock into the world's frame time, so a window, a page, a headless
// and a logic-only run step the same way: a window and a page run on the measured time between
// frames, a stall counting as at most kMaxStall; a frame time given on the command line, and any
// run without a window, is fixed. A host that stops stepping (a hidden page, a lost context)
// pauses the clock, and time resumes where it stopped.
#include "app/session/options.hpp"

namespace vt::hosts {

class FrameClock {
  public:
    static constexpr double kMaxStall = 0.1; // seconds: a stalled tab or window resumes without a jump

    explicit FrameClock(const app::Options& o)
        : measured_(!o.dtGiven && o.mode == app::RunMode::Window), dt_(o.dt) {}

    // The coming frame's time, with the host's monotonic clock at `seconds` (ignored when fixed).
    // The first frame, and the first after a pause, take the fixed time.
    float Next(double seconds = 0);
    void Pause() { last_ = -1; }

  private:
    bool measured_;
    float dt_;
    double last_ = -1;
};

} // namespace vt::hosts
