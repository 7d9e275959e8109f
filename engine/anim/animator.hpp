#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.hpp"
#include "engine/scene/component.hpp"

namespace vt {

struct AnimatorState {
    // A constructor keeps the short forms {"Front"} and {"Front", 2} complete.
    AnimatorState(std::string name_ = {}, float length_ = 1, float speed_ = 1)
        : name(std::move(name_)), length(length_), speed(speed_) {}
    std::string name; // registered as "Base Layer." + name
    float length = 1; // seconds of one cycle; normalised transition times count in it
    float speed = 1;
    std::string clip;           // name of a clip of the animator; its length replaces `length`
    std::string speedParameter; // float parameter that multiplies `speed`; empty: none
};

// Moves to `to` when the bool parameter `parameter` equals `value`; an empty `from` means from any
// other state. `duration` counts cycles of the current state, as in CrossFade; the new state
// starts at the normalised time `offset`.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
    float duration = 0;
    float offset = 0;
};

enum class AnimatorParameterType { Float, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    bool boolValue = false;
};

// An animation state machine of one base layer: named states, the current one, cross-fades and
// float and bool parameters. Clips that pose the model attach to states later; until then a
// state is a name, a length and a speed, and the animator tracks its normalised time.
class Animator : public Component {
  public:
    static constexpr const char* kBaseLayer = "Base Layer";

    std::vector<AnimatorState> states;
    std::string defaultState; // empty: the first state
    std::vector<AnimatorParameter> parameters;
    float speed = 1;
    // Clips pose descendants by path each frame; during a cross-fade the two states' poses blend.
    std::vector<AnimationClip> clips;
    std::vector<AnimatorTransition> transitions;

    // Hash of a state path such as "Base Layer.Front"; stable across runs.
    static int StringToHash(std::string_view path);

    // The current state: its full-path hash (0 when there are no states), its name and its
    // normalised time (cycles played).
    int currentStateHash() {
        EnsureBuilt();
        return currentHash_;
    }
    const std::string& currentStateName() const;
    float normalizedTime() const { return normalizedTime_; }
    // Game time at which the current state was entered.
    double stateEnteredTime() const { return enteredAt_; }
    bool isInTransition() const { return target_ >= 0; }
    bool HasState(int fullPathHash) const { return IndexOfHash(fullPathHash) >= 0; }

    // Moves to the state named `state` ("Front" or "Base Layer.Front") over `normalizedDuration`
    // cycles of the current state; 0 switches at once. The current state changes when the fade
    // ends. Logs and returns false for an unknown state.
    bool CrossFade(std::string_view state, float normalizedDuration);
    // Switches at once.
    bool Play(std::string_view state) { return CrossFade(state, 0); }

    // Parameters by name; an unknown name or a parameter of the other type logs a warning.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    void OnCreate() override;
    void OnFrame() override;

  private:
    void EnsureBuilt();
    int IndexOf(std::string_view state) const;
    int IndexOfHash(int hash) const;
    void Enter(int index);
    AnimatorParameter* Param(std::string_view name, AnimatorParameterType type) const;
    int ParamIndex(std::string_view name, AnimatorParameterType type) const;
    void EnsureBound();
    void CheckTransitions();
    float StateLength(int state) const;
    float SpeedFactor(int state) const;
    void ApplyPose();
    void Pose(int clip, float time, float weight);
    std::vector<int> hashes_;
    bool built_ = false;
    int current_ = -1;
    int currentHash_ = 0;
    float normalizedTime_ = 0;
    double enteredAt_ = 0;
    int target_ = -1;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    float targetTime_ = 0; // normalised time of the state being faded to
    // Clip bindings, rebuilt when the lists change size.
    size_t boundSizes_[4] = {~size_t(0), 0, 0, 0};
    std::vector<int> stateClip_, stateSpeedParam_;
    std::vector<int> transitionFrom_, transitionTo_, transitionParam_;
    std::vector<std::vector<Ref<SceneObject>>> clipTargets_;
};

} // namespace vt
