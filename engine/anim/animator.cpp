/*
 * Runs a state machine that counts time in cycles of a state rather than in seconds. Each frame it
 * refreshes the hashes and bindings, looks for a transition if no fade is running, advances the
 * current state and any fade target, and then poses the objects. `current_` and `target_` index
 * `states`, with -1 for none, and `hashes_` runs parallel to that list. Parameters set between
 * frames take effect when the next frame reads them.
 */
#include "engine/anim/animator.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {
const std::string kNone;
constexpr std::string_view kPrefix = "Base Layer.";
} // namespace

// Unsigned arithmetic wraps on overflow, as the hash needs, and the byte cast gives the same
// result whether char is signed or not. The returned int may be negative.
int Animator::StringToHash(std::string_view path) {
    // FNV-1a, 32 bits.
    uint32_t h = 2166136261u;
    for (char c : path) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnCreate() {
    EnsureBuilt();
    EnsureBound();
}

// Callers may reach the animator before its creation (another component's creation) or after its
// states were edited; the current state is kept by name when it still exists.
void Animator::EnsureBuilt() {
    // The number of states is the only sign of a change: adding one rebuilds the hashes, while
    // renaming one in place does not.
    if (built_ && hashes_.size() == states.size()) return;
    std::string keep = built_ ? currentStateName() : std::string();
    built_ = true;
    hashes_.clear();
    current_ = -1;
    currentHash_ = 0;
    target_ = -1;
    std::string path;
    for (const auto& s : states) {
        path.assign(kPrefix);
        path += s.name;
        hashes_.push_back(StringToHash(path));
    }
    // A kept state wins over the default. Either way Enter restarts the state at time 0 and drops
    // a running fade.
    int start = defaultState.empty() ? 0 : IndexOf(defaultState);
    if (!keep.empty() && IndexOf(keep) >= 0)
        start = IndexOf(keep);
    else if (start < 0 && !states.empty()) {
        Log::Warning("Animator on '" + object().name + "': default state '" + defaultState +
                     "' does not exist; starting in the first state.");
        start = 0;
    }
    if (!states.empty()) Enter(start);
}

const std::string& Animator::currentStateName() const {
    return current_ >= 0 ? states[static_cast<size_t>(current_)].name : kNone;
}

int Animator::IndexOf(std::string_view state) const {
    if (state.substr(0, kPrefix.size()) == kPrefix) state.remove_prefix(kPrefix.size());
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int Animator::IndexOfHash(int hash) const {
    for (size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == hash) return static_cast<int>(i);
    return -1;
}

// Needs a valid index and a filled `hashes_`. It zeroes the time, so callers that want another
// starting time must set it afterwards.
void Animator::Enter(int index) {
    current_ = index;
    currentHash_ = hashes_[static_cast<size_t>(index)];
    normalizedTime_ = 0;
    enteredAt_ = object().world().time.time;
    target_ = -1;
}

bool Animator::CrossFade(std::string_view state, float normalizedDuration) {
    EnsureBuilt();
    int i = IndexOf(state);
    if (i < 0) {
        Log::Warning("Animator on '" + object().name + "': no state '" + std::string(state) + "'.");
        return false;
    }
    float length = current_ >= 0 ? StateLength(current_) : 1;
    float duration = std::isfinite(normalizedDuration) ? normalizedDuration * length : 0;
    // The fade is now in seconds: 0.25 cycles of a 2 second state give 0.5. The negated test also
    // sends NaN to the immediate switch.
    if (!(duration > 0)) {
        Enter(i);
        return true;
    }
    target_ = i;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    targetTime_ = 0;
    return true;
}

void Animator::OnFrame() {
    EnsureBuilt();
    if (current_ < 0) return;
    EnsureBound();
    // This must come before the state and its length are read below, since a transition without a
    // fade changes `current_` at once.
    if (target_ < 0) CheckTransitions();
    float dt = world().time.deltaTime * speed;
    const AnimatorState& s = states[static_cast<size_t>(current_)];
    float length = StateLength(current_);
    // With a length of 2 and both speeds at 1, a 0.1 second frame adds 0.05. The sum is not
    // wrapped here; ClipTime does that for looping clips.
    if (length > 0) normalizedTime_ += dt * s.speed * SpeedFactor(current_) / length;
    if (target_ >= 0) {
        // The target plays during the fade and keeps its time when it becomes current.
        const AnimatorState& t = states[static_cast<size_t>(target_)];
        float targetLength = StateLength(target_);
        if (targetLength > 0) targetTime_ += dt * t.speed * SpeedFactor(target_) / targetLength;
        // The fade follows the animator's `speed` but not the speed of either state.
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            float carried = targetTime_;
            Enter(target_);
            normalizedTime_ = carried;
        }
    }
    ApplyPose();
}

// The first parameter with the name decides: if its type is wrong, the search ends with a warning
// and a later namesake is not tried.
AnimatorParameter* Animator::Param(std::string_view name, AnimatorParameterType type) const {
    for (const auto& p : parameters)
        if (p.name == name) {
            if (p.type != type) {
                Log::Warning("Animator on '" + object().name + "': parameter '" + std::string(name) +
                             "' is not a " + (type == AnimatorParameterType::Float ? "float" : "bool") + ".");
                return nullptr;
            }
            return const_cast<AnimatorParameter*>(&p);
        }
    Log::Warning("Animator on '" + object().name + "': no parameter '" + std::string(name) + "'.");
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float)) p->floatValue = value;
}
float Animator::GetFloat(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Float);
    return p ? p->floatValue : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool)) p->boolValue = value;
}
bool Animator::GetBool(std::string_view name) const {
    auto* p = Param(name, AnimatorParameterType::Bool);
    return p && p->boolValue;
}

} // namespace vt
