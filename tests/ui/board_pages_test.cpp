// The scores service's pages on the achievements screen: the clock that turns them, what each
// page reads and draws from the boards, and that a game with boards plays exactly as one
// without (a round's replay must verify where there are none).
#include "frontend/runner/dump.hpp"
#include "platform/sdl/software_screen.hpp"
#include "platform/services.hpp"
#include "replay/replay.hpp"
#include "ui/achievements_screen.hpp"
#include "ui/board_pages.hpp"
#include "ui/btn_gamecenter.hpp"
#include "ui/button.hpp"
#include "ui_fixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

namespace rf {
namespace {

namespace bp = board_pages;
using key_pair = std::pair<std::string, std::string>;

// Fixed answers, by board and period; one that has none yet reads as still loading.
class fixed_boards final : public board_source {
  public:
    std::map<key_pair, board_view> answers;
    mutable std::vector<key_pair> viewed;
    std::vector<key_pair> wanted;
    void want(const std::string& b, const std::string& p) override { wanted.emplace_back(b, p); }
    std::optional<board_view> view(const std::string& b, const std::string& p) const override {
        viewed.emplace_back(b, p);
        auto it = answers.find({b, p});
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
    std::string player_name() const override { return "Rivet Rookie"; }
};

// A board whose top ten are "Bot N", the player "Rivet Rookie" at `me_rank` with two on each
// side around them, each 1,000 below the one above from `best`.
board_view ranked(std::int64_t me_rank, double best) {
    auto entry = [&](std::int64_t r) {
        std::string name = r == me_rank ? "Rivet Rookie"
                           : r <= 10    ? "Bot " + std::to_string(r)
                                        : "Near " + std::to_string(r);
        return board_entry{r, name, best - 1000 * static_cast<double>(r)};
    };
    board_view v;
    for (std::int64_t r = 1; r <= 10; ++r)
        v.top.push_back(entry(r));
    for (std::int64_t r = std::max<std::int64_t>(1, me_rank - 2); r <= me_rank + 2; ++r)
        v.around.push_back(entry(r));
    v.has_me = true;
    v.me = entry(me_rank);
    return v;
}

// The texts a frame draws, in their colours (each outlined text once, in its own colour).
struct drawn_text {
    std::string text;
    color tint;
    double y;
};
class text_recorder final : public renderer {
  public:
    explicit text_recorder(const game& g) {
        for (const char* f : {"ui_large", "ui", "ui_smaller"})
            atlases_.insert(&g.sprites.get_font(f)->atlas);
    }
    std::vector<drawn_text> texts;
    void begin_frame(color) override { texts.clear(); }
    void draw_sprite(const sprite& s, int frame, double, double y, double, double, double,
                     color tint, double) override {
        if (!atlases_.count(&s) || tint == black) {
            open_ = false;
            return;
        }
        if (!open_ || !(texts.back().tint == tint) || texts.back().y != y)
            texts.push_back({"", tint, y});
        texts.back().text += static_cast<char>(frame + 32);
        open_ = true;
    }
    void draw_sprite_quad(const sprite&, int, const point[4], color, double) override {
        open_ = false;
    }
    void fill_rect(double, double, double, double, color, double) override { open_ = false; }
    void draw_line(double, double, double, double, color, double) override { open_ = false; }

    const drawn_text* find(const std::string& t, bool prefix = false) const {
        for (const drawn_text& d : texts)
            if (d.text == t || (prefix && d.text.starts_with(t))) return &d;
        return nullptr;
    }

  private:
    std::set<const sprite*> atlases_;
    bool open_ = false;
};

constexpr color neon{98, 232, 248};

struct board_pages_test : ::testing::Test {
    fixed_boards src;
    std::unique_ptr<testing::ui_fixture> f;

