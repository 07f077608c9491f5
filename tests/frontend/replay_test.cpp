// Replays end to end: a round recorded from the real input path plays again to the same state,
// and a replay that was changed in any way that matters is caught and said so.
#include "replay/replay.hpp"

#include "kinds.hpp"
#include "platform/mixer_backend.hpp"
#include "support/test_game.hpp"
#include "support/whole_file.hpp"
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
// one finger resting below the roof; the round ends when a baddie gets past the spent fence.
// Returns the replay kept of it.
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
    auto recorder = std::make_unique<replay_recorder>(g, eo, "[currency]\ncoins=7\n",
                                                      (dir / "replays").string(), false);
    g.save.ini.load_detached("[currency]\ncoins=7\n"); // the recorder saw this save at launch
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

} // namespace
} // namespace rf
