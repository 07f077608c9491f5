// The desktop's web browser: the web-shop button's address opened by the system (SDL_OpenURL).
#pragma once

#include "platform/services.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rf {

// An address with a scheme opens as it is. A bare file name is a page of the game's own: the
// first copy found of `folders` (each relative to the executable's folder), opened as a file://
// address.
class window_browser final : public web_browser {
  public:
    window_browser(const std::int64_t* tick, std::vector<std::string> folders)
        : web_browser(tick), folders_(std::move(folders)) {}
    void open(const std::string& url) override;

  private:
    std::vector<std::string> folders_;
};

// `path` (absolute) as a file:// address, its bytes outside the unreserved ones escaped.
std::string file_url(const std::string& path);

// What `url` opens as, for an executable in folder `base`: itself when it has a scheme, else the
// file:// address of the first copy under `folders` (relative to `base`), or "" when none is there.
std::string address_to_open(const std::string& url, const std::string& base,
                            const std::vector<std::string>& folders);

} // namespace rf
