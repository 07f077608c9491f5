// The show/hide protocol: requests, slides and the visibility that follows them.
#include "ui/ui_element.hpp"

#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// Turns a posted request into a new state and a timed slide of y. Elements that follow requests
// become visible before a show slide starts, but vanish only after a hide slide has ended.
double ui_element::ease_ticks() const {
    const round_state* d = game_of(*this).round();
    return d ? d->ui_ease_speed : 120;
}

void ui_element::take_request() {
    if (state.pending(ui_request::show)) {
        state.enter(ui_state::visible);
        taken_ = ui_request::show;
        if (follows_requests()) visible = 1;
        slide(hidden_y(), shown_y(), ease_ticks());
    } else if (state.pending(ui_request::hide)) {
        state.enter(ui_state::hidden);
        taken_ = ui_request::hide;
        slide(shown_y(), hidden_y(), ease_ticks());
    }
}

void ui_element::slide(double from, double to, double ticks) {
    // taken_ is read when the slide ends, not when it starts, so a hide slide cannot blank an
    // element that has since taken up a "show".
    game_of(*this).animations.start(*this, y, from, to, ticks, [this] {
        if (follows_requests() && taken_ != ui_request::none)
            visible = taken_ == ui_request::show ? 1 : 0;
    });
}

void ui_element::fields(field_visitor& v) {
    instance::fields(v);
    v.field("state", state);
}

} // namespace rf
