// The sound table of a build that bakes no sounds (RF_BAKED_SOUNDS off): empty, so the game
// renders every sound from its description as it runs.
#include "platform/audio/baked.hpp"

#include <cstddef>

namespace rf::audio::generated {

extern const baked_sound baked[] = {{"", false, 0, nullptr, 0}};
extern const std::size_t baked_count = 0;

} // namespace rf::audio::generated
