/*
 * Describes the animator and the data it is built from to the registry, pairing a text name with
 * each C++ member. Enums and records come before the types whose fields hold them, and the
 * component that gathers them comes last. Track keys have no record here; they go through the
 * codec in clip_codec.hpp.
 */
#include "engine/anim/anim_types.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_codec.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterAnimatorTypes(Registry& r) {
    // The numbers equal the enumerators' own values, Float 0 and Bool 1, so a reordered enum needs
    // this list changed with it.
    r.Enum<AnimatorParameterType>({{"Float", 0}, {"Bool", 1}});
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("speed", &AnimatorState::speed)
        .Field("clip", &AnimatorState::clip)
        .Field("speedParameter", &AnimatorState::speedParameter);
    r.Enum<TrackProperty>({{"Position", 0}, {"Rotation", 1}, {"Scale", 2}});
    // `keys` holds AnimationKey elements, whose array form comes from a FieldCodec specialisation,
    // so the clip_codec.hpp include must stay even though nothing here names it.
    r.Record<AnimationTrack>("AnimationTrack")
        .Field("path", &AnimationTrack::path)
        .Field("property", &AnimationTrack::property)
        .Field("keys", &AnimationTrack::keys);
    r.Record<AnimationClip>("AnimationClip")
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks);
    r.Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("parameter", &AnimatorTransition::parameter)
        .Field("value", &AnimatorTransition::value)
        .Field("duration", &AnimatorTransition::duration)
        .Field("offset", &AnimatorTransition::offset);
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
        .Field("clips", &Animator::clips)
        .Field("transitions", &Animator::transitions)
        .Op("Play", &Animator::Play);
}

} // namespace vt
