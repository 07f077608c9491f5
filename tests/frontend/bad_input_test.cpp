// Bad input from outside: option values out of range, script numbers a double holds but the game
// cannot use, and save files with numbers too large for their fields or bytes that are not UTF-8.
#include "frontend/options.hpp"
#include "frontend/runner/dump.hpp"
#include "frontend/runner/script.hpp"
#include "records/characters.hpp"
#include "support/test_game.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace rf {
namespace {

// Runs the real option parser on args as if they were typed after the program's name. The result
// is the parser's own code: the tests below expect 2 for a refusal and -1 when every option was
// taken. Both streams are captured so that a refusal does not clutter the test log, but only
// standard error is handed back, so err must not be null.
int parse_args(std::vector<std::string> args, run_options& o, std::string* err) {
    args.insert(args.begin(), "rivetfall");
    std::vector<char*> argv;
    // The pointers lead into the strings held by args, so args must not grow or be reassigned
    // between here and the parse.
    for (auto& a : args)
        argv.push_back(a.data());
    // Ends the list with a null as main's argv does; the count passed below is args.size(), which
    // leaves it out.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout(); // the help that follows a refusal
    int code = parse_options(static_cast<int>(args.size()), argv.data(), o);
    *err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    return code;
}

TEST(options, numbers_outside_their_ranges_are_refused_naming_the_option) {
    struct row {
        const char* option;
        const char* value;
    };
    // Many rows sit one step past an end that the next test takes: 16385 after 16384, 17 after 16,
    // 2147483648 after the largest int, 18446744073709551616 after UINT64_MAX. Others have a
    // usable value in a refused spelling: "-0" is zero and "+1" is one, yet neither is taken.
    const row refused[] = {
        {"--display", "1x2147483647"},
        {"--display", "2147483647x1"},
        {"--display", "99999999999x1"},
        {"--display", "1x6710886"},
        {"--display", "0x100"},
        {"--display", "16385x100"},
        {"--display", "-5x100"},
        {"--display", "+5x100"},
        {"--display", " 5x100"},
        {"--display", "5x100x"},
        {"--display", "5X100"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "1e3"},
        {"--seed", "+1"},
        {"--ticks", "99999999999999999999"},
        {"--ticks", "2147483648"},
        {"--ticks", "-1"},
        {"--ticks", "1.5"},
        {"--ads-ready-after", "99999999999999999999"},
        {"--ads-ready-after", "-1"},
        {"--scale", "0"},
        {"--scale", "17"},
        {"--music-volume", "101"},
        {"--sfx-volume", "-0"},
        {"--scores-url", "ftp://scores.example.org"},
        {"--scores-url", "scores.example.org:8090"},
        {"--scores-url", "http://"},
    };
    for (const row& r : refused) {
        run_options o;
        std::string err;
        EXPECT_EQ(parse_args({r.option, r.value}, o, &err), 2) << r.option << " " << r.value;
        // rfind from position 0 can match only at the start, so this is a prefix test: a bad seed
        // must give a message that begins "rivetfall: --seed: ".
        EXPECT_EQ(err.rfind(std::string("rivetfall: ") + r.option + ": ", 0), 0u) << err;
    }
}

TEST(options, the_ends_of_each_range_are_taken) {
    run_options o;
    std::string err;
    ASSERT_EQ(parse_args({"--display", "16384x1", "--seed", "18446744073709551615", "--ticks",
                          "2147483647", "--ads-ready-after", "2147483647", "--scale", "16",
                          "--music-volume", "0"},
                         o, &err),
              -1)
        << err;
    // The option keeps the size as text, so parse_display is run on it again to see the two
    // numbers.
    int w = 0, h = 0;
    EXPECT_TRUE(parse_display(o.display, w, h));
    EXPECT_EQ(w, 16384);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(o.seed, UINT64_MAX);
    EXPECT_EQ(o.ticks, 2147483647);
    EXPECT_EQ(o.ads_ready_after, 2147483647);
    EXPECT_EQ(o.scale, 16);
    EXPECT_EQ(o.music_volume, 0);
    // A fresh set of options for the low ends, so that nothing taken above carries over.
    run_options d;
    ASSERT_EQ(parse_args({"--seed", "0", "--ticks", "0", "--display", "1x1"}, d, &err), -1);
    EXPECT_EQ(d.seed, 0u);
}

TEST(script_parser, numbers_are_checked_once_and_kept_for_the_runner) {
    struct row {
        const char* text;
        std::vector<double> numbers; // as kept, when the script is taken
    };
    // 1e-310 is below the smallest normal double but is not zero. strtod may report a range error
    // for such a number while still returning it, so a parser that refused on every range error
    // would fail here. In the last row only the max is kept as a number; the 5 of the condition is
    // not.
    const row taken[] = {
        {"tap 1e-310 5", {1e-310, 5}},
        {"down 0 1e-310 5", {0, 1e-310, 5}},
        {"move 0 138.51e-310 140", {0, 138.51e-310, 140}},
        {"create player 1e-310 5", {1e-310, 5}},
        {"up 4 -1000000 1000000", {4, -1e6, 1e6}},
        {"down .0 1 1", {0, 1, 1}},
        {"wait 1e3", {1000}},
        {"until tick > 5 max 1000000000", {1e9}},
    };
    for (const row& r : taken) {
        std::vector<script_command> cmds;
        std::string err;
        ASSERT_TRUE(parse_script(r.text, cmds, &err)) << r.text << ": " << err;
        EXPECT_EQ(cmds.at(0).numbers, r.numbers) << r.text;
    }
    // 1e309 overflows a double and 1e-400 vanishes to zero, unlike the 1e-310 taken above. 1000001
    // is one past the largest coordinate taken there, and pointer 5 is one past pointer 4. A wait
    // must be a whole number in plain decimal, though 1e3 is fine.
    const char* refused[] = {
        "tap 1e309 5",
        "tap inf 5",
        "tap nan 5",
        "tap 5 1e-400",
        "tap 1000001 5",
        "down 0 1 -1e7",
        "create player 1e300 1",
        "wait 1e10",
        "wait -1",
        "wait 1.5",
        "wait inf",
        "wait 0x10",
        "until tick > 5 max 1e10",
        "down 5 1 1",
        "down 99999999999 1 1",
    };
    for (const char* text : refused) {
        std::vector<script_command> cmds;
        std::string err;
        EXPECT_FALSE(parse_script(std::string("wait 1\n\n") + text + "\n", cmds, &err)) << text;
        EXPECT_EQ(err.rfind("script line 3: ", 0), 0u) << text << ": " << err;
    }
}

// Each test gets its own directory and game. Members are destroyed in reverse order, so the
// directory outlives the game that saves into it.
struct scripted : ::testing::Test {
    testing::temp_dir dir;
    std::unique_ptr<game> g;

