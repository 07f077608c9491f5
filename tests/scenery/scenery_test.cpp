// The decorative scene: clouds counting themselves off, the two set windows, and what a pause
// stops (cat, background effect, window decal, clouds) and what it does not (the street prop).
#include "director/control_game.hpp"
#include "scenery/back_effect_back.hpp"
#include "scenery/bottom_prop.hpp"
#include "scenery/cat.hpp"
#include "scenery/cloud.hpp"
#include "scenery/window.hpp"
#include "support/test_game.hpp"

namespace rf {
namespace {

// Declaration order matters: members are destroyed in reverse, so the game goes before the
// temporary folder it was given.
struct scene_fixture {
    testing::temp_dir dir;
    std::unique_ptr<game> g = testing::make_game(dir.path.string(), {.profile = "windows"});
    round_state& d() { return *g->round(); }
    control_game& director() { return *director_of(*g); }
    void tick(int n = 1) { testing::run_ticks(*g, n); }
    // Raises the round's cloud count by hand along with the new instance. A cloud that leaves
    // takes one off that count, so a cloud added without this step would put the count out of line
    // with the world.
    cloud& add_cloud(double x, const char* direction) {
        cloud& c = g->world.create<cloud>(x, g->cam.y + 40);
        c.cloud_direction = direction;
        d().clouds += 1;
        return c;
    }
};

TEST(scenery, clouds_leave_on_the_far_side_only) {
    scene_fixture f;
    f.g->cam.y = 160;
    const double left = f.g->cam.x, right = f.g->cam.right();
    // Clouds are at most 88 wide: 100 beyond an edge is wholly outside.
    instance_ref waiting_l = f.add_cloud(left - 100, "right").ref(); // still where they come from
    // Refs are kept rather than C++ references because the tick may destroy a cloud; a ref can
    // still be looked up afterwards, and gives null once its cloud is gone.
    instance_ref waiting_r = f.add_cloud(right + 100, "left").ref();
    f.add_cloud(right + 100, "right"); // these two have crossed
    f.add_cloud(left - 100, "left");
    instance_ref inside = f.add_cloud(right - 10, "right").ref();
    f.tick();
    // Five were added and two had crossed, so both the count and the world must come to 3.
    EXPECT_EQ(f.d().clouds, 3);
    EXPECT_EQ(f.g->world.count<cloud>(), 3);
    for (instance_ref r : {waiting_l, waiting_r, inside})
        EXPECT_NE(f.g->world.get(r), nullptr);
}

TEST(scenery, five_clouds_hold_off_the_next_and_one_leaving_lets_it_come) {
    scene_fixture f;
    f.d().hasBeenPlayedOnce = 1;
    f.d().isOnTitleScreen = 0;
    f.g->world.request_restart();
    f.tick();
    // Offsets 20, 80, 140, 200 and 260 with a slow speed keep all five in view through the 30
    // ticks below, so the count stays at five.
    for (int i = 0; i < 5; ++i)
        f.add_cloud(f.g->cam.x + 60 * i + 20, "right").spd = 0.3;
    // The round loop: tutorial dismissed.
    f.g->world.each_of("player", [](instance& p) { set_field(p, "tutorial", "0"); });
    f.tick(30);
    EXPECT_EQ(f.director().countdown(control_game::cloud_timer), -1) << "no sixth cloud scheduled";
    // The spawn request stays pending at 1 while the count holds it back, and drops to 0 once the
    // timer is armed.
    EXPECT_EQ(f.d().cloud_spawn, 1);
    f.g->world.first<cloud>()->x = f.g->cam.right() + 100; // the first drifts out
    // The first tick removes the cloud and brings the count to 4; by the end of the second the
    // director has seen the gap and started the countdown.
    f.tick();
    EXPECT_EQ(f.d().clouds, 4);
    f.tick();
    EXPECT_EQ(f.d().cloud_spawn, 0);
    EXPECT_GT(f.director().countdown(control_game::cloud_timer), 0);
}

TEST(scenery, the_set_windows_show_every_pane_at_frame_zero) {
    // Each seed gets its own game, so the zero panes can't be one lucky draw.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        testing::temp_dir dir;
        auto g = testing::make_game(dir.path.string(), {.profile = "windows", .seed = seed});
        testing::run_ticks(*g, 1);
        int set_windows = 0, other_nonzero = 0;
        g->world.each<window>([&](window& w) {
            int panes[] = {w.window_pane_top_l, w.window_pane_top_r, w.window_pane_bot_l,
                           w.window_pane_bot_r};
            for (int p : panes) {
                if (w.set == 1)
                    EXPECT_EQ(p, 0);
                else
                    other_nonzero += p != 0;
            }
            set_windows += w.set;
        });
        EXPECT_EQ(set_windows, 2);
        EXPECT_GT(other_nonzero, 0) << "the others are picked at random";
    }
}

TEST(scenery, a_pause_stops_cat_effect_decal_and_clouds_but_not_the_street_prop) {
    scene_fixture f;
    // The cloud is used by reference to the end of the test, so it starts 100 inside the edge it
    // moves towards and must not leave.
    cloud& c = f.add_cloud(f.g->cam.x + 100, "left");
    f.tick(40);
    auto* cat_ = f.g->world.first<cat>();
    auto* effect = f.g->world.first<back_effect_back>();
    auto* prop = f.g->world.first<bottom_prop>();
    auto* win = f.g->world.first<window>();
    // 40 ticks hold four full spans of 9, which is 36, and leave the countdown partway through the
    // fifth.
    EXPECT_EQ(win->window_decal_index, 4) << "a decal frame every 9 ticks";
    f.d().pause = 1;
    // One tick passes under the pause before the values are taken, so the comparison covers paused
    // ticks only.
    f.tick();
    double cat_frame = cat_->frame, effect_frame = effect->frame, prop_frame = prop->frame;
    double cloud_x = c.x, decal_left = win->decal_countdown;
    int decal = win->window_decal_index;
    f.tick(30);
    EXPECT_EQ(cat_->frame, cat_frame);
    EXPECT_EQ(effect->frame, effect_frame);
    EXPECT_EQ(c.x, cloud_x);
    EXPECT_EQ(win->window_decal_index, decal);
    EXPECT_EQ(win->decal_countdown, decal_left);
    // 30 ticks at 0.15 advance the prop 4.5 frames, wrapped at its frame count; the tolerance
    // absorbs the rounding of repeated addition.
    EXPECT_NEAR(prop->frame, std::fmod(prop_frame + 30 * 0.15, prop->frame_count()), 1e-9);
    f.d().pause = 0;
    f.tick(2);
    EXPECT_NE(cat_->frame, cat_frame);
    EXPECT_NE(effect->frame, effect_frame);
    EXPECT_LT(c.x, cloud_x);
}

} // namespace
} // namespace rf
