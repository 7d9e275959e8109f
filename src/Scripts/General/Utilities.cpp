#include "Scripts/General/Utilities.hpp"

#include "engine/scene/world.hpp"

namespace vt::Utilities {

bool CheckForUIBlocking() {
    if (!World::HasCurrent()) return false;
    World& w = World::Current();
    return w.eventSystem.IsDefaultPointerOverUI(w.input);
}

void Quit() {
    if (World::HasCurrent()) World::Current().RequestQuit();
}

} // namespace vt::Utilities
