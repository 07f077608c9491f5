// Replays end to end: a round recorded from the real input path plays again to the same state,
// and a replay that was changed in any way that matters is caught and said so.
#include "replay/replay.hpp"

#include "director/control_game.hpp"
#include "frontend/autoplay/autoplay.hpp"
#include "frontend/focus.hpp"
#include "kinds.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/num.hpp"
#include "support/test_game.hpp"
#include "support/whole_file.hpp"
#include "ui/btn_p_resume.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace rf {
namespace {

namespace fs = std::filesystem;

// Plays a round by touch as a player who does not fight back would: play, the tutorial's tap,
// one finger resting below the roof, the focus lost for a while (the round pauses; the resume
// button goes on) and the games service gone; the round ends when a baddie gets past the spent
// fence. Returns the replay kept of it.
std::string record_round(const fs::path& dir) {
    engine_options eo;
    eo.system.name = "android";
    eo.seed = 4;
    eo.save_dir = dir.string();
    game g(eo);
    register_all_kinds(g);
    std::string err;
    EXPECT_TRUE(g.load(&err)) << err;
    mixer_backend sound;
    sound.load(g.options.content);
    g.sound.set_backend(&sound);
    auto recorder = std::make_unique<replay_recorder>(g, eo, (dir / "replays").string(), false);
    g.save.ini.load_detached("[currency]\ncoins=7\n"); // the save as the game holds it
    g.start();
    auto tap = [&](double x, double y) {
        g.queue_input({input_event::type::pointer_down, 0, x, y, key::count});
        g.tick();
        g.queue_input({input_event::type::pointer_up, 0, x, y, key::count});
        g.tick();
    };
    testing::run_ticks(g, 125);
    tap(160, 479);
    for (int i = 0; i < 1000 && !g.round()->state.is(game_state::tutorial); ++i)
        g.tick();
    tap(160, 60);
    g.queue_input({input_event::type::pointer_down, 1, 100, 300, key::count});
    g.queue_input({input_event::type::pointer_move, 1, 120.125, 300, key::count});
    testing::run_ticks(g, 200);
    EXPECT_TRUE(request_focus_pause(g));
    g.post_outside(outside::games_service_unavailable);
    EXPECT_TRUE(g.games.available()) << "an outside answer waits for the tick";
    testing::run_ticks(g, 120);
    EXPECT_FALSE(g.games.available());
    EXPECT_EQ(g.round()->pause, 1);
    if (auto* resume = g.world.first<btn_p_resume>()) {
        const box b = resume->collision_box();
        tap((b.left + b.right) / 2 - g.cam.x, (b.top + b.bottom) / 2 - g.cam.y);
    }
    testing::run_ticks(g, 60);
    EXPECT_EQ(g.round()->pause, 0) << "the resume button";
    for (int i = 0; i < 36000 && !g.round()->state.is(game_state::game_over); ++i)
        g.tick();
    EXPECT_TRUE(g.round()->state.is(game_state::game_over));
    EXPECT_TRUE(recorder->finish(&err)) << err;
    recorder.reset();
    g.sound.set_backend(nullptr);
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir / "replays"))
        kept.push_back(e.path());
    EXPECT_EQ(kept.size(), 1u);
    return kept.empty() ? std::string() : test::slurp(kept.front());
}

struct verdict {
    int status = -1;
    nlohmann::json line;
};

verdict verify(const fs::path& dir, const std::string& bytes) {
    const fs::path file = dir / "candidate.rfr";
    std::ofstream(file, std::ios::binary) << bytes;
    const fs::path out = dir / "verdict.json";
    std::FILE* f = std::fopen(out.c_str(), "w");
    verdict v;
    v.status = verify_replay(file.string(), f);
    std::fclose(f);
    const std::string text = test::slurp(out);
    if (!text.empty()) v.line = nlohmann::json::parse(text);
    return v;
}

std::string rewrite(const std::string& bytes, const std::function<void(replay::file&)>& change) {
    auto f = replay::read_file(bytes, nullptr);
    EXPECT_TRUE(f);
    change(*f);
    return replay::write_file(f->header, f->b);
}

TEST(Replay, ARoundPlaysAgainToTheSameStateAndAnyChangeThatMattersIsCaught) {
    testing::temp_dir dir;
    const std::string kept = record_round(dir.path);
    ASSERT_FALSE(kept.empty());

    verdict same = verify(dir.path, kept);
    EXPECT_EQ(same.status, 0) << same.line;
    EXPECT_EQ(same.line["verified"], true);
    EXPECT_TRUE(same.line["tick"].is_null());
    auto f = replay::read_file(kept, nullptr);
    ASSERT_TRUE(f);
    EXPECT_EQ(same.line["ticks"], f->b.ticks);
    EXPECT_EQ(same.line["points"], f->header["results"]["points"]);
    EXPECT_EQ(f->header["profile"], "android");
    EXPECT_EQ(f->header["seed"], "4");

    // The tutorial's tap a tick late: the state parts at the next digest, which is named.
    verdict late = verify(dir.path, rewrite(kept, [](replay::file& r) {
                              for (auto& e : r.b.events)
                                  if (e.in.y == 60) ++e.tick;
                          }));
    EXPECT_EQ(late.status, 1) << late.line;
    EXPECT_EQ(late.line["verified"], false);
    ASSERT_TRUE(late.line["tick"].is_number());
    EXPECT_EQ(late.line["tick"].get<int>() % replay_digest_every, 0);
    EXPECT_NE(late.line["reason"].get<std::string>().find("differs at tick"), std::string::npos);

    // The focus lost is an input of the round's: without it the round does not pause.
    verdict unfocused = verify(dir.path, rewrite(kept, [](replay::file& r) {
                                   std::erase_if(r.b.events, [](const replay::event& e) {
                                       return e.in.kind == input_event::type::outside &&
                                              e.in.slot == static_cast<int>(outside::focus_lost);
                                   });
                               }));
    EXPECT_EQ(unfocused.status, 1) << unfocused.line;

    // A header that claims more points, or another seed, is refuted by playing it.
    verdict raised = verify(
        dir.path, rewrite(kept, [](replay::file& r) { r.header["results"]["points"] = 1000; }));
    EXPECT_EQ(raised.status, 1) << raised.line;
    EXPECT_NE(raised.line["reason"].get<std::string>().find("points"), std::string::npos);
    verdict reseeded =
        verify(dir.path, rewrite(kept, [](replay::file& r) { r.header["seed"] = "5"; }));
    EXPECT_EQ(reseeded.status, 1) << reseeded.line;

    // What cannot be played here: nothing is printed on standard output, status 2.
    for (const std::string& bad : {
             kept.substr(0, kept.size() - 9),
             std::string("not a replay at all"),
             rewrite(kept, [](replay::file& r) { r.header["play"] = play_version + 1; }),
         }) {
        verdict v = verify(dir.path, bad);
        EXPECT_EQ(v.status, 2);
        EXPECT_TRUE(v.line.is_null());
    }
}

