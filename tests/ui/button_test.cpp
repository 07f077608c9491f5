// The button base and the show/hide protocol: press and release boxes, the sink and spring back,
// refusals, and the slides with the visibility that follows them.
#include "platform/animation.hpp"
#include "ui/btn_shop.hpp"
#include "ui/logo.hpp"
#include "ui_fixture.hpp"

#include <cmath>

namespace rf {
namespace {

struct button_test : ::testing::Test {
    testing::ui_fixture f;
    btn_shop* b = nullptr;
    double half_w = 0, half_h = 0; // the body's anchor distances

    void SetUp() override {
        // Clear of the title screen's own buttons, which take the same presses.
        b = &f.g->world.create<btn_shop>(600, f.g->cam.bottom() + 158);
        half_w = b->get_sprite()->origin_x;
        half_h = b->get_sprite()->origin_y;
    }
    // Shown and at rest at its shown y.
    void show() {
        b->state.post(ui_request::show);
        // Taking up the request costs one tick and the slide 120, so 200 leaves the button well at
        // rest.
        testing::run_ticks(*f.g, 200);
        ASSERT_EQ(b->visible, 1);
        ASSERT_DOUBLE_EQ(b->y, b->btn_y_show);
    }
};

// The handler is called directly, with no input queue in between. The limit itself is inside:
// half_w + 6 is accepted and half_w + 7 is not. The last case shows that the box is a full
// rectangle, corners included.
TEST_F(button_test, press_box_reaches_six_units_beyond_the_body_on_every_side) {
    show();
    struct edge {
        double dx, dy;
        bool accepted;
    } cases[] = {
        {-(half_w + 6), 0, true}, {-(half_w + 7), 0, false}, {half_w + 6, 0, true},
        {half_w + 7, 0, false},   {0, -(half_h + 6), true},  {0, -(half_h + 7), false},
        {0, half_h + 6, true},    {0, half_h + 7, false},    {half_w + 6, half_h + 6, true},
    };
    for (const edge& e : cases) {
        // No tick runs between the cases, so the pressed flag and y are put back by hand.
        b->pressed = 0;
        b->on_pointer_press(b->x + e.dx, b->btn_y_show + e.dy);
        EXPECT_EQ(b->pressed, e.accepted ? 1 : 0) << e.dx << "," << e.dy;
        b->y = b->btn_y_show;
    }
}

TEST_F(button_test, release_box_is_nine_units_around_the_sunken_button) {
    struct edge {
        double dx, dy;
        bool accepted;
    } cases[] = {
        {-(half_w + 9), 0, true}, {-(half_w + 10), 0, false}, {0, half_h + 9, true},
        {0, half_h + 10, false},  {0, -(half_h + 9), true},   {0, -(half_h + 10), false},
    };
    for (const edge& e : cases) {
        // Each case needs a button at rest in its shown place, because the case before left it
        // sunken, springing back or acting.
        show();
        int before = f.events("UI", "shop");
        f.down(b->x, b->y);
        testing::run_ticks(*f.g, 70); // the push-down has run: the button rests sunken
        ASSERT_EQ(b->pressed, 1);
        ASSERT_NEAR(b->y, b->btn_y_hover, 1e-6);
        // The offsets are taken from the button's present y, which is now btn_y_hover, so the box
        // has moved down with the button.
        b->on_pointer_release(b->x + e.dx, b->y + e.dy);
        // The release raises btn_action at once. It can still be seen here because no tick has run
        // to use it up.
        EXPECT_EQ(b->btn_action, e.accepted ? 1 : 0) << e.dx << "," << e.dy;
        EXPECT_EQ(f.events("UI", "shop") - before, e.accepted ? 1 : 0);
        // The real finger is still down from the queued press. It is lifted here so that the next
        // case begins with a new press.
        f.up(b->x, b->y);
        testing::run_ticks(*f.g, 1);
        // All cases end in the same director state, whether or not the release was accepted.
        f.d().state.enter(game_state::shopping);
    }
}

TEST_F(button_test, accepted_release_reports_clicks_and_acts_once) {
    show();
    f.tap(b->x, b->y);
    EXPECT_EQ(f.d().state.text(), "shop");
    // The release raised btn_action and the step has used it up. Together with the single event
    // and sound below, this shows that one tap acts once.
    EXPECT_EQ(b->btn_action, 0);
    EXPECT_EQ(f.events("UI", "shop"), 1);
    auto& last = f.g->analytics.log.entries().back();
    EXPECT_EQ(last.value("action", ""), "Button Press");
    EXPECT_EQ(last.value("value", 0.0), 1);
    EXPECT_EQ(f.sounds("button"), 1);
    auto& snd = f.g->sound.log.entries().back();
    EXPECT_EQ(snd.value("priority", 0), 65);
    // The default is true, so a missing loop field fails the check as well.
    EXPECT_FALSE(snd.value("loop", true));
    EXPECT_DOUBLE_EQ(snd.value("gain", 0.0), f.g->glob.audio_sound_effects_volume);
}

TEST_F(button_test, release_outside_does_nothing_but_spring_back) {
    show();
    f.down(b->x, b->y);
    testing::run_ticks(*f.g, 5);
    // This is 20 beyond the body's side, well past the 9 that a release is allowed.
    f.up(b->x + half_w + 20, b->y);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b->pressed, 0);
    EXPECT_NE(f.d().state.text(), "shop");
    EXPECT_EQ(f.events("UI"), 0);
    EXPECT_EQ(f.sounds("button"), 0);
    // It jumped to the pushed-down y and springs back to its shown y.
    EXPECT_GT(b->y, b->btn_y_show);
    EXPECT_LE(b->y, b->btn_y_hover);
    testing::run_ticks(*f.g, 60);
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_show);
    EXPECT_EQ(b->visible, 1);
}

