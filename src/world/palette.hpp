// The game's own colours, each written once.
#pragma once

#include "platform/color.hpp"

namespace rf {

// Floating score texts and the tutorial's texts and roof line.
inline constexpr color game_green{6, 239, 2};
// The HUD's pale rim around its black text, so that it reads against the night sky.
inline constexpr color hud_rim{214, 222, 240};
// The buttons' two icon tints; the green also fills a completed achievement's bar.
inline constexpr color button_green{2, 218, 55};
inline constexpr color button_blue{79, 153, 254};

} // namespace rf
