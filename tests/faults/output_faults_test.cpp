// The game's outputs on a disk that refuses them: a failed screenshot, dump, sound or analytics
// line ends the run with status 2 naming the file, and nothing empty or half written is left.
#include "fault_support.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace rf::faults;

// Runs the game with `args`; `in_child` runs in its process just before it starts.
finished run_game(const std::vector<std::string>& args, const std::function<void()>& in_child) {
    std::vector<std::string> argv{RF_GAME};
    argv.insert(argv.end(), args.begin(), args.end());
    return wait_for(spawn(argv, in_child));
}

// What an output left behind that it should not have: an empty or part file, a temporary.
std::string leftovers(const fs::path& dir) {
    std::string found;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "filler" || e.is_directory()) continue;
        if (name.find(".tmp-") != std::string::npos) found += " temporary " + name;
        if (name.ends_with(".png") || name.ends_with(".json")) found += " output " + name;
        if (name.ends_with(".wav")) {
            // A sound that is there is whole: its header's sizes agree with the file's.
            std::string w = slurp(e.path());
            auto u32 = [&](std::size_t at) {
                return w.size() < at + 4 ? 0u
                                         : unsigned(std::uint8_t(w[at])) |
                                               unsigned(std::uint8_t(w[at + 1])) << 8 |
                                               unsigned(std::uint8_t(w[at + 2])) << 16 |
                                               unsigned(std::uint8_t(w[at + 3])) << 24;
            };
            if (w.size() < 44 || u32(40) + 44 != w.size()) found += " part sound " + name;
        }
        if (name.ends_with(".jsonl")) {
            std::istringstream lines(slurp(e.path()));
            std::string line;
            while (std::getline(lines, line))
                if (!nlohmann::json::accept(line)) found += " part line in " + name;
            if (!slurp(e.path()).empty() && slurp(e.path()).back() != '\n')
                found += " unfinished line in " + name;
        }
    }
    return found;
}

struct refusal {
    const char* name;
    bool full_disk;                 // the outputs go to a full tmpfs (needs root)
    std::function<void()> in_child; // otherwise: the file size limit set here
};
const refusal refusals[] = {
    {"full disk (a small tmpfs)", true, {}},
    {"file size limit", false,
     [] {
         std::signal(SIGXFSZ, SIG_IGN); // kept across exec: writes fail with EFBIG instead
         struct rlimit small {
             300, 300
         };
         ::setrlimit(RLIMIT_FSIZE, &small);
     }},
};

void PrintTo(const refusal& r, std::ostream* os) {
    *os << r.name;
}

struct outputs_unwritable : ::testing::TestWithParam<refusal> {};

TEST_P(outputs_unwritable, each_failure_is_status_2_naming_the_file_and_leaves_nothing_partial) {
    const refusal& r = GetParam();
    if (r.full_disk) {
        scratch_dir probe("disk-probe");
        if (!tmpfs_mount(probe.path).mounted)
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount rights)";
    }
    // A round played to its end: analytics events, and a screen worth drawing.
    const std::string round = "set camera.y 160\nset player.tutorial 0\nwait 2\nset player.die 1\n"
                              "until control_game.state == \"game over\" max 10\n";
    struct output {
        const char* name;
        const char* file; // what the message names
        std::function<std::vector<std::string>(const fs::path& out, const fs::path& work)> args;
    };
    auto script = [&](const fs::path& work, const std::string& text) {
        std::ofstream(work / "s.rfs") << text;
        return (work / "s.rfs").string();
    };
    const output outputs[] = {
        {"shot", "shot.png",
         [&](const fs::path& out, const fs::path& work) {
             return std::vector<std::string>{
                 "--script", script(work, round + "shot " + (out / "shot.png").string() + "\n")};
         }},
        {"script dump", "in_script.json",
         [&](const fs::path& out, const fs::path& work) {
             return std::vector<std::string>{
                 "--script",
                 script(work, round + "dump " + (out / "in_script.json").string() + "\n")};
         }},
        {"--dump", "at_exit.json",
         [&](const fs::path& out, const fs::path& work) {
             return std::vector<std::string>{"--script", script(work, round), "--dump",
                                             (out / "at_exit.json").string()};
         }},
        {"--analytics-log", "analytics.jsonl",
         [&](const fs::path& out, const fs::path& work) {
             return std::vector<std::string>{"--script", script(work, round), "--analytics-log",
                                             (out / "analytics.jsonl").string()};
         }},
        {"--export-sounds", "sounds",
         [](const fs::path& out, const fs::path&) {
             return std::vector<std::string>{"--export-sounds", (out / "sounds").string()};
         }},
    };
    for (const output& o : outputs) {
        SCOPED_TRACE(std::string(r.name) + ", " + o.name);
        scratch_dir work(std::string(r.full_disk ? "disk-" : "limit-") + o.file);
        fs::path out = work.path / "out";
        fs::create_directories(out);
        std::unique_ptr<tmpfs_mount> disk;
        if (r.full_disk) {
            disk = std::make_unique<tmpfs_mount>(out);
            ASSERT_TRUE(disk->mounted);
            fill_disk(out);
        }
        std::vector<std::string> args = {"--headless", "--seed", "1", "--save-dir",
                                         work.path.string()};
        for (auto& a : o.args(out, work.path))
            args.push_back(a);
        finished f = run_game(args, r.in_child);
        EXPECT_EQ(f.status, 2) << f.err;
        EXPECT_NE(f.err.find((out / o.file).string()), std::string::npos)
            << "the message does not name the file: " << f.err;
        EXPECT_EQ(leftovers(out), "");
    }
}

INSTANTIATE_TEST_SUITE_P(refusals, outputs_unwritable, ::testing::ValuesIn(refusals),
                         [](const auto& info) {
                             return std::string(info.param.full_disk ? "full_disk"
                                                                     : "file_size_limit");
                         });

} // namespace
