// A kind with a kill record of its own but the standard look; nothing in play creates it.
#pragma once

#include "baddies/baddie_template_1.hpp"

namespace rf {

class baddie_bad_bot : public baddie_template_1 {
  public:
    static constexpr const char* kind_name_v = "baddie_bad_bot";

  protected:
    const kill_record* record() const override;
};

} // namespace rf