TEST_F(button_test, disabled_button_refuses_press_and_release) {
    show();
    b->btn_disable = 1;
    b->on_pointer_press(b->x, b->y);
    EXPECT_EQ(b->pressed, 0);
    // A sink would have moved y within these ticks, so an unchanged y shows that none was started.
    testing::run_ticks(*f.g, 10);
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_show); // it did not sink

    // Disabled between press and release: springs back without action, sound or event.
    b->btn_disable = 0;
    f.down(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    // The press was accepted while the button was enabled. The flag is read again at the release,
    // so a button disabled in between gives no action.
    b->btn_disable = 1;
    f.up(b->x, b->y);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b->pressed, 0);
    EXPECT_NE(f.d().state.text(), "shop");
    EXPECT_EQ(f.events("UI"), 0);
    EXPECT_EQ(f.sounds("button"), 0);
    testing::run_ticks(*f.g, 60);
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_show);
}

TEST_F(button_test, press_on_an_invisible_button_sinks_it_and_waits_for_it_to_show) {
    ASSERT_EQ(b->visible, 0);
    double y0 = b->y;
    b->on_pointer_press(b->x, y0);
    EXPECT_EQ(b->pressed, 1);
    testing::run_ticks(*f.g, 60);
    EXPECT_EQ(b->visible, 0); // sunk unseen
    EXPECT_NEAR(b->y, b->btn_y_hover, 1e-6);
    b->on_pointer_release(b->x, b->y);
    EXPECT_EQ(b->pressed, 1); // not judged while invisible
    EXPECT_EQ(f.events("UI"), 0);
    // The press is kept while the button slides in: pressed is still 1 at the shown place, and the
    // next release is judged as usual. No tick follows it, so btn_action is still raised when it
    // is checked.
    show();
    b->on_pointer_release(b->x, b->y);
    EXPECT_EQ(b->pressed, 0);
    EXPECT_EQ(b->btn_action, 1);
}

