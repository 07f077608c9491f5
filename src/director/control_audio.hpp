// The music controller: keeps the one right track playing for the whole run.
#pragma once

#include "platform/instance.hpp"

#include <string_view>

namespace rf {

class game;

class control_audio : public instance {
  public:
    static constexpr const char* kind_name_v = "control_audio";

    void on_create() override;
    void on_step() override;
    void on_room_start() override;
    void fields(field_visitor& v) override;

    int game_over = 0;       // the player sets it in the step its bot dies
    int ad_interstitial = 0; // set when an interstitial is shown: silence until the next room entry
};

// Starts `track` looping at music priority after stopping `other`, unless `track` already plays.
void rf_music_switch(game& gm, std::string_view track, std::string_view other);

} // namespace rf
