// The title logo, and the save's notices beneath it.
#include "ui/logo.hpp"

#include "platform/canvas.hpp"
#include "records/save_file.hpp"
#include "ui/menu_parent.hpp"
#include "world/game.hpp"

namespace rf {

// Sets up the title logo and draws the save's notices beneath it. Creation fixes both ends of the
// slide, each step takes up a posted show or hide request, and drawing wraps the notices to the
// screen width on a dark band. The band hangs from y, so it travels with the logo.
void logo::on_create() {
    game& gm = game_of(*this);
    depth = menu_parent::draw_depth;
    set_sprite(gm.sprites.get("logo"));
    frame_speed = 0;
    // The y it was created at is the hidden end. ui_room_setup_title makes it 100 above the
    // camera's top, and it shows 40 below, a slide of 140.
    tween_y_hide = y;
    tween_y_show = gm.cam.y + 40;
    state.enter(ui_state::fresh);
    visible = 0;
}

void logo::on_step() {
    take_request();
    sc_tell_notices(game_of(*this).save);
}

namespace {

// `text` broken at blanks into lines no wider than `width`.
std::vector<std::string> wrapped(const canvas& c, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t blank = text.find(' ', at);
        std::string word = text.substr(at, blank == std::string::npos ? blank : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        std::string longer = line.empty() ? word : line + " " + word;
        // An empty line takes its word unmeasured, so a word wider than `width` gets a line to
        // itself and no blank line is pushed before it.
        if (!line.empty() && c.text_width(longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

void logo::on_draw(canvas& c) {
    ui_element::on_draw(c);
    game& gm = game_of(*this);
    std::vector<std::string> notices = sc_notices(gm.save);
    if (notices.empty()) return;
    c.set_font("ui_smaller");
    c.h = halign::center;
    c.v = valign::middle;
    constexpr double line_height = 10, margin = 12;
    std::vector<std::string> lines;
    for (const std::string& n : notices)
        for (std::string& l : wrapped(c, n, gm.glob.screen_width - 4 * margin))
            lines.push_back(std::move(l));
    // On a dark band across the screen, so that it reads over the lit windows behind.
    double top = y + 44;
    // Two lines give a band 26 high, with text centred 8 and 18 below its top.
    double bottom = top + line_height * static_cast<double>(lines.size()) + 6;
    c.rect(gm.cam.x, top, gm.cam.right(), bottom, black, 0.7);
    c.draw_color = white;
    for (std::size_t i = 0; i < lines.size(); ++i)
        c.text(x, top + 8 + line_height * static_cast<double>(i), lines[i]);
}

void logo::fields(field_visitor& v) {
    ui_element::fields(v);
    v.field("tween_y_hide", tween_y_hide);
    v.field("tween_y_show", tween_y_show);
}

} // namespace rf
