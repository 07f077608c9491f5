// A save-heavy writer for the fault tests: rewrites the save file in a deterministic sequence.
//
// rf_save_hammer DIR [COUNT]
// Continues from the round number stored in DIR/rivetfall.vk. Round r writes stats.round = r,
// currency.coins = 3r, stats.lifetime += r (so r(r+1)/2) and every padding key = r, all inside one
// save bracket; after each close it reports "r w t" on standard output: the round
// closed, the newest round the writer has on disk, and the time of the close (microseconds of
// the monotonic clock). Every other round also opens and closes without a change, which must not
// write at all.
#include "records/save_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rf_save_hammer DIR [COUNT]\n");
        return 2;
    }
    long count = argc > 2 ? std::atol(argv[2]) : -1;
    rf::save_store s;
    s.dir = argv[1];
    long first = -1; // the round of the first close of this run: the writer's generation 1
    for (long n = 0; count < 0 || n < count; ++n) {
        double r = 0;
        {
            const rf::sc_bracket bracket(s);
            r = rf::sc_get(s, "stats", "round").as_number() + 1;
            if (first < 0) first = static_cast<long>(r);
            rf::sc_set(s, "stats", "round", r);
            rf::sc_set(s, "currency", "coins", 3 * r);
            rf::sc_inc(s, "stats", "lifetime", r);
            // Enough keys that the write spans several system calls' worth of time.
            for (int k = 0; k < 48; ++k)
                rf::sc_set(s, "padding", "key_" + std::to_string(k), r);
        }
        if (!s.ini.state().saving()) return 1;
        auto written = static_cast<long>(s.ini.writer_state().written);
        long on_disk = written == 0 ? first - 1 : first + written - 1;
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::string line = std::to_string(static_cast<long>(r)) + " " + std::to_string(on_disk) +
                           " " + std::to_string(now.tv_sec * 1000000L + now.tv_nsec / 1000) + "\n";
        if (::write(1, line.data(), line.size()) < 0) return 1;
        if (n % 2 == 1) {
            const rf::sc_bracket bracket(s);
            rf::sc_set(s, "stats", "round", r); // the same value: no change
        }
    }
    return 0;
}