    void start(bool with_boards, const testing::game_options& o = {}) {
        f = std::make_unique<testing::ui_fixture>(o);
        if (with_boards) f->g->games.set_boards(&src);
        testing::run_ticks(*f->g, 125); // the title has come in
    }
    // Through the title's button, as a player opens it.
    void open() {
        button* b = f->g->world.get<button>(f->d().btn_gamecenter);
        f->tap(b->x, b->y);
        ASSERT_NE(f->g->world.first<achievements_screen>(), nullptr);
    }
    // The tick at which the screen shows `age` ticks since it opened.
    void run_to_age(std::int64_t opened_at, std::int64_t age) {
        while (f->g->tick_count - opened_at < age)
            f->g->tick();
    }
    // Writes the screen as it stands to $RF_BOARD_SHOTS/NAME.png, when that folder is given.
    void shot(const std::string& name) {
        const char* dir = std::getenv("RF_BOARD_SHOTS");
        if (!dir || !*dir) return;
        software_screen screen(f->g->glob.screen_width, f->g->glob.screen_height);
        ASSERT_TRUE(screen.ok());
        f->g->draw(screen.target());
        std::string png, err;
        ASSERT_TRUE(screen.encode_png(png, &err)) << err;
        std::ofstream(std::filesystem::path(dir) / (name + ".png"), std::ios::binary) << png;
    }
};

TEST(board_pages, turn_by_the_screens_age_and_start_again) {
    struct row {
        std::int64_t age;
        int index, board, period;
        std::int64_t shown;
    } rows[] = {
        {0, 0, -1, -1, 0},
        {bp::achievements_ticks - 1, 0, -1, -1, bp::achievements_ticks - 1},
        {bp::achievements_ticks, 1, 0, 0, 0},
        {bp::achievements_ticks + bp::board_ticks + 5, 2, 0, 1, 5},
        {bp::achievements_ticks + 3 * bp::board_ticks, 4, 1, 0, 0},
        {bp::cycle_ticks - 1, bp::pages - 1, 5, 2, bp::board_ticks - 1},
        {bp::cycle_ticks, 0, -1, -1, 0},
        {2 * bp::cycle_ticks + bp::achievements_ticks + 17 * bp::board_ticks, 18, 5, 2, 0},
    };
    for (const row& r : rows) {
        const bp::page p = bp::page_at(r.age);
        EXPECT_EQ(p.index, r.index) << r.age;
        EXPECT_EQ(p.board, r.board) << r.age;
        EXPECT_EQ(p.period, r.period) << r.age;
        EXPECT_EQ(p.shown, r.shown) << r.age;
    }
}

TEST(board_pages, words_values_and_names_as_the_page_shows_them) {
    struct row {
        bp::value_kind kind;
        double value;
        const char* text;
    } rows[] = {
        {bp::value_kind::count, 15080, "15,080"},
        {bp::value_kind::count, 0, "0"},
        {bp::value_kind::hundredths_best, 12345, "2:03.45"},
        {bp::value_kind::hundredths_best, 6000.7, "1:00.00"}, // a round's time is not rounded
        {bp::value_kind::hundredths_best, 720000, "120:00.00"},
        {bp::value_kind::hundredths_total, 3723400, "10:20:34"},
        {bp::value_kind::hundredths_total, 4200, "0:00:42"},
    };
    for (const row& r : rows)
        EXPECT_EQ(bp::value_text(r.kind, r.value), r.text) << r.value;

    testing::ui_fixture f;
    const font* ui = f.g->sprites.get_font("ui");
    EXPECT_EQ(bp::printable_name("Zo\xc3\xab \xe2\x9c\x93!", ui, 200), "Zo? ?!");
    EXPECT_EQ(bp::printable_name("tab\there", ui, 200), "tab?here");
    const std::string cut = bp::printable_name(std::string(60, 'W'), ui, 80);
    EXPECT_LE(ui->text_width(cut), 80);
    EXPECT_EQ(cut.substr(cut.size() - 2), "..");
    for (int b = 0; b < bp::boards; ++b)
        EXPECT_EQ(bp::board(b).id, "steam_" + std::to_string(b + 1));
}

// Every page in turn, opened by the title's button: the achievements, then each board and
// period, reading only its own board, the player's row in the sign's colour, a board still
// loading, one that stays silent and one that answered with nobody on it.
TEST_F(board_pages_test, each_page_draws_its_own_board) {
    src.answers[{"steam_1", "week"}] = ranked(42, 90000);
    src.answers[{"steam_1", "day"}] = ranked(3, 20000);
    src.answers[{"steam_2", "all"}] = board_view{};
    src.answers[{"steam_3", "all"}] = ranked(5, 30000);
    src.answers[{"steam_4", "all"}] = ranked(12, 9000000);
    board_view without_me = ranked(12, 8000);
    without_me.around.clear();
    without_me.has_me = false;
    src.answers[{"steam_6", "all"}] = without_me;
    start(true);
    open();
    const std::int64_t opened = f->g->tick_count - 2; // the screen came with the tap's press
    EXPECT_EQ(src.wanted.size(), static_cast<std::size_t>(bp::boards * bp::periods));
    text_recorder r(*f->g);

    auto at = [&](std::int64_t age) {
        run_to_age(opened, age);
        src.viewed.clear();
        src.wanted.clear();
        f->g->draw(r);
    };

    at(60);
    EXPECT_TRUE(src.viewed.empty()) << "the achievements' page reads no board";
    EXPECT_NE(r.find("ACHIEVEMENTS"), nullptr);
    EXPECT_NE(r.find("New Recruit"), nullptr);
    shot("achievements");

    // steam_1 for all time has no answer yet: the loading look, then the answer as it comes.
    at(bp::achievements_ticks + 20);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_1", "all"}}));
    EXPECT_EQ(src.wanted, (std::vector<key_pair>{{"steam_1", "all"}})) << "asked again";
    EXPECT_NE(r.find("BEST SCORE"), nullptr);
    EXPECT_NE(r.find("LOADING", true), nullptr);
    EXPECT_EQ(r.find("1"), nullptr) << "no rank while loading";
    shot("loading");
    src.answers[{"steam_1", "all"}] = ranked(7, 50000);
    at(bp::achievements_ticks + 100);
    EXPECT_TRUE(src.wanted.empty()) << "asked once a page";
    EXPECT_EQ(r.find("LOADING", true), nullptr);
    ASSERT_NE(r.find("Rivet Rookie"), nullptr);
    EXPECT_EQ(r.find("Rivet Rookie")->tint, neon);
    EXPECT_EQ(r.find("AROUND YOU"), nullptr) << "the player is in the top ten";
    EXPECT_NE(r.find("49,000"), nullptr);
    EXPECT_EQ(r.find("Bot 10")->tint, white);
    EXPECT_EQ(r.find("YOU: Rivet Rookie")->tint, white);

    at(bp::achievements_ticks + bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_1", "week"}}));
    ASSERT_NE(r.find("AROUND YOU"), nullptr);
    const drawn_text* me = r.find("Rivet Rookie");
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->tint, neon);
    EXPECT_NE(r.find("42"), nullptr);
    EXPECT_GT(me->y, r.find("AROUND YOU")->y);
    EXPECT_GT(r.find("Near 44")->y, me->y);
    EXPECT_EQ(r.find("Near 40")->tint, white);
    shot("week_around");

    at(bp::achievements_ticks + 2 * bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_1", "day"}}));
    EXPECT_EQ(r.find("Rivet Rookie")->tint, neon) << "the player's row, even at rank 3";

    at(bp::achievements_ticks + 3 * bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_2", "all"}}));
    EXPECT_NE(r.find("TOTAL SCORE"), nullptr);
    EXPECT_NE(r.find("NO SCORES HERE YET"), nullptr);

    // steam_2 for the week never answers: past the wait it says so instead of loading.
    at(bp::achievements_ticks + 4 * bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_2", "week"}}));
    EXPECT_EQ(r.find("LOADING", true), nullptr);
    EXPECT_NE(r.find("NO ANSWER FROM THE"), nullptr);
    EXPECT_NE(r.find("SCORES SERVER"), nullptr);
    shot("no_answer");

    at(bp::achievements_ticks + 6 * bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_3", "all"}}));
    EXPECT_NE(r.find("BEST TIME"), nullptr);
    EXPECT_NE(r.find("4:40.00"), nullptr) << "rank 2: 28,000 hundredths";
    shot("best_time");

    at(bp::achievements_ticks + 9 * bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_4", "all"}}));
    EXPECT_NE(r.find("AROUND YOU"), nullptr);
    EXPECT_NE(r.find("12"), nullptr);
    EXPECT_NE(r.find("24:59:50"), nullptr) << "rank 1: 8,999,000 hundredths";
    shot("total_time");

    at(bp::achievements_ticks + 15 * bp::board_ticks + 30);
    EXPECT_EQ(src.viewed, (std::vector<key_pair>{{"steam_6", "all"}}));
    EXPECT_NE(r.find("COINS COLLECTED"), nullptr);
    EXPECT_NE(r.find("YOUR SCORE IS NOT ON THIS BOARD YET"), nullptr);
    for (const drawn_text& d : r.texts)
        EXPECT_FALSE(d.tint == neon) << d.text << ": nothing is the player's";

    // After the last board the cycle starts again with the achievements.
    at(bp::cycle_ticks + 30);
    EXPECT_TRUE(src.viewed.empty());
    EXPECT_NE(r.find("ACHIEVEMENTS"), nullptr);
}

// The game with boards and without, while each game's screen is drawn every tick through all
// its pages and then closed: the replays' digest of every instance's fields and the generator
// at every tick, and the state dump (the logs, the save, the sounds) now and then, agree. Under
// the keyboard profile too, where Escape closes it.
TEST_F(board_pages_test, the_game_plays_the_same_with_and_without_boards) {
    src.answers[{"steam_1", "all"}] = ranked(7, 50000);
    src.answers[{"steam_5", "day"}] = ranked(30, 90000);
    const std::pair<const char*, testing::game_options> screens[] = {
        {"16x9", {}},
        {"windows", {.profile = "windows"}},
        {"4x3", {.display_w = 1536, .display_h = 2048}},
        {"20x9", {.display_w = 1080, .display_h = 2400}},
    };
    for (const auto& [screen, options] : screens) {
        SCOPED_TRACE(screen);
        const std::string profile(screen);
        std::vector<nlohmann::json> dumps[2];
        std::vector<std::uint64_t> digests[2];
        for (int with = 0; with < 2; ++with) {
            start(with == 1, options);
            text_recorder r(*f->g);
            open();
            for (int t = 0; t < bp::cycle_ticks + 60; ++t) {
                f->g->tick();
                f->g->draw(r);
                digests[with].push_back(state_digest(*f->g));
                if (t % 97 == 0) dumps[with].push_back(dump_state(*f->g));
                if (with == 1 && t == bp::achievements_ticks + 30)
                    shot(std::string(profile).append("_best_score"));
                if (with == 1 && t == bp::achievements_ticks + 14 * bp::board_ticks + 30)
                    shot(std::string(profile).append("_bots_today"));
                if (with == 1 && t == 30) shot(std::string(profile).append("_achievements"));
            }
            if (profile == "windows") {
                f->g->queue_input({input_event::type::key_down, 0, 0, 0, key::escape});
                f->g->tick();
                f->g->queue_input({input_event::type::key_up, 0, 0, 0, key::escape});
            } else {
                f->tap(10, f->g->cam.y + 10);
            }
            f->g->tick();
            digests[with].push_back(state_digest(*f->g));
            dumps[with].push_back(dump_state(*f->g));
            EXPECT_EQ(f->g->world.first<achievements_screen>(), nullptr);
        }
        ASSERT_EQ(digests[0].size(), digests[1].size());
        for (std::size_t i = 0; i < digests[0].size(); ++i)
            ASSERT_EQ(digests[0][i], digests[1][i]) << "tick " << i << " of the screen";
        ASSERT_EQ(dumps[0].size(), dumps[1].size());
        for (std::size_t i = 0; i < dumps[0].size(); ++i)
            ASSERT_EQ(dumps[0][i], dumps[1][i]) << "dump " << i;
    }
}

} // namespace
} // namespace rf
