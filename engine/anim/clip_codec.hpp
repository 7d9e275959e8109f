#pragma once
#include "engine/anim/clip.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// Scene form of a key: [time, x, y, z].
template <> struct FieldCodec<AnimationKey> {
    static void Read(AnimationKey& out, const Json& v, LoadContext& ctx, const std::string& p) {
        float f[4];
        ReadFloats(f, 4, v, ctx, p, "[time, x, y, z]");
        out = {f[0], {f[1], f[2], f[3]}};
    }
    static Json Write(const AnimationKey& k) {
        return Json::array({k.time, k.value.x, k.value.y, k.value.z});
    }
};

} // namespace vt
