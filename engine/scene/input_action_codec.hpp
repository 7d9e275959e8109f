#pragma once
#include "engine/input/input.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// Scene data names an action's binding: "MouseScroll", "MouseDelta", "MousePosition", or "None" / null
// for an action without a binding.
template <> struct FieldCodec<InputAction> {
    static void Read(InputAction& out, const Json& v, LoadContext& ctx, const std::string& p);
    static Json Write(const InputAction& a);
};

} // namespace vt
