// The achievements screen: who opens it, what it shows from the save file, how it closes, and
// that the game beneath hears nothing while it is open.
#include "build_config.hpp"
#include "player/player.hpp"
#include "ui/achievements_screen.hpp"
#include "ui/button.hpp"
#include "ui/logo.hpp"
#include "ui/screens.hpp"
#include "ui_fixture.hpp"

namespace rf {
namespace {

struct achievements_screen_test : ::testing::Test {
    std::unique_ptr<testing::ui_fixture> f;

    void start(const testing::game_options& o = {}) {
        f = std::make_unique<testing::ui_fixture>(o);
        testing::run_ticks(*f->g, 125); // the title has come in
    }
    button* btn(instance_ref r) const { return f->g->world.get<button>(r); }
    achievements_screen* screen() const { return f->g->world.first<achievements_screen>(); }
    void tap(instance_ref r) { f->tap(btn(r)->x, btn(r)->y); }
    int shows() const {
        int n = 0;
        for (auto& e : f->g->games.log.entries())
            if (e.value("op", "") == "show_achievements") ++n;
        return n;
    }
};

TEST_F(achievements_screen_test, the_title_button_opens_it_only_while_the_service_answers) {
    for (bool available : {true, false}) {
        start({.games_available = available});
        tap(f->d().btn_gamecenter);
        testing::run_ticks(*f->g, 1);
        EXPECT_EQ(shows(), available ? 1 : 0);
        EXPECT_EQ(f->g->world.count<achievements_screen>(), available ? 1 : 0);
        EXPECT_EQ(f->g->input_captured(), available);
    }
}

// A press anywhere closes it; the press and its release are the screen's, so the play button
// under the finger neither sinks nor starts the intro. Once closed, the title answers again.
TEST_F(achievements_screen_test, a_tap_closes_it_and_does_nothing_else) {
    start();
    tap(f->d().btn_gamecenter);
    ASSERT_NE(screen(), nullptr);
    testing::run_ticks(*f->g, 1);
    button* play = btn(f->d().btn_play);
    double rest_y = play->y;
    const std::string title_state(f->d().state.text());
    int presses = f->events("UI");
    f->down(play->x, play->y);
    f->g->tick();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->closing, 1);
    EXPECT_EQ(screen()->visible, 0);
    EXPECT_EQ(play->pressed, 0);
    EXPECT_TRUE(f->g->input_captured()) << "held until the finger is up";
    f->up(play->x, play->y);
    f->g->tick();
    EXPECT_EQ(screen(), nullptr);
    testing::run_ticks(*f->g, 70);
    EXPECT_EQ(f->d().state.text(), title_state);
    EXPECT_DOUBLE_EQ(play->y, rest_y);
    EXPECT_EQ(f->events("UI"), presses);
    EXPECT_FALSE(f->g->input_captured());

