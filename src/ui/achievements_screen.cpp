// The achievements screen: the fifteen achievements in a tall panel, with progress bars.
#include "ui/achievements_screen.hpp"

#include "platform/num.hpp"
#include "platform/services.hpp"
#include "records/save_file.hpp"
#include "ui/board_pages.hpp"
#include "ui/btn_gamecenter.hpp"
#include "ui/button.hpp"
#include "ui/logo.hpp"
#include "ui/text_helpers.hpp"
#include "world/game.hpp"
#include "world/palette.hpp"
#include "world/round_state.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace rf {

namespace {

// Column and row geometry in room units, from the panel's centre line and top edge.
constexpr double content_half_width = 102; // inside the plate's rim, which is 4 wide on a 220 plate
constexpr double bar_width = 32;
constexpr double bar_gap = 8;      // between the description and the bar
constexpr double band_height = 42; // menu_top: the title band
constexpr double bot_height = 10;  // menu_bot
constexpr double rows_top = band_height + 2;
constexpr double footer_height = 14;
// Height of a row with a one-line description. Its texts take 9 + 2 + 7 = 18 units, so the
// tightest pitch still leaves 4 between neighbouring rows.
constexpr double min_pitch = 22, max_pitch = 25;
constexpr double screen_margin = 8; // kept free above and below the panel
constexpr double name_height = 9;   // ui
constexpr double line_height = 9;   // ui_smaller: 7 and the canvas's 2 between lines

constexpr color bar_track{13, 11, 20};
constexpr color bar_rim{44, 58, 120};
constexpr color bar_partial{63, 184, 176};
constexpr color bar_full = button_green;
constexpr color row_rule{29, 37, 80};

// Breaks `text` at spaces into lines no wider than `width` in the font; a word wider than the
// whole line stands on a line of its own.
std::string wrap(const font* f, const std::string& text, double width, int* lines) {
    *lines = 1;
    // Without a font nothing can be measured, so the text stays whole and counts as one line.
    if (!f) return text;
    std::string out, line;
    std::size_t start = 0;
    // The bound includes the end of the text, so an empty text or a trailing space gives one last
    // empty word. Each pass moves start beyond the space it found, which ends the loop at size +
    // 1.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        std::string tried = line.empty() ? word : line + " " + word;
        if (!line.empty() && f->text_width(tried) > width) {
            out += line + "\n";
            ++*lines;
            line = word;
        } else {
            line = tried;
        }
        start = end + 1;
    }
    return out + line;
}

// Rounds down, so that 99.7 reads 99% and not a finished 100%. The small addition keeps a sum that
// falls just short of a whole number, such as 56.999999, from reading 56%. Negative progress reads
// 0%.
std::string percent_text(double p) {
    if (num::ge(p, 100)) return "COMPLETE";
    return num::to_text(std::floor(std::max(0.0, p) + 1e-5)) + "%";
}

} // namespace

void achievements_screen::on_create() {
    game& gm = game_of(*this);
    depth = draw_depth;
    frame_speed = 0;
    closing = 0;
    lay_out();
    read_progress();
    // From here the input goes to this screen; on_destroy gives it back.
    gm.input_owner = ref();
    opened_at_ = gm.tick_count;
    asked_page_ = -1;
    // Every board at once: the answers come while the achievements' page is read.
    if (board_source* src = gm.games.boards())
        for (int b = 0; b < board_pages::boards; ++b)
            for (int p = 0; p < board_pages::periods; ++p)
                src->want(board_pages::board(b).id, board_pages::period_id(p));
}

// Breaks the descriptions once, at opening, and counts the added lines that row_pitch and
// panel_height need. It must run before the first draw, which takes its texts and line counts from
// laid_out_.
void achievements_screen::lay_out() {
    game& gm = game_of(*this);
    achievement_tables& t = gm.part<achievement_tables>();
    // A count of 0 means that the tables have not been filled yet.
    if (t.achievements_current == 0) gs_achievements_initiate(gm);
    const font* small = gm.sprites.get_font("ui_smaller");
    // 2 * 102 - 32 - 8 = 164 units are left for the description beside the bar.
    const double width = 2 * content_half_width - bar_width - bar_gap;
    extra_lines_ = 0;
    for (int i = 0; i < rows; ++i) {
        const achievement_row& r = t.achievements[static_cast<std::size_t>(i)];
        laid_out_row& o = laid_out_[static_cast<std::size_t>(i)];
        o.name = r.achievement_name;
        o.description = wrap(small, r.description_1, width, &o.lines);
        // The first line is part of the row's pitch, so a description of three lines adds two.
        extra_lines_ += o.lines - 1;
    }
}

