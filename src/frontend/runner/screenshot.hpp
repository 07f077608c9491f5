// PNG screenshots of the logical screen through the software renderer (no display needed).
#pragma once

#include <string>

namespace rf {

class game;
// Draws the logical screen as it stands and encodes it as PNG bytes into *out (only draws it when
// out is null); false with *error when no drawing surface can be made.
bool screenshot_png(game& g, std::string* out, std::string* error);

} // namespace rf
