#include "engine/anim/anim_types.hpp"

#include "engine/anim/animator.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterAnimatorTypes(Registry& r) {
    r.Enum<AnimatorParameterType>({{"Float", 0}, {"Bool", 1}});
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("speed", &AnimatorState::speed);
    r.Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("floatValue", &AnimatorParameter::floatValue)
        .Field("boolValue", &AnimatorParameter::boolValue);
    r.Component<Animator>("Animator")
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("parameters", &Animator::parameters)
        .Field("speed", &Animator::speed)
        .Op("Play", &Animator::Play);
}

} // namespace vt