// Works in two passes, all identifiers and then all values, because the save is open during the
// second one. The values are read once, so progress made while the screen is open does not show.
void achievements_screen::read_progress() {
    game& gm = game_of(*this);
    achievement_tables& t = gm.part<achievement_tables>();
    if (t.achievements_current == 0) gs_achievements_initiate(gm);
    // The identifiers first: the lookups must not run while the save file is open.
    std::array<std::string, rows> ids;
    for (int i = 0; i < rows; ++i)
        ids[static_cast<std::size_t>(i)] =
            gs_get_id_achievement(gm, t.achievements[static_cast<std::size_t>(i)].achievement_name);
    achievements_complete = 0;
    // Stays in scope to the end of the function, so all the reads share one opening of the save.
    // It has to come after the loop that looks up the identifiers.
    const sc_bracket bracket(gm.save);
    for (int i = 0; i < rows; ++i) {
        double& p = progress[static_cast<std::size_t>(i)];
        p = sc_get(gm.save, "achievements", ids[static_cast<std::size_t>(i)]).as_number();
        if (num::ge(p, 100)) ++achievements_complete;
    }
}

// Hides the screen at once but leaves the instance alive and owning the input; on_step destroys it
// later.
void achievements_screen::begin_close() {
    // A second press while a finger is still down must not play the sound again.
    if (closing == 1) return;
    game& gm = game_of(*this);
    closing = 1;
    visible = 0;
    gm.sound.play("button", 65, false, gm.glob.audio_sound_effects_volume);
}

void achievements_screen::on_pointer_press(double, double) {
    begin_close();
}

// Escape closes on its release, a pointer on its press. Both then wait here until nothing is held,
// and since the check follows begin_close, releasing Escape can close and destroy the screen in
// one step.
void achievements_screen::on_step() {
    game& gm = game_of(*this);
    const input_state& in = gm.input_for(*this);
    if (in.released(key::escape)) begin_close();
    if (closing == 0) return;
    bool held = std::any_of(in.pointer.begin(), in.pointer.end(),
                            [](const pointer_slot& p) { return p.held; }) ||
                std::any_of(in.key_held.begin(), in.key_held.end(), [](bool k) { return k; });
    if (!held) gm.world.destroy(*this);
}

void achievements_screen::on_destroy() {
    game& gm = game_of(*this);
    // Gives the input up only if this screen still owns it, so that an owner set since then is not
    // cleared.
    if (gm.input_owner.id == id()) gm.input_owner = {};
}

// The largest whole pitch that fits, within the limits. With no extra lines the fixed parts take
// 68, so 420 units give 352 / 15 = 23.5, hence 23. With three extra lines the result is 21, raised
// to 22, and the panel is then 425 high: the lower limit can overrun the space, so callers that
// need a fit must check the height.
double achievements_screen::row_pitch(double space) const {
    double fixed = rows_top + footer_height + bot_height + line_height * extra_lines_;
    double fit = std::floor((space - fixed) / rows);
    return std::clamp(fit, min_pitch, max_pitch);
}

double achievements_screen::panel_height(double pitch) const {
    return rows_top + rows * pitch + line_height * extra_lines_ + footer_height + bot_height;
}

// Also answers nothing for an empty or negative span, since the pitch has a lower limit and the
// panel's height stays positive.
std::optional<achievements_screen::placement> achievements_screen::fit(double from,
                                                                       double to) const {
    const double pitch = row_pitch(to - from);
    const double height = panel_height(pitch);
    if (height > to - from) return std::nullopt;
    return placement{from + std::round((to - from - height) / 2), pitch};
}