    void SetUp() override { g = testing::make_game(dir.path.string()); }
    // Parses and runs `text`; the status, with the message in *message.
    int run(const std::string& text, std::string* message = nullptr) {
        std::vector<script_command> cmds;
        std::string err;
        // A failed expectation does not stop the run: whatever commands were parsed are still
        // played, and the returned status is theirs.
        EXPECT_TRUE(parse_script(text, cmds, &err)) << err;
        return run_script(*g, cmds, message ? message : &err);
    }
    nlohmann::json read_dump(const std::string& name) {
        std::ifstream in(dir.path / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // The parser also rejects strings that are not UTF-8, so getting a result at all checks
        // the dump's encoding.
        return nlohmann::json::parse(ss.str()); // throws on JSON that is not valid
    }
};

TEST_F(scripted, the_runner_uses_the_numbers_as_the_parser_read_them) {
    EXPECT_EQ(run("tap 1e-310 5\ndown 1 1e-310 5\nmove 1 138.51e-310 140\nup 1 0 0\n"
                  "create exclamation_mark 1e-310 5\n"),
              0);
    // The newest instance is last in the list, so the script must end with its create; the kind is
    // checked before x is trusted.
    instance* last = g->world.instances().back().get();
    EXPECT_EQ(last->kind_name(), "exclamation_mark");
    EXPECT_EQ(last->x, 1e-310);
}

TEST_F(scripted, a_value_that_does_not_fit_its_field_is_a_script_error) {
    struct row {
        const char* line;
        int status;
    };
    // The rows run in order on one game, so what one sets is still there for the next. 2147483648
    // is one past the largest int. A log index of 1e30 is finite and merely finds nothing, while
    // 1e999 is no finite number and is an error.
    const row rows[] = {
        {"set globals.characters_current 1e19", 2}, // an int field
        {"set globals.characters_current 2147483648", 2},
        {"set globals.characters_current 3", 0},
        {"set control_game.points inf", 2},
        {"set control_game.points 1e-310", 0},
        {"set camera.x 1e999", 2},
        {"set control_game.state paws", 2}, // neither a state nor a request
        {"set control_game.state \"main menu\"", 0},
        {"set control_game.ui_fade dim", 2},
        {"set globals.cinematic scroll", 0},
        {"expect log.analytics.1e30.screen == null", 0}, // far past the end: no entry
        {"expect log.analytics.1e999.screen == null", 2},
    };
    for (const row& r : rows) {
        std::string message;
        EXPECT_EQ(run(std::string(r.line) + "\n", &message), r.status) << r.line;
        if (r.status == 2) {
            EXPECT_EQ(message.rfind("script line 1: ", 0), 0u) << message;
        }
    }
}

TEST_F(scripted, texts_that_are_not_utf8_leave_the_dump_valid_json) {
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, \xff
    // would swallow the b of "bie".
    ASSERT_EQ(run("set globals.bot_name \"Zom\xff"
                  "bie\"\ndump " +
                  (dir.path / "d.json").string() + "\n"),
              0);
    // EF BF BD is U+FFFD, the replacement character: one stands for the bad byte and the letters
    // around it stay.
    EXPECT_EQ(read_dump("d.json")["globals"]["bot_name"], "Zom\xef\xbf\xbd"
                                                          "bie");
}

struct saved : ::testing::Test {
    testing::temp_dir dir;
    // The temporary stream closes at the end of its statement, so the save is complete on disk
    // before the game is made. Each call overwrites the file, so a test can start many games in
    // turn.
    std::unique_ptr<game> start_from(const std::string& save) {
        std::ofstream(dir.path / "rivetfall.vk", std::ios::binary) << save;
        return testing::make_game(dir.path.string());
    }
};

TEST_F(saved, numbers_too_large_for_their_field_read_as_missing) {
    struct row {
        const char* value;
        int current; // the character index the game starts with
        int status;  // of the roster's row 1
    };
    // A fraction is cut, not rounded: 1.9 gives 1. The last row parts the two checks: 2147483647
    // is kept as a status, but as the current character it falls back to 0.
    const row rows[] = {
        {"1e19", 0, 0},
        {"-1e19", 0, 0},
        {"2147483648", 0, 0},
        {"-2147483649", 0, 0},
        {"1e999", 0, 0},
        {"nan", 0, 0},
        {"3", 3, 3},
        {"1.9", 1, 1},
        {"2147483647", 0, 2147483647}, // fits an int, but names no row
    };
    for (const row& r : rows) {
        auto g = start_from(std::string("[characters]\ncurrent=") + r.value +
                            "\nms_may=" + r.value + "\n");
        EXPECT_EQ(g->glob.characters_current, r.current) << r.value;
        EXPECT_EQ(g->part<roster_table>().characters[1].status, r.status) << r.value;
    }
}

TEST_F(saved, bytes_that_are_not_utf8_anywhere_in_the_file_leave_the_dump_valid_json) {
    // A bad byte goes into the section name, the key and both values. FE and FF never occur in
    // UTF-8, C3 lacks its second byte, and ED A0 80 encodes a surrogate, which UTF-8 forbids.
    auto g = start_from("[st\xfe"
                        "ats]\nk\xff"
                        "ey=1\nname=\xc3(\n[currency]\ncoins=\xed\xa0\x80\n");
    std::string err;
    ASSERT_TRUE(write_dump(*g, (dir.path / "d.json").string(), &err)) << err;
    std::ifstream in(dir.path / "d.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json d = nlohmann::json::parse(ss.str());
    EXPECT_EQ(d["save"]["st\xef\xbf\xbd"
                        "ats"]["k\xef\xbf\xbd"
                               "ey"],
              1);
    // Only the absence of the bad lead byte is checked, not what replaces it.
    EXPECT_EQ(d["save"]["currency"]["coins"].get<std::string>().find('\xed'), std::string::npos);
}

} // namespace
} // namespace rf
