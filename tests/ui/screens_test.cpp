// The screens as the director opens them: where each element is made and where it comes to rest,
// and the back and restart paths through the black cover.
#include "build_config.hpp"
#include "ui/btn_go_back.hpp"
#include "ui/btn_go_restart.hpp"
#include "ui/btn_ig_pause.hpp"
#include "ui/btn_lanternworks.hpp"
#include "ui/btn_play.hpp"
#include "ui/logo.hpp"
#include "ui/menu_game_over.hpp"
#include "ui/menu_pause.hpp"
#include "ui/screens.hpp"
#include "ui_fixture.hpp"

namespace rf {
namespace {

// Looks the reference up afresh on every call and gives null once the instance has gone, so
// callers that cannot be sure of it assert before using the result.
button* btn(testing::ui_fixture& f, instance_ref r) {
    return f.g->world.get<button>(r);
}

// The launch enters the play room on the title path.
TEST(screens, title_elements_start_off_screen_and_come_to_rest_in_view) {
    testing::ui_fixture f; // a 320 x 569 phone screen, at the street
    double top = f.g->cam.y, bottom = f.g->cam.bottom();
    round_state& d = f.d();
    // Both heights are room positions. The two differ by 190 in each row: 100 + 90 for the play
    // button, 158 + 32 for the three below it.
    struct rest {
        instance_ref r;
        double x, hidden_y, shown_y;
    } rows[] = {
        {d.btn_play, 320, bottom + 100, bottom - 90},
        {d.btn_gamecenter, 260, bottom + 158, bottom - 32},
        {d.btn_lanternworks, 320, bottom + 158, bottom - 32},
        {d.btn_shop, 380, bottom + 158, bottom - 32},
    };
    // Checked before any tick of this test, while the buttons still stand at their hidden heights.
    // The hover height is already set from the resting place, 3 further down: bottom - 87 for the
    // play button.
    for (const rest& r : rows) {
        button* b = btn(f, r.r);
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(b->x, r.x);
        EXPECT_DOUBLE_EQ(b->y, r.hidden_y);
        EXPECT_DOUBLE_EQ(b->btn_y_hover, r.shown_y + 3);
    }
    logo* l = f.g->world.get<logo>(d.menu_logo);
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->y, top - 100);
    EXPECT_EQ(l->state.text(), "show");
    // Long enough for the slides to finish. The comparisons after it are exact, so an element must
    // land on its resting height, not merely near it; the logo comes down 140, from top - 100 to
    // top + 40.
    testing::run_ticks(*f.g, 125);
    for (const rest& r : rows) {
        EXPECT_DOUBLE_EQ(btn(f, r.r)->y, r.shown_y);
        EXPECT_EQ(btn(f, r.r)->visible, 1);
    }
    EXPECT_DOUBLE_EQ(l->y, top + 40);
    // The shop's buttons are made along with the title's but have not been asked to show. The
    // outer two stand 82 to either side of the middle of the room, 320.
    const instance_ref shop[] = {d.btn_shop_left, d.btn_shop_middle, d.btn_shop_right};
    for (instance_ref r : shop) {
        EXPECT_EQ(btn(f, r)->visible, 0); // waiting for the shop
        EXPECT_EQ(btn(f, r)->state.text(), "fresh");
    }
    EXPECT_DOUBLE_EQ(btn(f, d.btn_shop_left)->x, 238);
    EXPECT_DOUBLE_EQ(btn(f, d.btn_shop_right)->x, 402);

