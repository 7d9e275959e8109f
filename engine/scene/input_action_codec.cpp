#include "engine/scene/input_action_codec.hpp"

namespace vt {
namespace {
struct BindingName {
    const char* name;
    InputAction::Binding binding;
};
constexpr BindingName kBindings[] = {{"None", InputAction::Binding::None},
                                     {"MouseScroll", InputAction::Binding::MouseScroll},
                                     {"MouseDelta", InputAction::Binding::MouseDelta},
                                     {"MousePosition", InputAction::Binding::MousePosition}};
} // namespace

void FieldCodec<InputAction>::Read(InputAction& out, const Json& v, LoadContext& ctx, const std::string& p) {
    if (v.is_null()) {
        out.binding = InputAction::Binding::None;
        return;
    }
    if (v.is_string())
        for (const auto& b : kBindings)
            if (v.get<std::string>() == b.name) {
                out.binding = b.binding;
                return;
            }
    CodecFail(ctx, p, "a binding \"MouseScroll\", \"MouseDelta\", \"MousePosition\", \"None\" or null", v);
}

Json FieldCodec<InputAction>::Write(const InputAction& a) {
    for (const auto& b : kBindings)
        if (b.binding == a.binding) return b.name;
    return nullptr;
}

} // namespace vt
