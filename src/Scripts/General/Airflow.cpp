/*
 * Feeds a debug slider's value, from 0 to 5, into the simulation speed of the emitter looked up at
 * start, writing it again each frame.
 */
#include "Scripts/General/Airflow.hpp"

#include "engine/core/log.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

void Airflow::OnStart() {
    ps = GetComponent<ParticleEmitter>();
    if (!ps) Log::Error("Airflow on '" + object().name + "' needs a ParticleEmitter on the same object.");
}

void Airflow::OnFrame() {
    if (ParticleEmitter* e = ps.get()) e->simulationSpeed = hSliderValue;
}

void Airflow::OnDebugDraw() {
    hSliderValue = DebugDraw::Slider(Rect{25, 45, 100, 30}, "", hSliderValue, 0, 5);
}

} // namespace vt
