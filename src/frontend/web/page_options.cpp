// The page's command line: the options its page (web/index.html) passes, read without the
// command-line library, whose code would be a tenth of the page's download. The node build of
// the page's code keeps the whole command line (options.cpp).
#include "frontend/options.hpp"

#include "platform/num.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace rf {

int parse_options(int argc, char** argv, run_options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name(argv[i]);
        if (name != "--save-dir" && name != "--seed" && name != "--profile" && name != "--replay") {
            std::fprintf(stderr,
                         "rivetfall: the page takes --save-dir DIR, --seed N, --profile NAME and "
                         "--replay FILE, not %s\n",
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
    return -1;
}

} // namespace rf
