// The scores service's pages on the achievements screen: which page shows at what age of the
// screen, the six boards' titles and values as the game words them, and a board page's drawing.
#pragma once

#include "platform/canvas.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace rf {

class board_source;

namespace board_pages {

// The boards in the order their pages come, each with its three periods.
inline constexpr int boards = 6;
inline constexpr int periods = 3;
// The achievements' page first, then one page per board and period.
inline constexpr int pages = 1 + boards * periods;
// The achievements have fifteen rows to read; a board's ten names go by quicker.
inline constexpr std::int64_t achievements_ticks = 8 * 60;
inline constexpr std::int64_t board_ticks = 4 * 60;
inline constexpr std::int64_t cycle_ticks = achievements_ticks + (pages - 1) * board_ticks;
// A board with no answer this long after the screen asked for it is no longer loading.
inline constexpr std::int64_t answer_wait_ticks = 10 * 60;

enum class value_kind { count, hundredths_best, hundredths_total };

struct board_info {
    const char* id;    // the service's name for it
    const char* title; // what the page's band says
    value_kind kind;
};
const board_info& board(int b);
const char* period_id(int p);    // "all", "week", "day"
const char* period_title(int p); // "ALL TIME", "THIS WEEK", "TODAY"

// The page showing `age` ticks after the screen opened; the cycle starts again after the last.
struct page {
    int index = 0;          // 0: the achievements; 1 and up: a board and a period
    int board = -1;         // 0 to boards - 1, or -1 on the achievements' page
    int period = -1;        // 0 to periods - 1, or -1
    std::int64_t shown = 0; // ticks since this page came up
    std::int64_t length = achievements_ticks;
};
page page_at(std::int64_t age);

// A board's value as its page shows it: counts grouped by thousands, times (posted in
// hundredths of a second) as minutes and seconds for a best round, hours for a lifetime.
std::string value_text(value_kind kind, double value);
// A name from the service in the fonts' 95 printable characters (any other character, or UTF-8
// sequence, becomes one '?'), cut with ".." to `width` units in `f`.
std::string printable_name(std::string_view name, const font* f, double width);

// Draws the page of `board`/`period` inside the panel whose content runs from `left` to
// `right` and from `top` (below the title band) to `bottom` (above the footer). `age` is the
// screen's age, for the loading look and for when to give up waiting.
void draw_board(canvas& c, const board_source& src, int board, int period, std::int64_t age,
                std::int64_t shown, std::int64_t length, double left, double right, double top,
                double bottom);

// The page indicator: one pip for the achievements and one per board, the current one lit.
void draw_pips(canvas& c, int board, double cx, double y);

} // namespace board_pages
} // namespace rf
