// The game-over panel.
#pragma once

#include "ui/menu_records.hpp"

namespace rf {

// Sets the title after the base on_create, which would otherwise overwrite it with "n/a".
class menu_game_over : public menu_records {
  public:
    static constexpr const char* kind_name_v = "menu_game_over";
    void on_create() override {
        menu_records::on_create();
        menu_title = "GAME OVER";
    }
};

} // namespace rf
