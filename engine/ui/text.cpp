#include "engine/ui/text.hpp"

#include "engine/scene/scene_object.hpp"

namespace vt {

Text* Text::FindFirstIn(const SceneObject& object) {
    return object.FindComponentInChildren<Text>();
}

} // namespace vt
