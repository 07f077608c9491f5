// Padding, thousands grouping and outlined text, shared by the HUD and the panels.
#pragma once

#include "platform/canvas.hpp"
#include "platform/color.hpp"

#include <string>
#include <string_view>

namespace rf {

// Pads the value's text with `pad` in front (at_end 0) or behind until it is at least `length`
// characters long. A number becomes text by the game's number-to-text rule.
std::string vk_string_pad(double value, std::string_view pad, int length, int at_end);
std::string vk_string_pad(std::string_view value, std::string_view pad, int length, int at_end);

// The value rounded down, with a comma between every group of three digits (15080 -> 15,080).
std::string string_thousands(double value);
std::string string_thousands(std::string_view value); // a text holding a number

// Draws `text` with a one-unit outline in `outline_colour` (the four straight neighbours), then
// the text itself in the current drawing colour, which it leaves as it found it.
void draw_text_outline_simple(canvas& c, double x, double y, std::string_view text,
                              color outline_colour);

} // namespace rf
