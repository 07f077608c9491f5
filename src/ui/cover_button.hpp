// What the back and restart buttons share: they close the black cover, then leave the round.
#pragma once

#include "ui/button.hpp"

namespace rf {

class cover_button : public button {
  public:
    void on_create() override;
    void fields(field_visitor& v) override;

    int btn_action_fade = 0; // 1 once the cover has been asked for and is awaited

  protected:
    void button_step() override;
    void action() override;
    // Runs once the screen is black.
    virtual void leave() = 0;
};

} // namespace rf
