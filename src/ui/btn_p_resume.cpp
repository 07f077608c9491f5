// The pause panel's resume button..
#include "ui/btn_p_resume.hpp"

#include "director/control_game.hpp"
#include "director/game.hpp"

namespace rf {

void btn_p_resume::on_create() {
    button::on_create();
    set_icon("icon_arrow", green);
    btn_name = "unpause";
    rest_on_panel_row();
}

void btn_p_resume::action() {
    if (control_game* d = game_of(*this).director()) d->state = "unpause";
}

} // namespace rf
