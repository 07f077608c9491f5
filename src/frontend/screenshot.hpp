// PNG screenshots of the logical screen through the software renderer (no display needed).
#pragma once

#include <string>

namespace rf {

class game;
bool write_screenshot(game& g, const std::string& path, std::string* error);

} // namespace rf
