// The screens as the director opens and closes them: which elements it creates, shows and hides.
#pragma once

#include "platform/ref.hpp"
#include "world/states.hpp"

#include <string_view>

namespace rf {

class game;
class ui_element;

// Asks the element to show or hide; nothing when it is gone.
void ui_post(game& gm, ref<ui_element> element, ui_request request);

// At every entry into the play room: the pause button, and the six panel buttons hidden below
// the play screen.
void ui_room_setup_common(game& gm);
// On the title path, with the camera at the street: the logo, the four title buttons and the
// shop's three buttons, then shows the logo and the title buttons.
void ui_room_setup_title(game& gm);
// The logo and the four title buttons.
void ui_hide_title(game& gm);
void ui_show_title(game& gm);
// A panel at the camera's top edge with its three buttons; closing hides all four.
void ui_open_pause(game& gm);
void ui_close_pause(game& gm);
void ui_open_game_over(game& gm);
void ui_open_shop(game& gm);
void ui_close_shop(game& gm);

// The games service's achievements screen, when the service is there.
void ui_show_achievements(game& gm);

} // namespace rf
