// The bag's fall, its miss off the bottom of the screen, its explosion, and the aim-assist beam.
#include "bot_fixture.hpp"

#include "player/aim_assist.hpp"
#include "world/score.hpp"

namespace rf::testing {
namespace {

using weapon_bag_test = bot_fixture;

// A quarter of 5 is 1.25, rounded up to 2, which leaves 3. At 1 the quarter would also round up to
// 1, but the multiplier stays at 1 and the label shows a loss of 0.
TEST_F(weapon_bag_test, miss_costs_a_quarter_of_the_multiplier_rounded_up) {
    struct miss_case {
        double multiplier;
        const char* text;
        double after;
    } cases[] = {{1, "-0 multiplier", 1},
                 {2, "-1 multiplier", 1},
                 {5, "-2 multiplier", 3},
                 {100, "-25 multiplier", 75}};
    for (const auto& c : cases) {
        start({});
        director().multiplier = c.multiplier;
        auto& bag = g->world.create<weapon_bag>(320, 242);
        // The loop asks the world through this reference because the bag is gone once it has
        // missed; bag itself must not be touched after that.
        instance_ref r = bag.ref();
        int ticks = 0;
        while (g->world.get(r) && ticks < 1000) {
            tick();
            ++ticks;
        }
        // From 242 at 5 a tick, the bag's top passes the screen's bottom edge (729) in its 98th
        // fall.
        EXPECT_NEAR(ticks, 98, 1) << c.multiplier;
        EXPECT_EQ(director().multiplier, c.after) << c.multiplier;
        EXPECT_EQ(director().weapon_miss, 1) << c.multiplier;
        EXPECT_EQ(director().weapon_hit, 0) << c.multiplier;
        score* label = g->world.first<score>();
        ASSERT_NE(label, nullptr) << c.multiplier;
        EXPECT_EQ(label->s_text, c.text);
        EXPECT_EQ(label->color, (color{232, 3, 3}));
    }
}

TEST_F(weapon_bag_test, touched_bag_explodes_in_its_next_step_and_counts_one_hit) {
    auto& bag = g->world.create<weapon_bag>(320, 400);
    instance_ref r = bag.ref();
    tick();
    EXPECT_EQ(bag.y, 405);
    EXPECT_EQ(bag.get_sprite()->name, "weapon_bag_rotate");
    bag.destroy = 1;
    tick();
    EXPECT_EQ(bag.y, 410); // falls once more, then goes off
    EXPECT_EQ(bag.get_sprite()->name, "explosion");
    EXPECT_EQ(bag.depth, weapon_bag::exploding_depth);
    int sounds = 0;
    // The default text lets an entry without a name pass as no match.
    for (auto& e : g->sound.log.entries())
        if (e.value("name", "") == "explosion") ++sounds;
    EXPECT_EQ(sounds, 1);
    tick(5);
    EXPECT_EQ(bag.y, 410);
    // Runs the explosion out until the bag leaves the world. The hit is checked after that, along
    // with the miss count, which must stay 0.
    while (g->world.get(r) && g->tick_count < 1000)
        tick();
    EXPECT_EQ(director().weapon_hit, 1);
    EXPECT_EQ(director().weapon_miss, 0);
    EXPECT_EQ(director().multiplier, 1);
}

TEST_F(weapon_bag_test, spin_gives_way_to_the_falling_loop) {
    auto& bag = g->world.create<weapon_bag>(320, 300);
    // Read before the first tick, while the spin is still the bag's sprite; later the count could
    // belong to the falling loop.
    int spin_frames = bag.frame_count();
    int ticks = 0;
    while (bag.get_sprite()->name == "weapon_bag_rotate" && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(bag.get_sprite()->name, "weapon_bag");
    EXPECT_NEAR(ticks, spin_frames / weapon_bag::spin_speed, 1);
    EXPECT_LT(bag.frame, 1);
}

TEST_F(weapon_bag_test, pause_freezes_a_falling_and_an_exploding_bag_where_they_stand) {
    auto& bag = g->world.create<weapon_bag>(320, 300);
    tick(3);
    director().pause = 1;
    double y = bag.y, frame = bag.frame;
    tick(20);
    EXPECT_EQ(bag.y, y);
    EXPECT_EQ(bag.frame, frame);
    director().pause = 0;
    // One tick moves the bag by one step of 5 and one step of the spin, so the 20 paused ticks are
    // not caught up.
    tick();
    EXPECT_EQ(bag.y, y + 5);
    EXPECT_NEAR(bag.frame, frame + weapon_bag::spin_speed, 1e-9);
    bag.destroy = 1;
    tick(3);
    director().pause = 1;
    frame = bag.frame;
    tick(20);
    EXPECT_EQ(bag.frame, frame);
    director().pause = 0;
    tick();
    EXPECT_NEAR(bag.frame, frame + weapon_bag::explode_speed, 1e-9);
}

TEST_F(weapon_bag_test, beam_follows_the_bot_and_pulses_over_33_ticks_while_shown) {
    ASSERT_EQ(g->world.count<aim_assist>(), 1);
    aim_assist& beam = *g->world.first<aim_assist>();
    EXPECT_EQ(beam.y, 288);
    EXPECT_EQ(beam.visible, 0);
    bot().laser = 10;
    tick(); // shown at the end of this step, pulsing from the next
    EXPECT_EQ(beam.visible, 1);
    EXPECT_EQ(beam.draw_width_half, 4);
    // The width climbs from 4 in 16 ticks of 0.25, reaching 8 at index 15, and is back at 4 at
    // index 31. It rests there for index 32, and index 33 repeats index 0, which makes the 33
    // ticks.
    double widths[34];
    for (double& w : widths) {
        tick();
        w = beam.draw_width_half;
    }
    EXPECT_EQ(widths[0], 4.25);
    EXPECT_EQ(widths[15], 8);
    EXPECT_EQ(widths[31], 4);
    EXPECT_EQ(widths[32], 4);
    EXPECT_EQ(widths[33], 4.25);

    // The bot is moved during the pause, so the beam has to stay at the old 320 until the first
    // tick after it.
    bot().x = 250;
    director().pause = 1;
    double w = beam.draw_width_half;
    tick(5);
    EXPECT_EQ(beam.x, 320);
    EXPECT_EQ(beam.draw_width_half, w);
    director().pause = 0;
    tick();
    EXPECT_EQ(beam.x, 250);

    bot().laser = 0;
    tick();
    EXPECT_EQ(beam.visible, 0);
    w = beam.draw_width_half;
    tick(10);
    EXPECT_EQ(beam.draw_width_half, w); // a hidden beam keeps its width
}

} // namespace
} // namespace rf::testing