TEST_F(button_test, slides_follow_the_exponential_ease) {
    double from = b->btn_y_hide, to = b->btn_y_show;
    b->state.post(ui_request::show);
    testing::run_ticks(*f.g, 1); // the step takes the request up and starts the slide
    EXPECT_EQ(b->state.text(), "visible");
    EXPECT_EQ(b->visible, 1); // at once
    EXPECT_DOUBLE_EQ(b->y, from);
    testing::run_ticks(*f.g, 12);
    // The slide lasts 120 ticks, and the share covered is 1 - 2^(-10 t / 120). After 12 ticks that
    // is 1 - 2^-1 = 0.5, and after 60 it is 1 - 2^-5 = 0.96875. At 120 the formula alone would
    // give about 0.999, yet y has to equal the target exactly.
    EXPECT_NEAR((b->y - from) / (to - from), 0.5, 1e-9);
    testing::run_ticks(*f.g, 48);
    EXPECT_NEAR((b->y - from) / (to - from), 1 - std::pow(2.0, -5), 1e-9);
    testing::run_ticks(*f.g, 60);
    EXPECT_DOUBLE_EQ(b->y, to);
}

TEST_F(button_test, hide_on_a_fresh_element_jumps_to_shown_and_slides_out_unseen) {
    b->state.post(ui_request::hide);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b->state.text(), "hidden");
    // The slide out starts from the shown place wherever the button was, so y jumps there first.
    // The button was never visible and must stay so, or it would flash up at that jump.
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_show);
    EXPECT_EQ(b->visible, 0);
    testing::run_ticks(*f.g, 60);
    EXPECT_EQ(b->visible, 0);
    // The hidden place lies below the shown one, so y grows on the way out.
    EXPECT_GT(b->y, b->btn_y_show);
    testing::run_ticks(*f.g, 60);
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_hide);
    EXPECT_EQ(b->visible, 0);
}

TEST_F(button_test, hide_slide_end_makes_it_invisible_and_a_new_show_restarts_from_hidden) {
    show();
    b->state.post(ui_request::hide);
    testing::run_ticks(*f.g, 60);
    EXPECT_EQ(b->visible, 1);        // still sliding out
    b->state.post(ui_request::show); // asked back mid-slide
    testing::run_ticks(*f.g, 1);
    // The new slide starts from the hidden place, not from where the interrupted one had got to.
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_hide);
    // The abandoned hide would have ended within these ticks. The button must still be visible
    // afterwards, so the end of the old slide may not switch it off.
    testing::run_ticks(*f.g, 130);
    EXPECT_EQ(b->visible, 1);
    b->state.post(ui_request::hide);
    // One tick takes up the request and 120 run the slide. Visibility goes only at the end, which
    // is why it was still 1 after 60 ticks above.
    testing::run_ticks(*f.g, 121);
    EXPECT_EQ(b->visible, 0);
    EXPECT_DOUBLE_EQ(b->y, b->btn_y_hide);
}

// The logo follows the same protocol as the buttons, but its hidden place is above the view: it
// moves from top - 100 to top + 40 and back. It turns visible in the tick that takes up the
// request and invisible when the slide out ends.
TEST(logo, slides_from_above_the_screen_to_forty_below_its_top) {
    testing::ui_fixture f;
    double top = f.g->cam.y;
    logo& l = f.g->world.create<logo>(320, top - 100);
    EXPECT_EQ(l.visible, 0);
    l.state.post(ui_request::show);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(l.visible, 1);
    testing::run_ticks(*f.g, 120);
    EXPECT_DOUBLE_EQ(l.y, top + 40);
    l.state.post(ui_request::hide);
    testing::run_ticks(*f.g, 121);
    EXPECT_DOUBLE_EQ(l.y, top - 100);
    EXPECT_EQ(l.visible, 0);
}

} // namespace
} // namespace rf
