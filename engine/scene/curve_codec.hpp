#pragma once
#include "engine/math/curve.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// Scene form: a list of keys, each [time, value] or [time, value, inTangent, outTangent].
template <> struct FieldCodec<AnimationCurve> {
    static void Read(AnimationCurve& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (!v.is_array()) CodecFail(ctx, p, "a list of keys [time, value, inTangent, outTangent]", v);
        std::vector<Keyframe> keys;
        for (size_t i = 0; i < v.size(); ++i) {
            const Json& k = v[i];
            std::string kp = p + "/" + std::to_string(i);
            float f[4] = {0, 0, 0, 0};
            if (!k.is_array() || (k.size() != 2 && k.size() != 4))
                CodecFail(ctx, kp, "a key [time, value] or [time, value, inTangent, outTangent]", k);
            ReadFloats(f, static_cast<int>(k.size()), k, ctx, kp, "key numbers");
            keys.push_back({f[0], f[1], f[2], f[3]});
        }
        out = AnimationCurve(std::move(keys));
    }
    static Json Write(const AnimationCurve& c) {
        Json a = Json::array();
        for (const Keyframe& k : c.keys())
            a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
        return a;
    }
};

} // namespace vt
