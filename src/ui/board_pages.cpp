// The scores service's board pages: the clock that turns them, the words and the drawing.
#include "ui/board_pages.hpp"

#include "platform/num.hpp"
#include "platform/services.hpp"
#include "ui/text_helpers.hpp"
#include "world/palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace rf::board_pages {

namespace {

// From assets/palette.txt, so that the pages read as the panel they sit on.
constexpr color rule{29, 37, 80};       // the achievements' rule between rows
constexpr color ghost{44, 58, 120};     // a row still loading
constexpr color ghost_lit{64, 85, 158}; // V: the shimmer running down the loading rows
constexpr color dim_text{64, 85, 158};  // V: the periods not shown
constexpr color me_band{44, 58, 120};   // v: behind the player's own row
constexpr color neon{98, 232, 248};     // c: the sign's tube, for what is the player's
constexpr color gold{244, 196, 48};     // y: the first three ranks

constexpr double tabs_height = 18;
constexpr double min_pitch = 12, max_pitch = 16;
constexpr int top_rows = 10;
constexpr int slots = top_rows + 1 + 5; // the top, the divider and five rows around the player
constexpr double column_gap = 6;

constexpr std::array<board_info, boards> infos = {{
    {"steam_1", "BEST SCORE", value_kind::count},
    {"steam_2", "TOTAL SCORE", value_kind::count},
    {"steam_3", "BEST TIME", value_kind::hundredths_best},
    {"steam_4", "TOTAL TIME", value_kind::hundredths_total},
    {"steam_5", "DEACTIVATIONS", value_kind::count},
    {"steam_6", "COINS COLLECTED", value_kind::count},
}};
constexpr std::array<const char*, periods> period_ids = {"all", "week", "day"};
constexpr std::array<const char*, periods> period_titles = {"ALL TIME", "THIS WEEK", "TODAY"};

std::string two_digits(std::int64_t n) {
    return n < 10 ? std::string("0").append(std::to_string(n)) : std::to_string(n);
}

bool same_entry(const board_entry& a, const board_entry& b) {
    return a.rank == b.rank && a.name == b.name;
}

// One row: rank, name and value, the player's own on a band in the sign's colour.
struct row_layout {
    double left, right, rank_right, name_left;
    value_kind kind;
};

void draw_entry(canvas& c, const row_layout& at, const board_entry& e, bool me, double y,
                double pitch) {
    if (me) c.rect(at.left - 3, y, at.right + 3, y + pitch - 1, me_band);
    const double text_y = y + std::floor((pitch - 1 - 7) / 2);
    c.v = valign::top;
    c.set_font("ui");
    const color text = me ? neon : white;
    c.draw_color = !me && e.rank >= 1 && e.rank <= 3 ? gold : text;
    c.h = halign::right;
    draw_text_outline_simple(c, at.rank_right, text_y,
                             string_thousands(static_cast<double>(e.rank)), black);
    c.draw_color = text;
    const std::string value = value_text(at.kind, e.value);
    draw_text_outline_simple(c, at.right, text_y, value, black);
    const double name_width = at.right - c.text_width(value) - column_gap - at.name_left;
    c.h = halign::left;
    draw_text_outline_simple(c, at.name_left, text_y,
                             printable_name(e.name, c.current_font, name_width), black);
}

// A label across the panel between two rules.
void draw_divider(canvas& c, const std::string& label, double left, double right, double y,
                  double pitch) {
    const double mid = y + std::floor(pitch / 2);
    const double cx = std::round((left + right) / 2);
    c.set_font("ui_smaller");
    const double half = std::ceil(c.text_width(label) / 2) + 5;
    c.rect(left, mid, cx - half, mid + 1, rule);
    c.rect(cx + half, mid, right, mid + 1, rule);
    c.h = halign::center;
    c.v = valign::middle;
    c.draw_color = white;
    draw_text_outline_simple(c, cx, mid, label, black);
}

// Lines of text centred in the space, in the given fonts.
void draw_notice(canvas& c, const std::vector<std::pair<const char*, std::string>>& lines,
                 double cx, double mid) {
    double total = 0;
    for (auto& l : lines) {
        c.set_font(l.first);
        total += (c.current_font ? c.current_font->height : 9) + 3;
    }
    double y = std::round(mid - total / 2);
    c.h = halign::center;
    c.v = valign::top;
    c.draw_color = white;
    for (auto& l : lines) {
        c.set_font(l.first);
        draw_text_outline_simple(c, cx, y, l.second, black);
        y += (c.current_font ? c.current_font->height : 9) + 3;
    }
}

} // namespace

