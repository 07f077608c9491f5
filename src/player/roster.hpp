// The character roster on the roof: browsing the characters and handing the bot the current
// one's kind. The table itself and the unlocks are records/characters.
#pragma once

#include <string_view>

namespace rf {

class game;

// "right" steps forward; anything else steps back. Both wrap around the roster.
void rf_character_change(game& gm, std::string_view direction);
// Gives every player-kind instance the current character's kind.
void rf_character_update(game& gm);

} // namespace rf
