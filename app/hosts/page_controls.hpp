#pragma once
// What the page's API asks of a scene, found through the scene's own components rather than at
// fixed paths, so that any scene with view modes answers it however its interface is laid out.
#include <string_view>

namespace vt {
class Toggle;
class World;
} // namespace vt

namespace vt::hosts {

// The toggle of the view mode `name` ("Default", "Exploded", "XRay", "Airflow") of the scene's
// mode group, or null when the scene has no such mode.
Toggle* FindModeToggle(const World& world, std::string_view name);

// Turns the mode on as a tap on its toggle would (one already on stays on); false, with a warning,
// when the scene has no such mode.
bool SetMode(World& world, std::string_view name);

// Shows the product's material variant `name` as a tap on its toggle would; false, with a warning
// naming those there are, when it has no such variant.
bool SetVariant(World& world, std::string_view name);

} // namespace vt::hosts
