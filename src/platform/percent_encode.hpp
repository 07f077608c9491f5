// Text put into an address: every byte but the unreserved characters (letters, digits, - _ . ~)
// and those named in `keep` as %XX.
#pragma once

#include <string>
#include <string_view>

namespace rf {

std::string percent_encode(std::string_view text, std::string_view keep = {});

} // namespace rf
