// The help card: what the upgrade items and the specials do, each beside its pickup's picture.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class help : public instance {
  public:
    static constexpr const char* kind_name_v = "help";
    void on_draw(canvas& c) override;
    void fields(field_visitor& v) override;

    double xx = 10;  // left margin: icons at xx + 15, texts at xx + 40
    double yy = 100; // the first line
};

} // namespace rf
