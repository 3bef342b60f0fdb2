// The show's random numbers: the classic C library generator, seeded.
#include <gtest/gtest.h>

#include "ground/random.h"

namespace {

TEST(Random, FollowsTheClassicGenerator) {
    show::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(show::rand(), value);
    show::srand(0xffffffffu);
    for (int i = 0; i < 1000; ++i) {
        int v = show::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

}  // namespace