    // Hiding makes the title's elements invisible but does not end them: the logo pointer and the
    // references taken above are still used afterwards without a null check.
    ui_hide_title(*f.g);
    testing::run_ticks(*f.g, 125);
    EXPECT_EQ(l->visible, 0);
    for (const rest& r : rows)
        EXPECT_EQ(btn(f, r.r)->visible, 0);
}

TEST(screens, panel_buttons_clear_the_banner_only_while_advertisements_are_on) {
    // The height kept free below a button's centre is 32, and 42 more where the banner shows: 160
    // + 569 - 74 = 655 on android, 160 + 480 - 32 = 608 on windows.
    struct profile {
        const char* name;
        double screen_h, above_bottom;
    } rows[] = {{"android", 569, 74}, {"windows", 480, 32}};
    for (const profile& p : rows) {
        testing::ui_fixture f({.profile = p.name});
        // No tick runs between this line and the position checks, so the panel buttons were
        // already placed relative to 160 when the room was made, not moved there by the camera.
        f.g->cam.y = 160;
        round_state& d = f.d();
        instance_ref all[] = {d.btn_p_back,  d.btn_p_resume,   d.btn_p_gamecenter,
                              d.btn_go_back, d.btn_go_restart, d.btn_go_challenge};
        double xs[] = {238, 320, 402, 238, 320, 402};
        for (int i = 0; i < 6; ++i) {
            button* b = btn(f, all[i]);
            ASSERT_NE(b, nullptr) << p.name;
            EXPECT_DOUBLE_EQ(b->x, xs[i]);
            EXPECT_DOUBLE_EQ(b->y, 160 + p.screen_h + 158);
            EXPECT_DOUBLE_EQ(b->btn_y_show, 160 + p.screen_h - p.above_bottom) << p.name;
        }
        EXPECT_TRUE(f.g->world.get(all[0])->is_a("btn_go_back")); // the pause panel's back
        ui_open_game_over(*f.g);
        testing::run_ticks(*f.g, 125);
        EXPECT_DOUBLE_EQ(btn(f, d.btn_go_restart)->y, 160 + p.screen_h - p.above_bottom);
        EXPECT_DOUBLE_EQ(f.g->world.get(d.game_over_menu)->y, 160 + 170);
        // The two panels' buttons share their x positions and resting height, so a pause button
        // raised here would lie right over the game-over one.
        EXPECT_EQ(btn(f, d.btn_p_resume)->visible, 0);
    }
}

// The launch's first room set-up runs inside the director's creation, before the game holds a
// reference to it.
TEST(screens, the_first_room_setup_finds_the_director_before_the_game_knows_it) {
    testing::ui_fixture f;
    ref<round_owner> director = f.g->director_ref;
    // Emptied only for the length of the call, so the set-up has to find the director some other
    // way. It is put back before f.d() asks the game for the round again.
    f.g->director_ref = {};
    ui_room_setup_common(*f.g);
    f.g->director_ref = director;
    button* resume = btn(f, f.d().btn_p_resume);
    ASSERT_NE(resume, nullptr);
    // Comes to 655, the same as the android row above. Leaving out the banner's 42 would give 697.
    EXPECT_DOUBLE_EQ(resume->btn_y_show, 160 + 569 - 32 - 42);
}

TEST(screens, closing_the_pause_panel_hides_its_buttons_and_the_panel_ends) {
    testing::ui_fixture f;
    f.g->cam.y = 160;
    ui_open_pause(*f.g);
    testing::run_ticks(*f.g, 125);
    round_state& d = f.d();
    EXPECT_EQ(btn(f, d.btn_p_resume)->visible, 1);
    ui_close_pause(*f.g);
    // The panel and its buttons end differently: the panel's reference no longer resolves after
    // this run, while the buttons live on unseen and can still be read.
    testing::run_ticks(*f.g, 125);
    EXPECT_EQ(f.g->world.get(d.pause_menu), nullptr);
    const instance_ref panel[] = {d.btn_p_back, d.btn_p_resume, d.btn_p_gamecenter};
    for (instance_ref r : panel)
        EXPECT_EQ(btn(f, r)->visible, 0);
}

// The cover closes 20 ticks after the request; the button then leaves the round.
struct leave_test : ::testing::Test {
    testing::ui_fixture f;
    void SetUp() override {
        f.g->cam.y = 160;
        f.d().state.enter(game_state::game_over);
        f.d().isOnTitleScreen = 0;
        f.d().hasBeenPlayedOnce = 1;
        ui_open_game_over(*f.g);
        // Lets the buttons come to rest, because leave_by taps at the position it reads from the
        // button.
        testing::run_ticks(*f.g, 125);
    }
    // Taps the button, then runs until the room restarts; returns the ticks that took.
    int leave_by(instance_ref r) {
        button* b = btn(f, r);
        f.tap(b->x, b->y);
        EXPECT_EQ(f.d().ui_fade, cover_fade::out);
        f.tap(b->x, b->y); // a second press only clicks
        for (int t = 2; t < 60; ++t) {
            f.g->tick();
            if (!f.g->world.get(r)) return t + 1;
        }
        return -1;
    }
};

TEST_F(leave_test, restart_waits_for_the_cover_and_keeps_the_banner) {
    // Copied before leaving, since leave_by has to watch the old room's button and not whatever
    // the round refers to after the restart.
    instance_ref r = f.d().btn_go_restart;
    int ticks = leave_by(r);
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, 23);
    EXPECT_EQ(f.d().ui_fade, cover_fade::in);
    EXPECT_EQ(f.d().hasBeenPlayedOnce, 1);
    // The new round's set-up puts the banner up again; nothing else took it down.
    EXPECT_EQ(f.ad_calls("banner_remove"), 1);
    EXPECT_EQ(f.g->ads.log.entries().back().value("op", ""), "banner_move");
    // Both taps in leave_by are reported, though the room restarted on the first one's request.
    EXPECT_EQ(f.events("UI", "restart"), 2);
}