    tap(f->d().btn_play);
    testing::run_ticks(*f->g, 1);
    EXPECT_EQ(f->d().state.text(), "cinematic playing");
}

TEST_F(achievements_screen_test, escape_closes_it) {
    start({.profile = "windows"});
    ui_show_achievements(*f->g);
    testing::run_ticks(*f->g, 1);
    f->g->queue_input({input_event::type::key_down, 0, 0, 0, key::escape});
    f->g->tick();
    EXPECT_NE(screen(), nullptr) << "closes on the key's release";
    f->g->queue_input({input_event::type::key_up, 0, 0, 0, key::escape});
    f->g->tick();
    EXPECT_EQ(screen(), nullptr);
}

// Progress is stored under the running platform's identifier.
TEST_F(achievements_screen_test, shows_the_progress_the_save_file_holds) {
    struct row {
        const char* profile;
        std::string recruit_key, wage_key, pizza_key;
    } rows[] = {
        {"linux", "steam_1", "steam_13", "steam_7"},
        {"windows", "steam_1", "steam_13", "steam_7"},
        {"ios", "vk.rivetfall.achv.new.recruit", "vk.rivetfall.achv.minimum.wage",
         "vk.rivetfall.achv.cowabunga"},
        {"android", build_config::android_achievement_1, build_config::android_achievement_13,
         build_config::android_achievement_7},
    };
    for (const row& r : rows) {
        start({.profile = r.profile});
        f->save("achievements", r.recruit_key, 100);
        f->save("achievements", r.wage_key, 200); // posted twice
        f->save("achievements", r.pizza_key, 35);
        f->save("achievements", "complete", 3);
        ui_show_achievements(*f->g);
        achievements_screen* s = screen();
        ASSERT_NE(s, nullptr) << r.profile;
        EXPECT_DOUBLE_EQ(s->progress[0], 100) << r.profile;
        EXPECT_DOUBLE_EQ(s->progress[12], 200) << r.profile;
        EXPECT_DOUBLE_EQ(s->progress[6], 35) << r.profile;
        EXPECT_DOUBLE_EQ(s->progress[1], 0) << r.profile;
        EXPECT_EQ(s->achievements_complete, 2) << r.profile;
    }
}

// Over the title the panel's edges cut neither the logo (the lower half of the lettering lies
// under the logo's anchor) nor the bottom row of buttons, on short screens and tall ones alike.
TEST_F(achievements_screen_test, over_the_title_its_edges_cut_neither_logo_nor_buttons) {
    const testing::game_options screens[] = {
        {.profile = "windows"},
        {.display_w = 1536, .display_h = 2048}, // 4:3
        {.display_w = 1200, .display_h = 1920}, // 16:10
        {.display_w = 1080, .display_h = 1920}, // 16:9
        {.display_w = 1080, .display_h = 2400}, // 20:9
    };
    for (const testing::game_options& o : screens) {
        start(o);
        SCOPED_TRACE(f->g->glob.screen_height);
        tap(f->d().btn_gamecenter);
        achievements_screen* s = screen();
        ASSERT_NE(s, nullptr);
        const camera& cam = f->g->cam;
        const double top = s->panel_top(), bottom = top + s->panel_height();
        EXPECT_GE(top, cam.y);
        EXPECT_LE(bottom, cam.bottom());
        const instance* l = f->g->world.get(f->d().menu_logo);
        const sprite* art = l->get_sprite();
        const double logo_bottom = l->y - art->origin_y + art->bbox.bottom + 1;
        EXPECT_TRUE(top <= l->y || top >= logo_bottom) << top;
        const button* row = btn(f->d().btn_gamecenter);
        const double half = row->get_sprite()->origin_y;
        EXPECT_TRUE(bottom <= row->y - half || bottom >= row->y + half) << bottom;
    }
}

// Opened during a round that is not paused (no button does that, but nothing else should stop
// it): the bot neither steers to a held finger nor throws on a release above the roof.
TEST_F(achievements_screen_test, the_bot_beneath_neither_steers_nor_throws) {
    start();
    f->g->cam.y = 160;
    f->d().state.enter(game_state::in_game);
    f->d().isOnTitleScreen = 0;
    f->d().hasBeenPlayedOnce = 1;
    player* bot = f->g->world.first<player>();
    ASSERT_NE(bot, nullptr);
    bot->tutorial = 0;
    testing::run_ticks(*f->g, 2);
    ui_show_achievements(*f->g);
    testing::run_ticks(*f->g, 1);
    double x = bot->x;
    f->g->queue_input({input_event::type::pointer_down, 1, 300, 500}); // the slide zone
    testing::run_ticks(*f->g, 30);
    EXPECT_DOUBLE_EQ(bot->x, x);
    f->g->queue_input({input_event::type::pointer_down, 2, 160, 40}); // above the roof
    f->g->tick();
    f->g->queue_input({input_event::type::pointer_up, 2, 160, 40});
    testing::run_ticks(*f->g, 10);
    EXPECT_EQ(bot->can_throw, 1);
    EXPECT_EQ(f->g->world.count_of("weapon"), 0);
    f->g->queue_input({input_event::type::pointer_up, 1, 300, 500});
    f->g->tick();
    EXPECT_NE(screen(), nullptr) << "a second finger does not close it; only the primary one";
}

} // namespace
} // namespace rf
