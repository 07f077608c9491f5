// The Governor Dark Bot's kill record.
#include "baddies/baddie_governor_dark_bot.hpp"

namespace rf {

namespace {
constexpr kill_record governor_dark_bot_record{"Governor Dark Bot", "governor"};
} // namespace

const kill_record* baddie_governor_dark_bot::record() const {
    return &governor_dark_bot_record;
}

} // namespace rf
