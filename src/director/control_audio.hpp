// The music controller: keeps the one right track playing for the whole run.
#pragma once

#include "platform/instance.hpp"
#include "world/round_state.hpp"

#include <string_view>

namespace rf {

class game;

// The kinds tell it what they must through its music_cues (game::music()).
class control_audio : public instance, public music_cues {
  public:
    static constexpr const char* kind_name_v = "control_audio";

    void on_create() override;
    void on_step() override;
    void on_room_start() override;
    void fields(field_visitor& v) override;
};

// Starts `track` looping at music priority after stopping `other`, unless `track` already plays.
void rf_music_switch(game& gm, std::string_view track, std::string_view other);

} // namespace rf
