#pragma once
#include "app/render/renderer.hpp"

namespace vt::app {

// The gizmo pass's recorded shapes as lines.
void GizmoLines(render::LineBatch& lines);

} // namespace vt::app
