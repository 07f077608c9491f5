// Windows: random panes at creation (frame 0 for the set ones), a decal stepped every 0.15 s.
#include "scenery/window.hpp"

#include "world/game.hpp"

namespace rf {

namespace {
int random_frame(game& gm, const char* sprite_name) {
    int n = gm.sprites.get(sprite_name)->frame_count();
    return n > 0 ? static_cast<int>(gm.rng.integer(0, n - 1)) : 0;
}
} // namespace

void window::on_create() {
    game& gm = game_of(*this);
    set_sprite(gm.sprites.get("window"));
    decal_ = gm.sprites.get("window_decal");
    pane_top_ = gm.sprites.get("t2_window_pane_top");
    pane_bot_ = gm.sprites.get("t2_window_pane_bot");
    frame_speed = 0;
    depth = 4000;
    window_pane_top_l = random_frame(gm, "t2_window_pane_top");
    window_pane_top_r = random_frame(gm, "t2_window_pane_top");
    window_pane_bot_l = random_frame(gm, "t2_window_pane_bot");
    window_pane_bot_r = random_frame(gm, "t2_window_pane_bot");
    window_decal_index = 0;
    decal_countdown = decal_seconds * engine::tick_rate;
}

// The room's setting arrives after creation, so it is honoured from then on, in the step and in
// the drawing (which a pause does not hold).
void window::apply_set() {
    if (set == 1) window_pane_top_l = window_pane_top_r = window_pane_bot_l = window_pane_bot_r = 0;
}

void window::on_step() {
    apply_set();
    decal_countdown -= 1;
    if (decal_countdown <= 0) {
        ++window_decal_index;
        decal_countdown = decal_seconds * engine::tick_rate;
    }
}

void window::on_draw(canvas& c) {
    apply_set();
    int decal_frames = decal_ ? decal_->frame_count() : 0;
    c.sprite(decal_, decal_frames > 0 ? window_decal_index % decal_frames : 0, x, y);
    c.sprite(get_sprite(), 0, x, y);
    c.sprite(pane_top_, window_pane_top_l, x - 15, y - 21);
    c.sprite(pane_top_, window_pane_top_r, x + 14, y - 21);
    c.sprite(pane_bot_, window_pane_bot_l, x - 15, y + 24);
    c.sprite(pane_bot_, window_pane_bot_r, x + 14, y + 24);
}

void window::fields(field_visitor& v) {
    instance::fields(v);
    v.field("window_pane_top_l", window_pane_top_l);
    v.field("window_pane_top_r", window_pane_top_r);
    v.field("window_pane_bot_l", window_pane_bot_l);
    v.field("window_pane_bot_r", window_pane_bot_r);
    v.field("window_decal_index", window_decal_index);
    v.field("decal_countdown", decal_countdown);
    v.field("set", set);
}

} // namespace rf
