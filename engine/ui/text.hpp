#pragma once
#include <string>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

class SceneObject;

// A UI text: a string drawn in a colour.
class Text : public Component {
  public:
    std::string text;
    Color color = Color::White();
    int fontSize = 14;

    // The first text on `object` or its active descendants (depth first, in child order), or null.
    static Text* FindFirstIn(const SceneObject& object);
};

} // namespace vt
