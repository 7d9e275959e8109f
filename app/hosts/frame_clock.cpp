#include "frame_clock.hpp"

#include <algorithm>

namespace vt::hosts {

float FrameClock::Next(double seconds) {
    if (!measured_) return dt_;
    float dt = last_ >= 0 ? float(std::clamp(seconds - last_, 0.0, kMaxStall)) : dt_;
    last_ = seconds;
    return dt;
}

} // namespace vt::hosts
