// The animator's clips, their bindings to objects, bool-driven transitions and speed parameters.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {
namespace {

// Takes a name with or without the layer prefix; when names repeat, the first state wins.
int FindState(const std::vector<AnimatorState>& states, std::string_view name) {
    constexpr std::string_view prefix = "Base Layer.";
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace

// Unlike Param, this matches name and type together and stays silent, which leaves EnsureBound to
// log a message that names the state or transition concerned.
int Animator::ParamIndex(std::string_view name, AnimatorParameterType type) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name && parameters[i].type == type) return static_cast<int>(i);
    return -1;
}

// Names are resolved once, and each problem is logged once, so frames do no lookups.
void Animator::EnsureBound() {
    // The first stored size starts at the largest size_t, which no list reaches, so the first call
    // binds even when the lists are empty. Later edits that leave all four counts unchanged keep
    // the old bindings.
    size_t sizes[4] = {states.size(), clips.size(), transitions.size(), parameters.size()};
    if (std::equal(sizes, sizes + 4, boundSizes_)) return;
    std::copy(sizes, sizes + 4, boundSizes_);
    const std::string who = "Animator on '" + object().name + "': ";

    clipTargets_.assign(clips.size(), {});
    for (size_t c = 0; c < clips.size(); ++c) {
        AnimationClip& clip = clips[c];
        for (size_t t = 0; t < clip.tracks.size(); ++t) {
            AnimationTrack& track = clip.tracks[t];
            // Sampling needs ascending times. The stable sort keeps keys with equal times in their
            // listed order, so two keys at 1 second make a step: at that time the later one is
            // used.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
            SceneObject* o = track.path.empty() ? &object() : object().FindChild(track.path);
            if (!o)
                Log::Warning(who + "clip '" + clip.name + "' animates '" + track.path +
                             "', which is not below the animator; that track is skipped.");
            // A missing object is stored too, which keeps this list's indices in line with the
            // clip's tracks; Pose skips the null entry.
            clipTargets_[c].emplace_back(o);
        }
    }

    stateClip_.assign(states.size(), -1);
    stateSpeedParam_.assign(states.size(), -1);
    for (size_t s = 0; s < states.size(); ++s) {
        const AnimatorState& st = states[s];
        if (!st.clip.empty()) {
            // The search stops at the first clip with the name, so later duplicates are not used.
            for (size_t c = 0; c < clips.size() && stateClip_[s] < 0; ++c)
                if (clips[c].name == st.clip) stateClip_[s] = static_cast<int>(c);
            if (stateClip_[s] < 0)
                Log::Warning(who + "state '" + st.name + "' plays no clip '" + st.clip + "'.");
        }
        if (!st.speedParameter.empty()) {
            stateSpeedParam_[s] = ParamIndex(st.speedParameter, AnimatorParameterType::Float);
            if (stateSpeedParam_[s] < 0)
                Log::Warning(who + "state '" + st.name + "' has no float parameter '" + st.speedParameter +
                             "' for its speed.");
        }
    }

    transitionFrom_.assign(transitions.size(), -1);
    transitionTo_.assign(transitions.size(), -1);
    transitionParam_.assign(transitions.size(), -1);
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& tr = transitions[i];
        transitionTo_[i] = FindState(states, tr.to);
        // An empty `from` leaves -1, the same as an unknown name. CheckTransitions therefore tests
        // the string itself to tell "from any state" from a name that failed to resolve.
        if (!tr.from.empty()) transitionFrom_[i] = FindState(states, tr.from);
        transitionParam_[i] = ParamIndex(tr.parameter, AnimatorParameterType::Bool);
        if (transitionTo_[i] < 0 || (!tr.from.empty() && transitionFrom_[i] < 0))
            Log::Warning(who + "transition '" + tr.from + "' -> '" + tr.to +
                         "' names an unknown state; it never fires.");
        else if (transitionParam_[i] < 0)
            Log::Warning(who + "transition '" + tr.from + "' -> '" + tr.to + "' has no bool parameter '" +
                         tr.parameter + "'; it never fires.");
    }
}

