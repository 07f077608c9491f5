// The pause panel.
#pragma once

#include "ui/menu_records.hpp"

namespace rf {

// Titles the records panel once the base on_create has put "n/a" there.
class menu_pause : public menu_records {
  public:
    static constexpr const char* kind_name_v = "menu_pause";
    void on_create() override {
        menu_records::on_create();
        menu_title = "PAUSED";
    }
};

} // namespace rf
