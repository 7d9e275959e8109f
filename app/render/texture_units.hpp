#pragma once
// The texture units of the renderer's programs, named in one place: a unit one pass binds and
// another samples must agree, and a pass's own must not disturb what the frame still needs.
#include "app/platform/gl.hpp"

namespace vt::render {

// A material's five slots in shader order (base colour, metallic-roughness, normal, occlusion,
// emissive) take the units from kUnitMaterial on.
constexpr int kUnitMaterial = 0;
constexpr int kMaterialSlots = 5;
constexpr int kUnitShadowMap = 5;
constexpr int kUnitOpaqueCopy = 6;  // what transmissive surfaces look through
constexpr int kUnitEnvironment = 7; // and where uploads bind, which then bind the image again
constexpr int kUnitGroundShade = 8;
constexpr int kUnitFrame = 9; // the copy and edge filter passes' source: clear of the frame's textures
// The shadow map's depth pass samples its masked surfaces' base colour, and the present pass the
// finished frame, on unit 0: nothing else is bound while they draw.
constexpr int kUnitDepthAlpha = 0;
constexpr int kUnitPresent = 0;

inline GLenum TextureUnit(int unit) {
    return GLenum(GL_TEXTURE0 + unit);
}

} // namespace vt::render
