#pragma once
#include <string>
#include <vector>

#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace vt {

enum class TrackProperty { Position, Rotation, Scale };

// One key of a track. Rotation keys hold Euler angles in degrees and interpolate along the
// shorter arc between neighbouring keys.
struct AnimationKey {
    float time = 0;
    Vec3 value;
};

// Keys for one local property of one object, addressed by its path below the animator's object
// ("" is the animator's own object).
struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<AnimationKey> keys;
};

// Keyframed local poses over `length` seconds; a clip that does not loop holds its last pose.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // The clip's time for a normalised time (cycles played).
    float ClipTime(float normalizedTime) const;
    // Linear between keys, held beyond the first and the last; keys sorted by time.
    static Vec3 SampleVector(const AnimationTrack& track, float time);
    static Quat SampleRotation(const AnimationTrack& track, float time);
};

} // namespace vt
