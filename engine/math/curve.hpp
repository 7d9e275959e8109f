#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace vt {

struct Keyframe {
    float time = 0, value = 0;
    // Slopes (value per unit time) arriving at and leaving the key; an infinite slope holds the value.
    float inTangent = 0, outTangent = 0;
    constexpr bool operator==(const Keyframe&) const = default;
};

// Piecewise cubic Hermite curve over keys sorted by time; flat outside the key range.
class AnimationCurve {
  public:
    // Keys (0, 0) and (1, 1) with flat tangents: evaluates to 3t^2 - 2t^3 on [0, 1].
    AnimationCurve() : keys_{{0, 0, 0, 0}, {1, 1, 0, 0}} {}
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Empty() { return AnimationCurve(std::vector<Keyframe>{}); }
    // Flat tangents at both ends: ease in and out from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    // 0 for an empty curve; the first or last value before or after the keys. Allocation-free.
    float Evaluate(float t) const;

    // Inserts in time order and returns the key's index; a key at an existing time replaces it.
    // Non-finite times are rejected with -1.
    int AddKey(Keyframe k);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(std::size_t index);
    void Clear() { keys_.clear(); }

    std::span<const Keyframe> keys() const { return keys_; }
    std::size_t size() const { return keys_.size(); }
    const Keyframe& operator[](std::size_t i) const { return keys_[i]; }

  private:
    std::vector<Keyframe> keys_;
};

} // namespace vt
