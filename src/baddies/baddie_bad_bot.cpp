// The Bad Bot's kill record.
#include "baddies/baddie_bad_bot.hpp"

namespace rf {

namespace {
constexpr kill_record bad_bot_record{"Bad Bot", "bad"};
} // namespace

const kill_record* baddie_bad_bot::record() const {
    return &bad_bot_record;
}

} // namespace rf