TEST_F(leave_test, back_waits_for_the_cover_removes_the_banner_and_returns_to_the_title) {
    // Moved off its first phase so that the check for start below shows a real reset.
    f.g->glob.cinematic = intro_phase::scroll;
    int ticks = leave_by(f.d().btn_go_back);
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, 23);
    EXPECT_EQ(f.d().hasBeenPlayedOnce, 0);
    EXPECT_EQ(f.d().isOnTitleScreen, 1);
    EXPECT_EQ(f.d().state.text(), "main menu");
    EXPECT_EQ(f.g->glob.cinematic, intro_phase::start);
    EXPECT_EQ(f.ad_calls("banner_remove"), 1);
    // The removal is the last call in the log, so the title's set-up did not put the banner up
    // again, unlike the restart above.
    EXPECT_EQ(f.g->ads.log.entries().back().value("op", ""), "banner_remove");
}

TEST(screens, games_service_and_web_shop_buttons) {
    // The press is reported and heard either way; only the call to the games service depends on
    // its being available. A new game is made for each case, so the counts start afresh.
    for (bool available : {true, false}) {
        testing::ui_fixture f({.games_available = available});
        testing::run_ticks(*f.g, 125);
        button* games = btn(f, f.d().btn_gamecenter);
        f.tap(games->x, games->y);
        EXPECT_EQ(f.events("UI", "achievements"), 1);
        EXPECT_EQ(f.sounds("button"), 1);
        bool opened = false;
        for (auto& e : f.g->games.log.entries())
            if (e.value("op", "") == "show_achievements") opened = true;
        EXPECT_EQ(opened, available);
    }
    testing::ui_fixture f;
    testing::run_ticks(*f.g, 125);
    button* web = btn(f, f.d().btn_lanternworks);
    f.tap(web->x, web->y);
    // Must stop the test on failure, as the next line reads the first entry. The expected address
    // is built from the configured one, so this holds for any configuration; the table in the next
    // test pins the form.
    ASSERT_EQ(f.g->browser->log.entries().size(), 1u);
    std::string url = f.g->browser->log.entries()[0].value("url", "");
    EXPECT_EQ(url, web_shop_url(build_config::web_shop_address));
}

// An address with a scheme, with or without a port, gets the game's path and query appended. A
// bare page name is opened unchanged.
TEST(screens, the_web_shop_address_is_a_site_or_a_page_of_the_game) {
    struct {
        const char* configured;
        const char* opened;
    } cases[] = {
        {"https://shop.example.com", "https://shop.example.com/brand/rivetfall/?_=14"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/brand/rivetfall/?_=14"},
        {"shop.html", "shop.html"}, // the game's own page, found beside it
    };
    for (auto& c : cases)
        EXPECT_EQ(web_shop_url(c.configured), c.opened) << c.configured;
}

} // namespace
} // namespace rf