const board_info& board(int b) {
    return infos[static_cast<std::size_t>(std::clamp(b, 0, boards - 1))];
}
const char* period_id(int p) {
    return period_ids[static_cast<std::size_t>(std::clamp(p, 0, periods - 1))];
}
const char* period_title(int p) {
    return period_titles[static_cast<std::size_t>(std::clamp(p, 0, periods - 1))];
}

page page_at(std::int64_t age) {
    std::int64_t t = age % cycle_ticks;
    if (t < 0) t += cycle_ticks;
    page p;
    if (t < achievements_ticks) {
        p.shown = t;
        return p;
    }
    t -= achievements_ticks;
    const int n = static_cast<int>(t / board_ticks);
    p.index = 1 + n;
    p.board = n / periods;
    p.period = n % periods;
    p.shown = t % board_ticks;
    p.length = board_ticks;
    return p;
}

std::string value_text(value_kind kind, double value) {
    if (kind == value_kind::count) return string_thousands(value);
    const auto hundredths = static_cast<std::int64_t>(std::floor(std::max(0.0, value) + 1e-6));
    const std::int64_t seconds = hundredths / 100;
    if (kind == value_kind::hundredths_best)
        return std::to_string(seconds / 60)
            .append(":")
            .append(two_digits(seconds % 60))
            .append(".")
            .append(two_digits(hundredths % 100));
    return std::to_string(seconds / 3600)
        .append(":")
        .append(two_digits(seconds / 60 % 60))
        .append(":")
        .append(two_digits(seconds % 60));
}

std::string printable_name(std::string_view name, const font* f, double width) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // A lead byte and its continuation bytes are one character the fonts do not have.
        ++i;
        if (b >= 0xc0)
            while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xc0) == 0x80)
                ++i;
        out += '?';
    }
    if (!f || f->text_width(out) <= width) return out;
    while (!out.empty() && f->text_width(std::string(out).append("..")) > width)
        out.pop_back();
    return out.append("..");
}

