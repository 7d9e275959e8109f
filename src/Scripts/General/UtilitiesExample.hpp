#pragma once
#include <vector>

#include "engine/scene/component.hpp"

namespace vt {

// Found by the demonstration below, typically on an inactive object; does nothing itself.
class HiddenExample : public Component {};

// Exercises the utility library once, before its first frame.
class UtilitiesExample : public Component {
  public:
    Ref<HiddenExample> hiddenObjectExample;
    std::vector<int> unshuffledList;
    std::vector<int> shuffledList;
    std::vector<int> reversedList;
    std::vector<Ref<SceneObject>> objs1; // "Set Layers Recursively"
    std::vector<Ref<SceneObject>> objs2;
    std::vector<Ref<SceneObject>> objs3;
    std::vector<Ref<SceneObject>> objs4;
    Ref<SceneObject> trans;

    void OnStart() override;
    void QuitApp();
};

} // namespace vt
