#include "engine/math/color.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(Color, ArithmeticAndClampedLerp) {
    EXPECT_EQ(Color::red() + Color::green(), (Color{1, 1, 0, 2}));
    EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::yellow() * Color::cyan(), Color::green());
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color::gray());
    EXPECT_EQ(Color::lerp(Color::clear(), Color::blue(), 0.5f), (Color{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 4.0f), Color::white());
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), -4.0f), Color::black());
    EXPECT_NE(Color::magenta(), Color::red());
    EXPECT_EQ(Color{}, Color::black());
}

} // namespace
} // namespace ks