void draw_board(canvas& c, const board_source& src, int b, int period, std::int64_t age,
                std::int64_t shown, std::int64_t length, double left, double right, double top,
                double bottom) {
    const board_info& info = board(b);
    const double cx = std::round((left + right) / 2);

    // The three periods as tabs, the one shown lit; its underline fills as the page's time runs
    // out, so that the turn of the page comes as no surprise.
    c.set_font("ui_smaller");
    c.v = valign::top;
    c.h = halign::center;
    const double third = (right - left) / 3;
    for (int p = 0; p < periods; ++p) {
        const double x = std::round(left + third * (p + 0.5));
        c.draw_color = p == period ? white : dim_text;
        draw_text_outline_simple(c, x, top + 3, period_title(p), black);
    }
    const double rule_y = top + 12;
    c.rect(left, rule_y, right, rule_y + 1, rule);
    const double tab_left = std::round(left + third * period) + 2;
    const double tab_right = std::round(left + third * (period + 1)) - 2;
    c.rect(tab_left, rule_y - 1, tab_right, rule_y + 1, ghost_lit);
    const double run =
        std::round((tab_right - tab_left) * std::clamp(double(shown) / length, 0.0, 1.0));
    if (run >= 1) c.rect(tab_left, rule_y - 1, tab_left + run, rule_y + 1, neon);

    // Every page has its rows where the others have them, from the top down.
    const double y0 = top + tabs_height;
    const double pitch = std::clamp(std::floor((bottom - y0) / slots), min_pitch, max_pitch);
    const std::optional<board_view> got = src.view(info.id, period_id(period));

    if (!got) {
        if (age >= answer_wait_ticks) {
            draw_notice(c,
                        {{"ui", "NO ANSWER FROM THE"},
                         {"ui", "SCORES SERVER"},
                         {"ui_smaller", "ASKED AGAIN EACH TIME THIS PAGE COMES UP"}},
                        cx, std::round(y0 + slots * pitch / 2));
            return;
        }
        // Rows still to come: grey bars where the ranks, names and values will stand, with a
        // brighter one running down them, and the word over the middle.
        const int lit = static_cast<int>(age / 5 % (top_rows + 6));
        for (int i = 0; i < top_rows; ++i) {
            const double y = y0 + i * pitch + std::floor((pitch - 1 - 7) / 2);
            const color col = i == lit ? ghost_lit : ghost;
            const double name_w = 50 + (i * 37) % 60;
            c.rect(left + 8, y + 1, left + 20, y + 6, col);
            c.rect(left + 26, y + 1, left + 26 + name_w, y + 6, col);
            c.rect(right - 30 - (i * 13) % 14, y + 1, right, y + 6, col);
        }
        // The dots count up after a word that stands still.
        const double mid = std::round(y0 + top_rows * pitch / 2);
        c.set_font("ui");
        c.rect(left + 40, mid - 9, right - 40, mid + 9, black, 0.75);
        c.h = halign::left;
        c.v = valign::middle;
        c.draw_color = white;
        draw_text_outline_simple(
            c, cx - std::round(c.text_width("LOADING...") / 2), mid,
            std::string("LOADING").append(static_cast<std::size_t>(age / 20 % 4), '.'), black);
        return;
    }

    const board_view& v = *got;
    if (v.top.empty()) {
        draw_notice(c, {{"ui", "NO SCORES HERE YET"}}, cx, std::round(y0 + slots * pitch / 2));
        return;
    }

    const std::size_t shown_top = std::min<std::size_t>(v.top.size(), top_rows);
    bool me_on_top = false;
    for (std::size_t i = 0; i < shown_top; ++i)
        if (v.has_me && same_entry(v.top[i], v.me)) me_on_top = true;
    // Around the player: the rows the top has not shown already, or the player's alone.
    std::vector<board_entry> near;
    if (!me_on_top) {
        for (const board_entry& e : v.around)
            if (std::none_of(v.top.begin(), v.top.begin() + static_cast<long>(shown_top),
                             [&](const board_entry& t) { return same_entry(t, e); }))
                near.push_back(e);
        if (near.empty() && v.has_me) near.push_back(v.me);
    }
    const double near_top = y0 + top_rows * pitch + pitch;
    const int room_for = std::max(0, static_cast<int>(std::floor((bottom - near_top) / pitch)));
    if (static_cast<int>(near.size()) > room_for) {
        // Keep the player's row in the middle of what fits.
        long at = 0;
        for (std::size_t i = 0; i < near.size(); ++i)
            if (v.has_me && same_entry(near[i], v.me)) at = static_cast<long>(i);
        long from = std::clamp(at - room_for / 2, 0L, static_cast<long>(near.size()) - room_for);
        near = std::vector<board_entry>(near.begin() + from, near.begin() + from + room_for);
    }

    // The rank column is as wide as the widest rank it shows.
    c.set_font("ui");
    double rank_w = c.text_width("10");
    for (std::size_t i = 0; i < shown_top; ++i)
        rank_w = std::max(rank_w, c.text_width(string_thousands(double(v.top[i].rank))));
    for (const board_entry& e : near)
        rank_w = std::max(rank_w, c.text_width(string_thousands(double(e.rank))));
    const row_layout at{left, right, left + 2 + rank_w, left + 2 + rank_w + column_gap, info.kind};

    for (std::size_t i = 0; i < shown_top; ++i)
        draw_entry(c, at, v.top[i], v.has_me && same_entry(v.top[i], v.me),
                   y0 + static_cast<double>(i) * pitch, pitch);
    if (me_on_top) return;
    draw_divider(c, "AROUND YOU", left, right, y0 + top_rows * pitch, pitch);
    if (near.empty()) {
        draw_notice(c, {{"ui_smaller", "YOUR SCORE IS NOT ON THIS BOARD YET"}}, cx,
                    near_top + std::floor(pitch / 2));
        return;
    }
    for (std::size_t i = 0; i < near.size(); ++i)
        draw_entry(c, at, near[i], v.has_me && same_entry(near[i], v.me),
                   near_top + static_cast<double>(i) * pitch, pitch);
}

void draw_pips(canvas& c, int b, double cx, double y) {
    constexpr double size = 4, gap = 3;
    const double width = (boards + 1) * size + boards * gap;
    double x = std::round(cx - width / 2);
    for (int i = -1; i < boards; ++i) {
        c.rect(x - 1, y - 1, x + size + 1, y + size + 1, black);
        c.rect(x, y, x + size, y + size, i == b ? neon : ghost);
        x += size + gap;
    }
}

} // namespace rf::board_pages
