#pragma once

namespace vt {
class Registry;
// Registers the view-mode toggle group, the exploded, x-ray and airflow modes, part selection and
// the procedural drives.
void RegisterModesComponents(Registry& registry);
} // namespace vt
