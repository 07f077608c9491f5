// The replay folder: each replay written whole off the game's thread and told of once it is on
// disk, the folder pruned to the newest rounds and the best ones, and a folder that cannot be
// written costs the replay and one line on standard error.
#include "replay/replay_folder.hpp"

#include "support/test_game.hpp"
#include "support/whole_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

namespace rf {
namespace {

namespace fs = std::filesystem;

nlohmann::json header_with(double points) {
    return {{"results", {{"points", points}}}};
}

std::string name_at(int second) {
    char n[64];
    std::snprintf(n, sizeof n, "20260101-0%05d-000000000-x.rfr", second);
    return n;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

TEST(ReplayFolder, KeepsTheNewestAndTheBestAndNothingHalfWritten) {
    testing::temp_dir tmp;
    const fs::path dir = tmp.path / "replays";
    fs::create_directories(dir);
    // Thirty rounds, oldest first; the best by points are old ones, and one has no header.
    const std::set<int> best = {1, 3, 5, 7, 9};
    for (int i = 0; i < 30; ++i) {
        std::ofstream f(dir / name_at(i), std::ios::binary);
        f << (i == 2 ? std::string("not a header\n")
                     : replay::write_file(header_with(best.count(i) ? 1000 + i : i), {}));
    }
    std::ofstream(dir / (name_at(40) + ".tmp-abc123")) << "cut short";
    std::ofstream(dir / "notes.txt") << "not ours";

    replay_folder folder(dir.string());
    // Told from the writer's thread, once the file is whole in its place.
    std::vector<std::pair<std::string, bool>> told;
    folder.on_written([&](const std::string& path) {
        told.emplace_back(path, replay::read_file(test::slurp(path), nullptr).has_value());
    });
    folder.keep(name_at(31), header_with(0), replay::body{});
    ASSERT_TRUE(folder.wait(std::chrono::seconds(5)));
    EXPECT_EQ(folder.state().written, 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, (dir / name_at(31)).string());
    EXPECT_TRUE(told[0].second);

    std::set<std::string> want = {"notes.txt"};
    for (int i : best)
        want.insert(name_at(i));
    for (int i = 11; i < 30; ++i) // with the new one, the twenty newest
        want.insert(name_at(i));
    want.insert(name_at(31));
    ASSERT_EQ(replays_kept_newest, 20);
    ASSERT_EQ(replays_kept_best, 5);
    EXPECT_EQ(names_in(dir), want);
    std::string why;
    EXPECT_TRUE(replay::read_file(test::slurp(dir / name_at(31)), &why)) << why;
}

TEST(ReplayFolder, AFolderThatCannotBeWrittenLosesTheReplayAndSaysSoOnce) {
    testing::temp_dir tmp;
    std::ofstream(tmp.path / "file") << "a file where the folder would be";
    replay_folder folder((tmp.path / "file" / "replays").string());
    int told = 0;
    folder.on_written([&](const std::string&) { ++told; });
    ::testing::internal::CaptureStderr();
    folder.keep(name_at(1), header_with(1), replay::body{});
    folder.keep(name_at(2), header_with(2), replay::body{});
    ASSERT_TRUE(folder.wait(std::chrono::seconds(5)));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const replay_folder::status s = folder.state();
    EXPECT_EQ(s.written, 0);
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(told, 0);
    EXPECT_NE(said.find(name_at(1)), std::string::npos) << said;
    EXPECT_EQ(said.find(name_at(2)), std::string::npos) << "said once: " << said;
    EXPECT_EQ(said, "rivetfall: " + s.first_failure + "\n");
}

} // namespace
} // namespace rf
