/*
 * Checks that LogCapture keeps messages in call order with their levels, and that Random repeats
 * its sequence after reseeding and keeps its int and float ranges within their ends.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

using namespace vt;

TEST(Log, CaptureSeesEveryLevelInOrder) {
    LogCapture log;
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[1].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "c"));
    EXPECT_STREQ(LogLevelName(LogLevel::Info), "info");
}

TEST(Random, SeededRangesRepeatAndRespectTheirEnds) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Random::Range(0.0f, 1.0f));
    Random::Seed(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::Range(0.0f, 1.0f), first[static_cast<size_t>(i)]);
    // Only three ints are possible, so 2000 draws that never hit 3 or never hit 5 would mean that
    // end cannot be reached.
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6); // the maximum is excluded
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 5;
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range falls back to the minimum, so (5, 2) gives 5.
    EXPECT_EQ(Random::Range(5, 2), 5);
}
