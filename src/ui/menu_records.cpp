// The pause and game-over panels' texts.
#include "ui/menu_records.hpp"

#include "platform/num.hpp"
#include "records/save_file.hpp"
#include "ui/text_helpers.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <cmath>

namespace rf {

// Fills the menu_parent frame with two captions and two value lines. The best score and time are
// read from the save once, at creation, while the current ones come from the round state at every
// draw. The text's y is worked out again in each step, so the lines ride along with the slide.
void menu_records::on_create() {
    // The base's on_create derives tween_y_show and the frame's edges from this height; left at 0,
    // the shown and hidden positions would coincide.
    menu_height = 170;
    menu_parent::on_create();
    game& gm = game_of(*this);
    menu_text_y_offset = 35;
    {
        const sc_bracket bracket(gm.save);
        score_best = sc_get(gm.save, "stats", "score_best").as_number();
        time_best = sc_get(gm.save, "stats", "time_survived_best").as_number();
    }
    panel_step();
}

void menu_records::panel_step() {
    // Fully shown, y is 170 below the camera's top, so the first caption sits at 170 - 170 + 32 +
    // 35 = 67 below it.
    menu_text_y = std::round(y - menu_height + menu_top_offset + menu_text_y_offset);
}

std::string menu_records::record_line(double score, double seconds) {
    return string_thousands(score) + " / " + num::to_text(seconds);
}

void menu_records::draw_contents(canvas& c) {
    const round_state* d = game_of(*this).round();
    c.set_font("ui");
    draw_text_outline_simple(c, x, menu_text_y, "score / time (best)", black);
    draw_text_outline_simple(c, x, menu_text_y + 55, "score / time", black);
    c.set_font("ui_smaller");
    draw_text_outline_simple(c, x, menu_text_y + 25, record_line(score_best, time_best), black);
    if (d)
        draw_text_outline_simple(c, x, menu_text_y + 80, record_line(d->points, d->round_time),
                                 black);
}

void menu_records::fields(field_visitor& v) {
    menu_parent::fields(v);
    v.field("menu_text_y_offset", menu_text_y_offset);
    v.field("menu_text_y", menu_text_y);
    v.field("score_best", score_best);
    v.field("time_best", time_best);
}

} // namespace rf
