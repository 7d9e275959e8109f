#pragma once
#include <string>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// A picture for UI images, named by its image file; the viewer loads and caches the pixels.
// An empty name is no sprite.
struct Sprite {
    std::string name;
    Sprite() = default;
    Sprite(std::string n) : name(std::move(n)) {}
    bool empty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

template <> struct FieldCodec<Sprite> {
    static void Read(Sprite& out, const Json& v, LoadContext& ctx, const std::string& p) {
        if (v.is_null()) {
            out = {};
            return;
        }
        if (!v.is_string()) CodecFail(ctx, p, "a sprite file name or null", v);
        out.name = v.get<std::string>();
    }
    static Json Write(const Sprite& s) { return s.empty() ? Json() : Json(s.name); }
};

// A UI image: a sprite tinted by a colour, or a plain coloured rectangle without one. Its enabled
// flag shows and hides it.
class Image : public Component {
  public:
    Sprite sprite;
    Color color = Color::White();
    // Whether the image catches the pointer.
    bool raycastTarget = true;
};

} // namespace vt

namespace vt {

// Clips the drawing and the pointer hits of everything below it to its own rectangle
// (a scroll view's viewport, for example).
class RectMask : public Component {};

} // namespace vt
