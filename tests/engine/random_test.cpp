// A seeded run draws the same numbers whatever C++ library the game is built with: the desktop's
// (GCC's), libc++ (Android's NDK and the web) or another. The sequences below are what GCC 12's
// std::uniform_int_distribution draws from std::mt19937 seeded with 3, which desktop runs have always
// had; libc++'s distribution draws others.
#include <gtest/gtest.h>

#include <climits>

#include "engine/random.h"

namespace {

TEST(Random, ASeedDrawsTheSameSequenceWithEveryLibrary) {
    struct Case {
        int low, high;
        int draws[6];
    };
    const Case kCases[] = {
        {0, INT_MAX, {1182829493, 151880524, 1520735868, 1803776833, 624713180, 260551140}},
        {0, 9, {5, 0, 7, 8, 2, 1}},
        {-5, 5, {1, -5, 2, 4, -2, -4}},
        {0, 2, {1, 0, 2, 2, 0, 0}},
        {INT_MIN, INT_MAX, {218175338, -1843722600, 893988089, 1460070019, -898057288, -1626381368}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        engine::seedRandom(3);
        for (int want : c.draws) EXPECT_EQ(engine::randomInt(c.low, c.high), want);
        // Bounds in the other order are the same range.
        engine::seedRandom(3);
        EXPECT_EQ(engine::randomInt(c.high, c.low), c.draws[0]);
    }
    engine::seedRandom(3);
    EXPECT_EQ(engine::randomInt(7, 7), 7);
}

} // namespace
