// The shop panel: the shown character's name, its price or status, and the coin balance.
#pragma once

#include "ui/menu_parent.hpp"

#include <string>

namespace rf {

class menu_shop : public menu_parent {
  public:
    static constexpr const char* kind_name_v = "menu_shop";
    static constexpr int coin_timer = 0;

    void on_create() override;
    void on_timer(int n) override;
    void fields(field_visitor& v) override;

    double menu_unlock_y = 0;     // centre line of the status line
    std::string menu_unlock_text; // the price line
    double menu_coin_x = 0;
    std::string menu_coins_text; // the balance
    double menu_coin_x_2 = 0;
    double menu_coin_index = 0; // frame of the spinning coin

    // The status line by the shown character's status: its price line, "UNLOCKED!" or
    // "COMING SOON!".
    std::string status_text() const;

  protected:
    void panel_step() override;
    void draw_contents(canvas& c) override;
};

} // namespace rf
