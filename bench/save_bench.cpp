// Save store timings: opening a very large save, and the bracket a coin pickup makes on it.
#include "records/save_file.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A save of `keys` keys in 32 sections, written once into a folder of its own.
fs::path large_save(int keys) {
    fs::path dir =
        fs::temp_directory_path() /
        ("rivetfall-save-bench-" + std::to_string(::getpid()) + "-" + std::to_string(keys));
    fs::create_directories(dir);
    std::ofstream out(dir / "rivetfall.vk", std::ios::binary);
    for (int s = 0; s < 32; ++s) {
        out << "[section_" << s << "]\n";
        for (int k = 0; k < keys / 32; ++k)
            out << "key_" << k << '=' << k * 7 << '\n';
    }
    out << "[currency]\ncoins=10\n";
    return dir;
}

// The first open of a launch reads and parses the whole file.
void open_large_save(benchmark::State& state) {
    fs::path dir = large_save(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rf::save_store s;
        s.dir = dir.string();
        {
            const rf::sc_bracket bracket(s);
            benchmark::DoNotOptimize(rf::sc_get(s, "currency", "coins"));
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(open_large_save)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond);

// One coin on the game's thread: a bracket with one increment, its text handed to the writer.
void coin_on_large_save(benchmark::State& state) {
    fs::path dir = large_save(static_cast<int>(state.range(0)));
    rf::save_store s;
    s.dir = dir.string();
    { const rf::sc_bracket bracket(s); }
    for (auto _ : state) {
        {
            const rf::sc_bracket bracket(s);
            benchmark::DoNotOptimize(rf::sc_inc(s, "currency", "coins", 1));
        }
    }
    rf::sc_flush(s);
    fs::remove_all(dir);
}
BENCHMARK(coin_on_large_save)->Arg(1000)->Arg(32000)->Unit(benchmark::kMicrosecond);

} // namespace
