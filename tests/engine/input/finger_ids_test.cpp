#include "engine/input/finger_ids.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace vt {
namespace {

TEST(FingerIds, SmallestFreeIdStableWhileDownReusedAfterReleaseAndAFullHandRefusesMore) {
    FingerIds f;
    const std::int64_t a = 0x7fff'0000'0000'0001, b = -5, c = 42;
    EXPECT_EQ(f.Map(a, true), 0);
    EXPECT_EQ(f.Map(b, true), 1);
    EXPECT_EQ(f.Map(a, false), 0);  // a move keeps its id
    EXPECT_EQ(f.Map(c, false), -1); // a move of a finger never seen down has none
    f.Release(a);
    EXPECT_EQ(f.Map(a, false), -1);
    EXPECT_EQ(f.Map(c, true), 0); // the freed id, not the next one
    f.Release(12345);             // unknown: nothing changes
    EXPECT_EQ(f.Map(b, false), 1);
    EXPECT_EQ(f.Map(c, false), 0);

    FingerIds hand;
    for (int i = 0; i < FingerIds::kMax; ++i)
        EXPECT_EQ(hand.Map(1000 + i, true), i);
    EXPECT_EQ(hand.Map(99, true), -1);
    hand.Release(1003);
    EXPECT_EQ(hand.Map(99, true), 3);
    EXPECT_EQ(hand.Map(1000 + FingerIds::kMax - 1, false), FingerIds::kMax - 1);
}

} // namespace
} // namespace vt
