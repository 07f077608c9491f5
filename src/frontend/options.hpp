// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rf {

// The largest tick count or delay an option takes (2^31 - 1), and the largest display side.
inline constexpr std::uint64_t max_ticks = 2147483647;
inline constexpr std::uint64_t max_display_side = 16384;

struct run_options {
    bool headless = false;
    std::string profile; // empty: the real running system
    std::string display; // "WxH", physical display pixels
    std::optional<std::uint64_t> seed;
    std::string save_dir = ".";
    std::string games_service = "available";
    long ads_ready_after = -1;
    std::string script; // file, or "-" for standard input
    long ticks = 0;
    std::string dump;
    std::string analytics_log;
    int scale = 0; // 0: the largest whole factor that fits the desktop
    bool fullscreen = false;
    bool gpu = false; // the window through SDL's accelerated renderer, not the software screen
    std::string export_sounds;
    int music_volume = 100;
    int sfx_volume = 100;
    bool autoplay = false;  // the game plays itself through its controls
    bool record = false;    // headless: keep every round as a replay in the save folder's replays/
    std::string replay;     // headless: play this replay again and check it
    std::string scores_url; // the scores service behind the games service (empty: none)
};

// Parses the command line. Returns -1 to go on, or the exit status to leave with at once
// (0 after --help or --version, 2 after a bad option, with the message printed).
int parse_options(int argc, char** argv, run_options& out);

// The real running system, as the game names it.
std::string running_system_name();

// Parses "WxH"; false unless both sides are whole numbers from 1 to 16384 in decimal digits.
bool parse_display(const std::string& text, int& w, int& h);

} // namespace rf
