// Requests and the resting states, the black cover, and the two ways out of a round.
#include "director/director_fixture.hpp"

#include "baddies/baddie_template_1.hpp"
#include "frontend/runner/dump.hpp"

#include <map>
#include <vector>

namespace rf {
namespace {

using testing::director_fixture;

// The names a visitor is shown, and the values of the state no dump shows.
struct lasting_names final : field_visitor {
    // Kept in the order of the visit, which the test of the dump compares.
    std::vector<std::string> shown;
    // Kept apart from the shown names, so that a field handed to unshown can be read by a test and
    // yet not be expected in the dump.
    std::map<std::string, bool> unshown_values;
    void field(std::string_view n, double&) override { shown.emplace_back(n); }
    void field(std::string_view n, int&) override { shown.emplace_back(n); }
    void field(std::string_view n, std::string&) override { shown.emplace_back(n); }
    void field(std::string_view n, color&) override { shown.emplace_back(n); }
    void field(std::string_view n, instance_ref&) override { shown.emplace_back(n); }
    void unshown(std::string_view n, bool& v) override { unshown_values[std::string(n)] = v; }
};

// Reads the flag by walking the director's lasting fields. If no field of that name is visited,
// at() throws and the test fails instead of reading false.
bool handing_over(game& g) {
    lasting_names l;
    director_of(g)->lasting_fields(l);
    return l.unshown_values.at("intro_handing_over");
}

// Counts over the whole log since the start-up, so a caller that expects one more view takes the
// count before the step.
int screen_views(game& g, const std::string& name) {
    int n = 0;
    for (const auto& e : g.analytics.log.entries())
        if (e.contains("screen") && e["screen"] == name) ++n;
    return n;
}

TEST(state_machine, requests_are_answered_in_the_next_director_step) {
    // The rows run in order on one game, each from the state the row before left. Pause and
    // unpause come twice to show that the second round trip works like the first, and the last row
    // starts from game over.
    struct {
        const char* request;
        const char* resting;
        int pause;
    } table[] = {
        {"pause", "paused", 1},   {"unpause", "in game", 0},
        {"pause", "paused", 1},   {"unpause", "in game", 0},
        {"dead", "game over", 0}, {"in game", "in game", 0}, // not a request: left as it is
    };
    director_fixture f;
    f.start_round();
    for (auto r : table) {
        ASSERT_TRUE(f.d().state.set_text(r.request)); // as a script's set writes it
        f.tick();
        EXPECT_EQ(f.d().state.text(), r.resting) << r.request;
        EXPECT_EQ(f.d().pause, r.pause) << r.request;
    }
}

TEST(state_machine, the_shop_requests_send_their_screen_views) {
    director_fixture f;
    f.d().state.post(game_request::shop);
    f.tick();
    EXPECT_EQ(f.d().state.text(), "shopping");
    EXPECT_EQ(screen_views(*f.g, "Menu - Shop"), 1);
    // The title screen may have sent this view already, so the check below is for one more and not
    // for exactly one.
    int mains = screen_views(*f.g, "Menu - Main");
    f.d().state.post(game_request::shop_character_select);
    f.tick();
    EXPECT_EQ(f.d().state.text(), "main menu");
    EXPECT_EQ(screen_views(*f.g, "Menu - Main"), mains + 1);
}

TEST(state_machine, the_black_cover_closes_in_twenty_ticks_and_opens_again) {
    director_fixture f;
    f.start_round();
    // From 0 to 1 in 20 ticks is a step of 0.05 a tick.
    EXPECT_EQ(f.close_cover(), 20);
    EXPECT_EQ(f.d().ui_fade, cover_fade::out);
    // The cover is already black, but its phase still reads out; it turns to wait within these two
    // ticks.
    f.tick(2);
    EXPECT_EQ(f.d().ui_fade, cover_fade::wait);
    double held = f.d().ui_fade_alpha;
    f.tick(5);
    EXPECT_EQ(f.d().ui_fade_alpha, held) << "the cover waits for the button";
    f.d().ui_fade = cover_fade::in;
    int ticks = 0;
    while (f.d().ui_fade != cover_fade::rest && ticks < 100) {
        f.tick();
        ++ticks;
    }
    // Opening takes about two ticks longer than closing, because it comes to rest only after the
    // alpha has dropped below 0.
    EXPECT_NEAR(ticks, 22, 1);
    EXPECT_LT(f.d().ui_fade_alpha, 0);
}

TEST(state_machine, restart_keeps_game_over_and_opens_a_new_round_in_its_tutorial) {
    director_fixture f;
    f.start_round();
    f.d().points = 500;
    f.d().state.post(game_request::dead);
    f.tick();
    ASSERT_EQ(f.d().state.text(), "game over");
    f.close_cover();
    int playing = screen_views(*f.g, "Game - Playing");
    f.leave_by_restart();
    // Neither leave_by_restart nor the room entry touches the state, so the new round begins with
    // the old round's game over still in it.
    EXPECT_EQ(f.d().state.text(), "game over");
    EXPECT_EQ(screen_views(*f.g, "Game - Playing"), playing + 1);
    EXPECT_EQ(f.d().points, 0) << "the statistics are reset at the room entry";
    // The camera is at the roof at once, with no climb as in the intro.
    EXPECT_EQ(f.g->cam.y, 160);
    EXPECT_EQ(f.bot().tutorial, 1);
    EXPECT_EQ(f.g->world.count_of("ui_gesture_tap"), 1);
    EXPECT_EQ(f.d().ui_fade, cover_fade::in) << "the cover opens over the new round";
    // The new round runs like any other, and the next death asks for the results again.
    f.release();
    f.tick();
    EXPECT_GT(f.d().round_time, 0);
    f.d().state.post(game_request::dead);
    f.tick();
    EXPECT_EQ(f.d().state.text(), "game over");
}

TEST(state_machine, back_returns_to_the_title_screen) {
    director_fixture f;
    f.start_round();
    f.d().state.post(game_request::pause);
    f.tick();
    f.close_cover();
    int mains = screen_views(*f.g, "Menu - Main");
    f.leave_by_back();
    EXPECT_EQ(f.d().state.text(), "main menu");
    // The round was left paused and leave_by_back does not clear the flag itself, so the 0 comes
    // from the way back to the title.
    EXPECT_EQ(f.d().pause, 0);
    EXPECT_EQ(f.d().isOnTitleScreen, 1);
    EXPECT_EQ(f.d().hasBeenPlayedOnce, 0);
    EXPECT_EQ(f.g->glob.cinematic, intro_phase::start);
    EXPECT_EQ(screen_views(*f.g, "Menu - Main"), mains + 1);
    // The lowest position of the camera: the bottom of the screen lies on the bottom of the room.
    EXPECT_EQ(f.g->cam.y, f.g->room_height() - f.g->glob.screen_height);
}

TEST(state_machine, the_intro_plays_through_to_the_tutorial) {
    director_fixture f;
    f.d().state.post(game_request::cinematic);
    f.tick();
    EXPECT_EQ(f.d().state.text(), "cinematic playing");
    EXPECT_EQ(f.g->glob.cinematic, intro_phase::exclamation_mark);
    // The show baddies turn their faces to the middle and rise at one unit a tick.
    f.g->world.each<baddie_template_1>([&](baddie_template_1& b) {
        // Left of 320 the scale is -1, which mirrors the bot, and the offset below has to change
        // its sign with it.
        EXPECT_EQ(b.bot_scale_x, b.x < 320 ? -1 : 1);
        EXPECT_EQ(b.bot_offset_x, b.bot_offset_x_num * b.bot_scale_x);
        EXPECT_EQ(b.spd, 1);
    });
    EXPECT_EQ(f.g->world.count<baddie_template_1>(), 2);
    // The highest count seen while the door is open has to be kept, because these baddies are gone
    // by the time the tutorial starts.
    int most_baddies = 0;
    int ticks = 0;
    // The limit keeps an intro that is stuck from hanging the test; the state check after the loop
    // then fails.
    while (f.d().state.text() == "cinematic playing" && ticks < 2000) {
        if (f.g->glob.cinematic == intro_phase::open_door)
            most_baddies = std::max(most_baddies, f.g->world.count_of("baddie"));
        // A pause request during the intro must not strand it.
        if (f.g->glob.cinematic == intro_phase::scroll && f.g->cam.y < 200)
            f.d().state.post(game_request::pause);
        f.tick();
        ++ticks;
    }
    EXPECT_EQ(most_baddies, 4);
    EXPECT_EQ(f.d().state.text(), "cinematic ended");
    // Pause was posted on each pass of the climb's last stretch, from above 160 to 200, and none
    // of those requests left the flag set.
    EXPECT_EQ(f.d().pause, 0);
    EXPECT_EQ(f.g->cam.y, 160);
    EXPECT_EQ(f.d().isOnTitleScreen, 0);
    EXPECT_EQ(f.d().hasBeenPlayedOnce, 1);
    EXPECT_TRUE(handing_over(*f.g));
    f.d().state.post(game_request::pause); // written over the intro's last request in the same tick
    f.tick();
    // The pause took the place of the request in the state, and the tutorial came all the same.
    // The flag carries the hand-over across that tick and is cleared once it is done.
    EXPECT_FALSE(handing_over(*f.g));
    EXPECT_EQ(f.d().state.text(), "tutorial");
    EXPECT_EQ(f.d().pause, 0);
    EXPECT_EQ(f.g->world.count_of("baddie"), 0);
    // A count left over from the intro would hold back launches in the round, since they depend on
    // bots being below bots_max.
    EXPECT_EQ(f.d().bots, 0);
    EXPECT_EQ(f.g->world.count_of("ui_gesture_tap"), 1);
    EXPECT_EQ(f.g->world.count_of("ui_gesture_slide"), 1);
    EXPECT_EQ(f.bot().y, 272) << "the roof bot plays; the street bot has gone";
}

TEST(state_machine, play_after_a_return_to_the_title_runs_the_whole_intro_again) {
    director_fixture f;
    // The second pass starts from what leave_by_back left, so anything the first intro did not
    // reset shows up there.
    for (int play = 0; play < 2; ++play) {
        f.d().state.post(game_request::cinematic);
        f.tick();
        EXPECT_EQ(f.g->glob.cinematic, intro_phase::exclamation_mark) << "play " << play;
        int ticks = 0;
        while (f.d().state.text() != "tutorial" && ++ticks < 2000)
            f.tick();
        EXPECT_EQ(f.d().state.text(), "tutorial") << "play " << play;
        // An intro that resumed from a later phase would also reach the tutorial, only in fewer
        // ticks.
        EXPECT_GT(ticks, 280) << "the door and the whole climb, play " << play;
        f.close_cover();
        f.leave_by_back();
    }
}

// What outlives a restart of the play room is one list: the dump shows every field of it, in its
// order after the instance's own, and nothing of the director's beyond it.
TEST(state_machine, the_dump_shows_the_lasting_list) {
    director_fixture f;
    lasting_names lasting;
    director_of(*f.g)->lasting_fields(lasting);
    EXPECT_EQ(lasting.unshown_values.count("intro_handing_over"), 1U);
    std::vector<std::string> dumped;
    const nlohmann::json dump = dump_state(*f.g);
    for (const auto& [name, value] : dump["control_game"].items())
        dumped.push_back(name);
    lasting_names all;
    director_of(*f.g)->fields(all);
    // Without this the subtraction below could point before the beginning of the list.
    ASSERT_GE(all.shown.size(), lasting.shown.size());
    // The lasting fields have to be the tail of the full list, in the same order.
    EXPECT_TRUE(std::equal(lasting.shown.begin(), lasting.shown.end(),
                           all.shown.end() - static_cast<std::ptrdiff_t>(lasting.shown.size())));
    all.shown.insert(all.shown.end(), {"kind", "id"}); // the dump's own heading
    // nlohmann::json keeps an object's keys sorted by name, so the dump cannot show the order of
    // the visit. Both lists are sorted to compare the names alone; the order was checked above.
    std::sort(all.shown.begin(), all.shown.end());
    std::sort(dumped.begin(), dumped.end());
    EXPECT_EQ(dumped, all.shown);
    EXPECT_EQ(std::count(dumped.begin(), dumped.end(), "intro_handing_over"), 0);
}

// The director is reached through its reference, which reads as missing once it is gone even
// though kinds ask for it many times a tick.
TEST(state_machine, the_director_reads_missing_once_gone) {
    director_fixture f;
    control_game* d = director_of(*f.g);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, f.g->world.first<control_game>());
    // Clearing the reference while the director still lives shows that director_of goes by the
    // reference and does not search the world.
    ref<round_owner> r = f.g->director_ref;
    f.g->director_ref = {};
    EXPECT_EQ(director_of(*f.g), nullptr);
    f.g->director_ref = r;
    EXPECT_EQ(director_of(*f.g), d);
    EXPECT_EQ(f.g->round(), &d->round());
    // The reference is still set here, but what it refers to is gone, so both lookups must give
    // null. From here on d dangles, and the fixture's d() and director() would dereference null.
    f.g->world.destroy(*d);
    EXPECT_EQ(director_of(*f.g), nullptr);
    EXPECT_EQ(f.g->round(), nullptr);
}

} // namespace
} // namespace rf
