// The HUD's texts: the padded score and the multiplier.
#include "director/control_game.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

// Compares the two HUD strings with fixed texts: a score of 0 gives ten zeros, 40 is padded to
// nine digits, and longer scores keep all their digits.
TEST(hud_text, score_is_padded_to_nine_digits_after_ten_zeros_at_nothing) {
    struct {
        double points;
        const char* text;
    } cases[] = {
        {0, "0000000000"},
        {40, "000000040"},
        {123456789, "123456789"},
        {1234567890, "1234567890"},
        {98765432101, "98765432101"},
    };
    // 98765432101 does not fit in 32 bits, so a narrower integer on the way would show here.
    for (auto c : cases)
        EXPECT_EQ(rf_hud_score_text(c.points), c.text) << c.points;
}

TEST(hud_text, multiplier_is_x_and_the_value) {
    EXPECT_EQ(rf_hud_multiplier_text(1), "x1");
    EXPECT_EQ(rf_hud_multiplier_text(12), "x12");
}

} // namespace
} // namespace rf
