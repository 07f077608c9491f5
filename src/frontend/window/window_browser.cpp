// The desktop's web browser: addresses handed to the system, the game's own pages found first.
#include "frontend/window/window_browser.hpp"

#include "platform/percent_encode.hpp"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

namespace rf {

std::string file_url(const std::string& path) {
    return "file://" + percent_encode(path, "/");
}

std::string address_to_open(const std::string& url, const std::string& base,
                            const std::vector<std::string>& folders) {
    if (url.find("://") != std::string::npos) return url;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // weakly_canonical resolves links and dot segments without needing the page to exist, and
        // reports failure through ec instead of throwing. A missing page is therefore ruled out by
        // the regular-file test below, and the search moves on to the next folder.
        std::filesystem::path page =
            std::filesystem::weakly_canonical(std::filesystem::path(base) / folder / url, ec);
        if (!ec && std::filesystem::is_regular_file(page, ec)) return file_url(page.string());
    }
    return "";
}

void window_browser::open(const std::string& url) {
    web_browser::open(url);
    char* found = SDL_GetBasePath();
    // SDL_GetBasePath can return null, which leaves base empty and the folders relative to the
    // working directory. The text is copied before SDL_free releases it.
    const std::string base = found ? found : "";
    SDL_free(found);
    const std::string address = address_to_open(url, base, folders_);
    if (address.empty()) {
        std::fprintf(stderr, "rivetfall: the page %s is not where the game keeps its pages (%s)\n",
                     url.c_str(), base.c_str());
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0)
        std::fprintf(stderr, "rivetfall: cannot open %s (%s)\n", address.c_str(), SDL_GetError());
}

} // namespace rf
