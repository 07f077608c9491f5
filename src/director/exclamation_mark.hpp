// The yellow exclamation mark that pops up over the bot in the intro.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class exclamation_mark : public instance {
  public:
    static constexpr const char* kind_name_v = "exclamation_mark";

    void on_create() override;
    void on_step() override;
    void fields(field_visitor& v) override;

    int fade = 0; // set by the director: fade out, then go
};

} // namespace rf
