/*
 * Turns cycles played into a time within the clip and samples a track at that time. Both samplers
 * use Segment to find the key and the blend to its successor, so they hold the end keys alike. An
 * empty track gives a zero vector or no rotation.
 */
#include "engine/anim/clip.hpp"

#include <cmath>

#include "engine/math/scalar.hpp"

namespace vt {
namespace {

// Index of the last key at or before `time` (0 before the first), and the blend to the next.
size_t Segment(const std::vector<AnimationKey>& keys, float time, float& t) {
    t = 0;
    size_t n = keys.size();
    if (n < 2 || !(time > keys[0].time)) return 0;
    if (time >= keys[n - 1].time) return n - 1;
    size_t i = 0;
    while (i + 1 < n && keys[i + 1].time <= time)
        ++i;
    float span = keys[i + 1].time - keys[i].time;
    // With keys at 0, 1 and 3 seconds, time 2 gives index 1 and a blend of 0.5.
    t = span > 0 ? (time - keys[i].time) / span : 1;
    return i;
}

} // namespace

float AnimationClip::ClipTime(float normalizedTime) const {
    if (!(length > 0) || !std::isfinite(normalizedTime)) return 0;
    // After 2.25 cycles of a 2 second clip, looping gives 0.5 seconds; the clamped branch below
    // gives 2.
    if (loop) return Repeat(normalizedTime, 1) * length;
    return Clamp01(normalizedTime) * length;
}

Vec3 AnimationClip::SampleVector(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    float t;
    size_t i = Segment(keys, time, t);
    if (i + 1 >= keys.size() || t == 0) return keys[i].value;
    return Vec3::Lerp(keys[i].value, keys[i + 1].value, t);
}

Quat AnimationClip::SampleRotation(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return Quat::Identity();
    float t;
    size_t i = Segment(keys, time, t);
    if (i + 1 >= keys.size() || t == 0) return Quat::Euler(keys[i].value);
    return Quat::Slerp(Quat::Euler(keys[i].value), Quat::Euler(keys[i + 1].value), t);
}

} // namespace vt
