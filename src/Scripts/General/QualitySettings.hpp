#pragma once
#include "engine/scene/component.hpp"

namespace vt {

// Applies the quality level chosen in the scene data.
class GameQualitySettings : public Component {
  public:
    enum class QualityLevel { Low = 0, Medium = 1, High = 2 };
    QualityLevel qualityLevel = QualityLevel::High;

    void SetLevel(QualityLevel level);
    void OnStart() override { SetLevel(qualityLevel); }
};

} // namespace vt