// Tries the places in order: the centre of the screen if no logo is in the way, then between logo
// and buttons, then between logo and the screen's bottom edge, and at last the centre again.
achievements_screen::placement achievements_screen::place() const {
    game& gm = game_of(*this);
    const camera& cam = gm.cam;
    // Centred on the screen; a screen too short even for the tightest rows cuts the panel's
    // ends alike.
    const double pitch = row_pitch(cam.h - 2 * screen_margin);
    const placement centred{cam.y + std::round((cam.h - panel_height(pitch)) / 2), pitch};
    const round_state* d = gm.round();
    const logo* l = d ? gm.world.get(d->menu_logo) : nullptr;
    const sprite* art = l ? l->get_sprite() : nullptr;
    if (!art || l->visible == 0 || art->bbox.empty()) return centred;
    // The title's logo and its bottom row of buttons, where they come to rest whether or not
    // their slides have ended.
    const double logo_bottom = l->tween_y_show - art->origin_y + art->bbox.bottom + 1;
    if (centred.top >= logo_bottom + screen_margin) return centred;
    // This button stands for the whole bottom row; if it is missing or hidden, the space down to
    // the screen's edge is tried instead.
    const button* b = gm.world.get(d->btn_gamecenter);
    const sprite* body = b ? b->get_sprite() : nullptr;
    if (body && b->visible == 1)
        if (auto between =
                fit(logo_bottom + screen_margin, b->btn_y_show - body->origin_y - screen_margin))
            return *between;
    if (auto below = fit(logo_bottom + screen_margin, cam.bottom() - screen_margin)) return *below;
    // A screen as short as 3:2 or shorter: centred, the panel starts above the lettering.
    return centred;
}

double achievements_screen::panel_top() const {
    return place().top;
}

double achievements_screen::panel_height() const {
    return panel_height(place().pitch);
}

void achievements_screen::on_draw(canvas& c) {
    game& gm = game_of(*this);
    if (!visible) return;
    // Drawn where the camera stands, so that the screen covers the view whatever moves it.
    const double cx = std::round(gm.cam.x + gm.cam.w / 2);
    // Worked out anew at each draw, so the panel follows the camera and a logo that appears or
    // goes.
    const placement at = place();
    const double top = at.top;
    const double bottom = top + panel_height(at.pitch);

    c.rect(gm.cam.x, gm.cam.y, gm.cam.x + gm.cam.w, gm.cam.y + gm.cam.h, black, 0.6);

    const sprite* menu_top = gm.sprites.get("menu_top");
    const sprite* menu_mid = gm.sprites.get("menu_mid");
    const sprite* menu_bot = gm.sprites.get("menu_bot");
    const double half = menu_mid->width / 2.0;
    c.sprite(menu_top, 0, cx, top);
    // The middle piece is stretched in height to fill what the title band and the bottom piece
    // leave.
    c.sprite_quad(menu_mid, 0, {cx - half, top + band_height}, {cx + half, top + band_height},
                  {cx + half, bottom - bot_height}, {cx - half, bottom - bot_height});
    c.sprite(menu_bot, 0, cx, bottom);

    // Without a service src is null and the page stays as constructed. The code below uses src
    // whenever page.board is not negative, so that default must name no board.
    board_source* src = gm.games.boards();
    board_pages::page page;
    if (src) {
        page = board_pages::page_at(gm.tick_count - opened_at_);
        // A board that had no answer is asked again as its page comes up.
        if (page.index != asked_page_ && page.board >= 0)
            src->want(board_pages::board(page.board).id, board_pages::period_id(page.period));
        // Noted for the achievements' page too, so a board is asked for once at each turn of the
        // page and not at every draw.
        asked_page_ = page.index;
    }

    c.draw_color = white;
    c.h = halign::center;
    c.v = valign::middle;
    c.set_font("ui_large");
    draw_text_outline_simple(c, cx, top + 32,
                             page.board < 0 ? "ACHIEVEMENTS" : board_pages::board(page.board).title,
                             black);

    const double left = cx - content_half_width, right = cx + content_half_width;
    const double footer_top = bottom - bot_height - footer_height;
    if (page.board < 0)
        draw_achievements(c, left, right, top, at.pitch);
    else
        board_pages::draw_board(c, *src, page.board, page.period, gm.tick_count - opened_at_,
                                page.shown, page.length, left, right, top + rows_top, footer_top);

    c.set_font("ui_smaller");
    c.v = valign::top;
    const double footer_y = footer_top + 3;
    c.h = halign::left;
    c.draw_color = white;
    if (page.board < 0) {
        draw_text_outline_simple(c, left, footer_y,
                                 std::to_string(achievements_complete) + " OF " +
                                     std::to_string(rows) + " COMPLETE",
                                 black);
    } else {
        const std::string name = src->player_name();
        draw_text_outline_simple(c, left, footer_y,
                                 name.empty()
                                     ? std::string("YOU: ?")
                                     : std::string("YOU: ").append(board_pages::printable_name(
                                           name, c.current_font, content_half_width - 4)),
                                 black);
    }
    c.h = halign::right;
    draw_text_outline_simple(c, right, footer_y,
                             gm.glob.touch == 1 ? "TAP TO CLOSE" : "CLICK OR ESC TO CLOSE", black);
    if (src) board_pages::draw_pips(c, page.board, cx, bottom - bot_height + 1);
    // The canvas keeps its alignment and colour after this call, so they are set again for
    // whatever is drawn next.
    c.h = halign::center;
    c.v = valign::middle;
    c.draw_color = black;
}

