#include "finger_ids.hpp"

namespace vt {

int FingerIds::Map(std::int64_t platformId, bool create) {
    for (int i = 0; i < used_; ++i)
        if (fingers_[i].platform == platformId) return fingers_[i].id;
    if (!create || used_ == kMax) return -1;
    int id = 0;
    for (;; ++id) {
        bool taken = false;
        for (int i = 0; i < used_; ++i)
            taken |= fingers_[i].id == id;
        if (!taken) break;
    }
    fingers_[used_++] = {platformId, id};
    return id;
}

void FingerIds::Release(std::int64_t platformId) {
    for (int i = 0; i < used_; ++i)
        if (fingers_[i].platform == platformId) {
            fingers_[i] = fingers_[--used_];
            return;
        }
}

} // namespace vt
