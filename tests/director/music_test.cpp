// Music by situation, and no track restarted while it plays.
#include "director/director_fixture.hpp"

namespace rf {
namespace {

using testing::director_fixture;

// Takes a whole game through its situations and reads two things: the set of looping tracks in the
// fake backend, which shows what sounds now, and the play entries in the sound log, which show
// whether a track was started again. Flags such as game_over are set straight on the audio object,
// and the next tick acts on them.
TEST(music, each_situation_has_its_track_and_none_restarts) {
    director_fixture f;
    // The size check makes a second loop left running under the right one fail too.
    auto only = [&](const char* track) {
        return f.music.playing.size() == 1 && f.music.is_playing(track);
    };
    EXPECT_TRUE(only("music_menu")) << "title screen";
    f.d().state.post(game_request::cinematic);
    f.tick();
    EXPECT_TRUE(only("music_game")) << "intro";
    while (f.d().state.text() != "tutorial")
        f.tick();
    f.release();
    f.tick(10);
    f.d().state.post(game_request::pause);
    f.tick(10);
    f.d().state.post(game_request::unpause);
    f.tick(10);
    EXPECT_TRUE(only("music_game")) << "round and pause";
    EXPECT_EQ(f.plays_of("music_game"), 1) << "never restarted from the intro on";
    f.audio().game_over = 1; // as the bot's death sets it
    f.tick();
    EXPECT_TRUE(only("music_menu")) << "game over";
    // Read once the menu theme is on, so one more play on the way back would show.
    int menus = f.plays_of("music_menu");
    f.close_cover();
    f.leave_by_back();
    f.tick(5);
    EXPECT_TRUE(only("music_menu"));
    EXPECT_EQ(f.plays_of("music_menu"), menus) << "back from game over leaves the menu theme on";
}

TEST(music, a_restarted_round_plays_the_game_theme) {
    director_fixture f;
    f.start_round();
    f.audio().game_over = 1;
    f.tick();
    ASSERT_TRUE(f.music.is_playing("music_menu"));
    f.leave_by_restart();
    EXPECT_EQ(f.audio().game_over, 0);
    EXPECT_TRUE(f.music.is_playing("music_game"));
    EXPECT_FALSE(f.music.is_playing("music_menu"));
}

TEST(music, silence_after_an_interstitial_until_the_next_room_entry) {
    director_fixture f;
    f.start_round();
    f.audio().game_over = 1;
    f.tick();
    f.audio().ad_interstitial = 1; // the interstitial silences everything
    f.g->sound.stop_all();
    // game_over is still 1 here, so the menu theme would be back within these ticks if the
    // interstitial flag did not hold it off.
    f.tick(30);
    EXPECT_TRUE(f.music.playing.empty());
    int games = f.plays_of("music_game");
    f.leave_by_restart();
    EXPECT_TRUE(f.music.is_playing("music_game"));
    EXPECT_EQ(f.plays_of("music_game"), games + 1);
}

} // namespace
} // namespace rf
