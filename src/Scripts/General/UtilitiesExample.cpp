/*
 * Runs the list, search and layer helpers once at start and keeps the results in its fields.
 */
#include "UtilitiesExample.hpp"

#include "Scripts/General/Utilities.hpp"
#include "engine/core/random.hpp"

namespace vt {

void UtilitiesExample::OnStart() {
    auto hidden = Utilities::FindInLoadedScenes<HiddenExample>();
    hiddenObjectExample = hidden.empty() ? nullptr : hidden.front();
    // Appends, so entries already in the list stay ahead of the five drawn ones.
    for (int i = 0; i < 5; ++i)
        unshuffledList.push_back(Random::Range(1, 100));
    // Shuffle and ReverseOrder work in place, so each gets its own copy.
    shuffledList = unshuffledList;
    Utilities::Shuffle(shuffledList);
    reversedList = unshuffledList;
    Utilities::ReverseOrder(reversedList);
    for (auto* list : {&objs1, &objs2, &objs3, &objs4})
        Utilities::SetLayerRecursively(*list, 5);
    if (trans) Utilities::SetLayerRecursivelyOnChildren(trans.get(), 5);
}

void UtilitiesExample::QuitApp() {
    Utilities::Quit();
}

} // namespace vt
