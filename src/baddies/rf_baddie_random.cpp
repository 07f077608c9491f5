// Picks the kind of every new baddie.
#include "baddies/rf_baddie_random.hpp"

#include "world/game.hpp"

#include <array>

namespace rf {

std::string rf_baddie_random(game& gm) {
    static constexpr std::array<const char*, 5> kinds = {
        "baddie_rhino", "baddie_random", "baddie_jason_bot", "baddie_zombie", "baddie_filthy_rich"};
    return kinds[static_cast<std::size_t>(gm.rng.choose(static_cast<int>(kinds.size())))];
}

} // namespace rf
