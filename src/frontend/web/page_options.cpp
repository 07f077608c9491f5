// The page's command line: the options its page (web/index.html) passes, read without the
// command-line library, whose code would be a tenth of the page's download. The node build of
// the page's code keeps the whole command line (options.cpp).
#include "frontend/options.hpp"

#include "platform/num.hpp"
#include "platform/scores_url.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#ifndef RF_SCORES_URL
#define RF_SCORES_URL ""
#endif

namespace rf {

int parse_options(int argc, char** argv, run_options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name(argv[i]);
        if (name != "--save-dir" && name != "--seed" && name != "--profile" && name != "--replay" &&
            name != "--scores-url") {
            std::fprintf(stderr,
                         "rivetfall: the page takes --save-dir DIR, --seed N, --profile NAME, "
                         "--replay FILE and --scores-url URL, not %s\n",
                         argv[i]);
            return 2;
        }
        if (i + 1 == argc) {
            std::fprintf(stderr, "rivetfall: %s needs a value\n", argv[i]);
            return 2;
        }
        const std::string value(argv[++i]);
        if (name == "--save-dir") {
            o.save_dir = value;
            continue;
        }
        if (name == "--scores-url") { // from the page's address (?scores=URL)
            if (std::string why; !scores_url_usable(value, &why)) {
                std::fprintf(stderr, "rivetfall: --scores-url: %s, not '%s'\n", why.c_str(),
                             value.c_str());
                return 2;
            }
            o.scores_url = value;
            continue;
        }
        if (name == "--replay") { // a replay to watch, which the page has put in its files
            o.replay = value;
            continue;
        }
        if (name == "--profile") {
            // The systems the game knows, as the desktop's command line names them.
            constexpr std::string_view systems[] = {"windows", "linux", "macosx", "ios",
                                                    "android", "psp",   "none"};
            bool known = false;
            for (std::string_view s : systems)
                known = known || s == value;
            if (!known) {
                std::fprintf(stderr,
                             "rivetfall: --profile: %s not in "
                             "{windows,linux,macosx,ios,android,psp,none}\n",
                             value.c_str());
                return 2;
            }
            o.profile = value;
            continue;
        }
        const auto seed = num::parse_digits(value);
        if (!seed) {
            std::fprintf(stderr,
                         "rivetfall: --seed: expected a whole number from 0 to %llu, not '%s'\n",
                         static_cast<unsigned long long>(UINT64_MAX), value.c_str());
            return 2;
        }
        o.seed = *seed;
    }
    // A page built with its service plays against that one alone: a link that named another
    // would hand the player's rounds to it and leave the log-in with this one behind.
    if (const std::string built_in = RF_SCORES_URL; !built_in.empty()) {
        if (!o.scores_url.empty() && o.scores_url != built_in)
            std::fprintf(stderr, "rivetfall: note: this page plays against %s, not %s\n",
                         built_in.c_str(), o.scores_url.c_str());
        o.scores_url = built_in;
    }
    return -1;
}

} // namespace rf