// The row heights add up to rows * pitch plus the extra lines, the same sum panel_height uses;
// change both together or the rows will miss the footer.
void achievements_screen::draw_achievements(canvas& c, double left, double right, double top,
                                            double pitch) const {
    double y = top + rows_top;
    for (int i = 0; i < rows; ++i) {
        const laid_out_row& r = laid_out_[static_cast<std::size_t>(i)];
        const double h = pitch + line_height * (r.lines - 1);
        if (i > 0) c.rect(left, y, right, y + 1, row_rule);
        // Height of the texts, without the gap under the last line. Two lines make 9 + 2 + 18 - 2
        // = 27; at pitch 25 the row is 34 high, so the texts start 3 below its top.
        const double block = name_height + 2 + r.lines * line_height - 2;
        draw_row(c, i, left, right, y + std::floor((h - block) / 2));
        y += h;
    }
}

void achievements_screen::draw_row(canvas& c, int row, double left, double right,
                                   double top) const {
    const laid_out_row& r = laid_out_[static_cast<std::size_t>(row)];
    const double p = progress[static_cast<std::size_t>(row)];

    c.v = valign::top;
    c.h = halign::left;
    c.set_font("ui");
    draw_text_outline_simple(c, left, top, r.name, black);
    c.set_font("ui_smaller");
    draw_text_outline_simple(c, left, top + name_height + 2, r.description, black);
    // The small font's baseline sits two rows higher than the large one's.
    c.h = halign::right;
    draw_text_outline_simple(c, right, top + 2, percent_text(p), black);

    // Rectangles cover [x1, x2) x [y1, y2).
    const double share = std::clamp(p, 0.0, 100.0) / 100;
    // The track is 30 by 3, and the rim adds one unit on each side, which makes up the full
    // bar_width of 32.
    const double bx1 = right - bar_width + 1, by1 = top + name_height + 3;
    const double bx2 = right - 1, by2 = by1 + 3;
    c.rect(bx1 - 1, by1 - 1, bx2 + 1, by2 + 1, bar_rim);
    c.rect(bx1, by1, bx2, by2, bar_track);
    const double fill = std::round((bx2 - bx1) * share);
    // Half done fills 15 of the 30 units, and 1% rounds to 0 and draws nothing. 99% rounds to the
    // full 30, so there the colour alone tells it from a finished one.
    if (fill >= 1) c.rect(bx1, by1, bx1 + fill, by2, num::ge(p, 100) ? bar_full : bar_partial);
}

void achievements_screen::fields(field_visitor& v) {
    instance::fields(v);
    // One name for each row: if rows grew without new names here, the added entries would be null
    // pointers.
    static constexpr std::array<const char*, rows> names = {
        "progress_0",  "progress_1",  "progress_2",  "progress_3",  "progress_4",
        "progress_5",  "progress_6",  "progress_7",  "progress_8",  "progress_9",
        "progress_10", "progress_11", "progress_12", "progress_13", "progress_14"};
    for (int i = 0; i < rows; ++i)
        v.field(names[static_cast<std::size_t>(i)], progress[static_cast<std::size_t>(i)]);
    v.field("achievements_complete", achievements_complete);
    v.field("closing", closing);
}

} // namespace rf