// Two rounds in one run, the second from the restart on the game-over panel: each is kept, each
// plays again to its own results, and the second starts where the run stood then. The autoplayer
// taps the buttons and the tutorial and plays the first minute of each round; then its fingers
// rest, and the spent fence ends the round (an autoplayed round lasts a quarter of an hour).
TEST(Replay, EveryRoundIsKeptAndARoundFromARestartPlaysAgainFromItsStartingState) {
    testing::temp_dir dir;
    engine_options eo;
    eo.system.name = "android";
    eo.seed = 11;
    eo.save_dir = dir.path.string();
    std::vector<double> results;
    std::vector<std::string> names;
    {
        game g(eo);
        register_all_kinds(g);
        std::string err;
        ASSERT_TRUE(g.load(&err)) << err;
        mixer_backend sound;
        sound.load(g.options.content);
        g.sound.set_backend(&sound);
        g.save.ini.load_detached("[currency]\ncoins=3\n");
        replay_recorder recorder(g, eo, (dir.path / "replays").string(), true);
        g.start();
        autoplay player;
        // The second round's results are in once its game-over panel has stood for a tick.
        std::int64_t round_from = -1;
        for (int i = 0; i < 100000 && recorder.kept().size() < 2; ++i) {
            const round_state& d = *g.round();
            const bool in_round =
                d.state.is(game_state::tutorial) || d.state.is(game_state::in_game);
            if (!in_round) round_from = -1;
            if (in_round && round_from < 0) round_from = g.tick_count;
            if (!in_round || g.tick_count - round_from < 3600) player.before_tick(g);
            g.tick();
            if (recorder.kept().size() > results.size()) results.push_back(g.round()->points);
        }
        ASSERT_EQ(recorder.kept().size(), 2u);
        EXPECT_TRUE(recorder.finish(&err)) << err;
        names = recorder.kept();
        g.sound.set_backend(nullptr);
    }
    ASSERT_EQ(results.size(), 2u);
    std::vector<replay::file> files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string bytes = test::slurp(dir.path / "replays" / names[i]);
        verdict v = verify(dir.path, bytes);
        EXPECT_EQ(v.status, 0) << names[i] << " " << v.line;
        EXPECT_EQ(v.line["points"], results[i]);
        auto f = replay::read_file(bytes, nullptr);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->header["from"], "room start");
        EXPECT_EQ(f->header["autoplay"], true);
        files.push_back(std::move(*f));
    }
    // The round after the restart counts its ticks from its room start, far into the run, and
    // is a round: the game-over panel still up at the restart's tick ends nothing.
    EXPECT_GT(files[1].b.ticks, 3600u);
    EXPECT_GT(files[1].header["start_tick"].get<std::int64_t>(),
              files[0].header["start_tick"].get<std::int64_t>() + files[0].b.ticks);
    EXPECT_EQ(files[0].header["start_tick"], 0);

    // A lasting value that did not come back as it was is caught at the start, by the digest.
    const std::string second = test::slurp(dir.path / "replays" / names[1]);
    const std::vector<std::function<void(nlohmann::json&)>> damage = {
        [](nlohmann::json& s) { s["draws"] = s["draws"].get<std::uint64_t>() + 1; },
        [](nlohmann::json& s) {
            for (auto& f : s["globals"])
                if (f[0] == "coins") f[1] = num::bits(num::from_bits(f[1]) + 1);
        },
        [](nlohmann::json& s) {
            for (auto& p : s["persistent"])
                if (p["kind"] == "control_game")
                    for (auto& f : p["fields"])
                        if (f[0] == "hasBeenPlayedOnce") f[1] = 0;
        },
    };
    for (std::size_t i = 0; i < damage.size(); ++i) {
        verdict v = verify(dir.path, rewrite(second, [&](replay::file& r) {
                               nlohmann::json s = nlohmann::json::parse(r.b.start);
                               damage[i](s);
                               r.b.start = s.dump();
                           }));
        EXPECT_EQ(v.status, 1) << "damage " << i << " " << v.line;
        EXPECT_EQ(v.line["tick"], 0) << "damage " << i;
    }
}

} // namespace
} // namespace rf
