#pragma once
// The JSON Schema (draft 2020-12) of scene files, made from the registry of components and
// settings: every component type, each setting's type, sensible values, enum names and default.
#include "engine/scene/registry.hpp"

namespace vt {

Json SceneSchema();

} // namespace vt