// List order is priority: the first transition that passes fires and the rest wait for a later
// call. Relies on EnsureBound having sized the three index lists.
void Animator::CheckTransitions() {
    for (size_t i = 0; i < transitions.size(); ++i) {
        int to = transitionTo_[i], from = transitionFrom_[i], param = transitionParam_[i];
        // Skipping the current state stops a "from any" transition from restarting its own target
        // every frame while its bool still holds.
        if (to < 0 || param < 0 || to == current_) continue;
        if (!transitions[i].from.empty() && from != current_) continue;
        if (parameters[static_cast<size_t>(param)].boolValue != transitions[i].value) continue;
        const AnimatorTransition& tr = transitions[i];
        float offset = std::isfinite(tr.offset) ? tr.offset : 0;
        CrossFade(states[static_cast<size_t>(to)].name, tr.duration);
        // CrossFade resets the time of the state it moves to, so the offset must be written
        // afterwards. A running fade keeps that time in `targetTime_`; after an immediate switch
        // it is `normalizedTime_`. An offset of 0.5 starts the new state half a cycle in.
        if (target_ >= 0)
            targetTime_ = offset;
        else
            normalizedTime_ = offset;
        return;
    }
}

// A bound clip's positive length wins over the state's own. The size check matters because
// CrossFade can arrive here before EnsureBound has run, when the table may still be shorter than
// `states`.
float Animator::StateLength(int state) const {
    int c = static_cast<size_t>(state) < stateClip_.size() ? stateClip_[static_cast<size_t>(state)] : -1;
    if (c >= 0 && clips[static_cast<size_t>(c)].length > 0) return clips[static_cast<size_t>(c)].length;
    return states[static_cast<size_t>(state)].length;
}

// No bound parameter means a factor of 1. A NaN or infinite value becomes 0, which holds the state
// still instead of spoiling its accumulated time.
float Animator::SpeedFactor(int state) const {
    int p = static_cast<size_t>(state) < stateSpeedParam_.size()
                ? stateSpeedParam_[static_cast<size_t>(state)]
                : -1;
    if (p < 0) return 1;
    float v = parameters[static_cast<size_t>(p)].floatValue;
    return std::isfinite(v) ? v : 0.0f;
}

// The order matters: the current clip is written in full first, and the target is then blended
// over it. Halfway through a fade, a current x of 0 and a target x of 10 give 5. Reversed, the
// full write would erase the blend on tracks both clips share.
void Animator::ApplyPose() {
    if (current_ < 0 || stateClip_.empty()) return;
    int from = stateClip_[static_cast<size_t>(current_)];
    if (from >= 0) Pose(from, clips[static_cast<size_t>(from)].ClipTime(normalizedTime_), 1);
    if (target_ < 0) return;
    int to = stateClip_[static_cast<size_t>(target_)];
    float w = fadeDuration_ > 0 ? Clamp01(fadeElapsed_ / fadeDuration_) : 1;
    if (to >= 0) Pose(to, clips[static_cast<size_t>(to)].ClipTime(targetTime_), w);
}

// Weight 1 writes the clip's pose; less blends from the pose the object holds now.
void Animator::Pose(int clip, float time, float weight) {
    const AnimationClip& c = clips[static_cast<size_t>(clip)];
    const auto& targets = clipTargets_[static_cast<size_t>(clip)];
    // The second bound covers tracks added to a clip after binding, which have no target yet.
    // Properties without a track are left as they are.
    for (size_t i = 0; i < c.tracks.size() && i < targets.size(); ++i) {
        SceneObject* o = targets[i].get();
        if (!o) continue;
        const AnimationTrack& track = c.tracks[i];
        switch (track.property) {
        case TrackProperty::Position:
            o->SetLocalPosition(
                Vec3::Lerp(o->localPosition(), AnimationClip::SampleVector(track, time), weight));
            break;
        case TrackProperty::Rotation:
            o->SetLocalRotation(
                Quat::Slerp(o->localRotation(), AnimationClip::SampleRotation(track, time), weight));
            break;
        case TrackProperty::Scale:
            o->SetLocalScale(Vec3::Lerp(o->localScale(), AnimationClip::SampleVector(track, time), weight));
            break;
        }
    }
}

} // namespace vt
