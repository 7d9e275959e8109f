#include "Quelt_CamRig/CamPosButtonMarker.hpp"

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void CamPosButtonMarker::OnStart() {
    rig_ = world().FindFirst<Quelt_CamRig>();
    StartLight(false);
}

void CamPosButtonMarker::OnLateFrame() {
    const Quelt_CamRig* rig = rig_.get();
    // The position whose panels show: the last flight's target, the first position before any.
    int i = rig ? rig->_LastFlightTargetIndex : -1;
    bool current = i >= 0 && size_t(i) < rig->SavedPositions.size() && rig->SavedPositions[size_t(i)] &&
                   rig->SavedPositions[size_t(i)]->name == positionName;
    Light(current);
}

} // namespace vt
