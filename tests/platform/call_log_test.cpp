// The record of outside calls stays bounded however long the game runs.
#include "platform/services.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

TEST(call_log, keeps_the_newest_entries_and_counts_the_dropped_ones) {
    std::int64_t tick = 0;
    call_log log(&tick);
    const std::size_t total = 3 * call_log::keep + 7;
    for (std::size_t i = 0; i < total; ++i) {
        tick = static_cast<std::int64_t>(i);
        log.add({{"n", i}});
        ASSERT_LE(log.entries().size(), 2 * call_log::keep);
    }
    EXPECT_GE(log.entries().size(), call_log::keep);
    EXPECT_EQ(static_cast<std::size_t>(log.dropped()) + log.entries().size(), total);
    EXPECT_EQ(log.entries().back()["n"], total - 1);
    EXPECT_EQ(log.entries().back()["tick"], static_cast<std::int64_t>(total - 1));
    EXPECT_EQ(log.entries().front()["n"], static_cast<std::size_t>(log.dropped()));
}

} // namespace
} // namespace rf
