#pragma once
#include "engine/render/particles.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// A debug slider that sets the simulation speed of the emitter on its own object.
class Airflow : public Component {
  public:
    Ref<ParticleEmitter> ps;
    float hSliderValue = 1;

    void OnStart() override;
    void OnFrame() override;
    void OnDebugDraw() override;
};

} // namespace vt
