// Whether an address can be a scores service's.
#pragma once

#include <string>

namespace rf {

// Whether `url` can address a scores service: http:// or https:// and a host. False with the
// reason in *why.
bool scores_url_usable(const std::string& url, std::string* why);

} // namespace rf
