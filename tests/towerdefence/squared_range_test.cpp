// The squared bound a range check compares against must pass exactly the distances the root would.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "towerdefence/squared_range.h"

TEST(SquaredRange, PassesExactlyWhatTheRootPassesAroundTheBound) {
    for (float range : {0.0f, 0.4f, 1.0f, 2.5f, 3.0f, 7.7f, 15.0f, 1e-20f, 1e18f}) {
        SCOPED_TRACE(range);
        const float bound = squaredRange(range);
        // Every float within a few hundred steps of the square either side, where rounding decides.
        float d2 = range * range;
        for (int i = 0; i < 300 && d2 > 0; ++i)
            d2 = std::nextafter(d2, 0.0f);
        for (int i = 0; i < 600; ++i, d2 = std::nextafter(d2, std::numeric_limits<float>::infinity()))
            ASSERT_EQ(d2 <= bound, std::sqrt(d2) <= range) << "d2 = " << d2;
    }
}

TEST(SquaredRange, ANegativeOrUndefinedRangeLetsNothingPass) {
    for (float range : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const float bound = squaredRange(range);
        EXPECT_FALSE(0.0f <= bound);
        EXPECT_FALSE(1.0f <= bound);
    }
    EXPECT_TRUE(std::numeric_limits<float>::max() <= squaredRange(std::numeric_limits<float>::infinity()));
}
