#pragma once
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vt::hosts {

// Blocks of 4 MB and more (decoded images, the driver's copies) are mapped on their own and go
// back to the system when freed. By default glibc raises that threshold after the first large
// free, and the images freed after upload then stayed resident while the driver's copies grew.
inline void ReturnLargeBlocks() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

} // namespace vt::hosts
