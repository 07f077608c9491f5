// Baddie behaviour: scoring a kill, the fence, escaping over the roof, and the freeze clock.
#include "baddies/baddie_fixture.hpp"
#include "player/weapon.hpp"
#include "records/achievements.hpp"
#include "records/save_file.hpp"
#include "scenery/barrier.hpp"
#include "world/score.hpp"

namespace rf {
namespace {

using testing::baddie_game;

TEST(baddie_kill, one_explosion_scores_each_baddie_with_the_multiplier_the_one_before_raised) {
    baddie_game t;
    double x = t.mid_x(), y = t.mid_y();
    auto& rhino = t.spawn("baddie_rhino", x, y);
    const instance_ref rhino_ref = rhino.ref(); // read after it may be gone
    auto& zombie = t.spawn("baddie_zombie", x, y + 55);
    const instance_ref zombie_ref = zombie.ref(); // read after it may be gone
    weapon& bag = t.g->world.create<weapon>(x, y + 23);
    bag.set_sprite(t.g->sprites.get("baddie_mask")); // a blast reaching both baddies
    // 100 above the rhino's box (10 points), 155 above the zombie's (15.5 rounds to 16).
    t.bot().y = rhino.collision_box().top - 100;
    double bots = t.director().bots;
    t.tick();

    EXPECT_FALSE(t.alive(rhino_ref));
    EXPECT_FALSE(t.alive(zombie_ref));
    EXPECT_EQ(bag.destroy, 1);
    EXPECT_EQ(t.director().multiplier, 3);
    EXPECT_EQ(t.director().points, 10 + 16 * 2);
    EXPECT_EQ(t.director().bots_deactivated, 2);
    EXPECT_EQ(t.director().bots, bots - 2);
    auto labels = t.all<score>();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->s_text, "+10");
    EXPECT_EQ(labels[1]->s_text, "+32");
    EXPECT_EQ(labels[1]->y, y + 55);
    EXPECT_EQ(t.g->world.count_of("bot_parts"), 14);

    {
        const sc_bracket bracket(t.g->save);
        EXPECT_EQ(sc_get(t.g->save, "kills", "rhino").as_number(), 1);
        EXPECT_EQ(sc_get(t.g->save, "kills", "zombie").as_number(), 1);
    }
    auto kills = t.log_entries(t.g->analytics.log, "action", "Kills");
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ((*kills[0])["label"], "Rhino Bot");
    EXPECT_EQ((*kills[1])["label"], "Zombie Bot");
}

TEST(baddie_kill, the_random_kind_scores_nothing_from_inside_its_box_and_records_no_kind) {
    baddie_game t;
    auto& b = t.spawn("baddie_random", t.mid_x(), t.mid_y());
    weapon& bag = t.g->world.create<weapon>(b.x, b.y);
    bag.set_sprite(t.g->sprites.get("baddie_mask"));
    t.bot().y = b.y; // the player's line runs through the box
    t.tick();

    auto labels = t.all<score>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->s_text, "+0");
    EXPECT_EQ(t.director().points, 0);
    EXPECT_EQ(t.director().multiplier, 2);
    EXPECT_EQ(t.director().bots_deactivated, 1);
    EXPECT_TRUE(t.log_entries(t.g->analytics.log, "action", "Kills").empty());
}

TEST(baddie_kill, the_300th_zombie_kill_completes_its_achievement_and_later_ones_do_not) {
    baddie_game t;
    {
        const sc_bracket bracket(t.g->save);
        sc_set(t.g->save, "kills", "zombie", 298);
    }
    weapon& bag = t.g->world.create<weapon>(t.mid_x(), t.mid_y());
    bag.set_sprite(t.g->sprites.get("baddie_mask"));
    auto posts = [&] { return t.log_entries(t.g->games.log, "op", "achievement").size(); };
    const std::size_t expected_posts[] = {0, 1, 1}; // after kills 299, 300 and 301
    std::size_t before = posts();
    for (std::size_t expected : expected_posts) {
        auto& zombie = t.spawn("baddie_zombie", bag.x, bag.y);
        const instance_ref zombie_ref = zombie.ref(); // read after it may be gone
        t.tick();
        ASSERT_FALSE(t.alive(zombie_ref));
        EXPECT_EQ(posts() - before, expected);
    }
    EXPECT_EQ(gs_status(*t.g, "Braaaiins!"), 1);
}

TEST(baddie_fence, a_charged_fence_stops_a_baddie_and_only_a_fresh_hit_costs_energy) {
    struct fence_case {
        int energy, is_hit;
        bool stopped;
        int energy_after, is_hit_after;
        bool sound;
    };
    const fence_case cases[] = {
        {6, 0, true, 5, 1, true},   // a fresh hit
        {6, 1, true, 6, 1, false},  // the fence is still playing an earlier hit
        {0, 0, false, 0, 0, false}, // spent: the baddie flies through
    };
    for (const fence_case& c : cases) {
        SCOPED_TRACE("energy " + std::to_string(c.energy) + " is_hit " + std::to_string(c.is_hit));
        baddie_game t;
        barrier* fence = t.g->world.first<barrier>(); // the fence of the play room
        ASSERT_NE(fence, nullptr);
        fence->energy = c.energy;
        fence->is_hit = c.is_hit;
        auto& b = t.spawn("baddie_zombie", fence->x, fence->y);
        const instance_ref b_ref = b.ref(); // read after it may be gone
        ASSERT_TRUE(b.collision_box().overlaps(fence->collision_box()));
        t.tick();

        EXPECT_EQ(t.alive(b_ref), !c.stopped);
        EXPECT_EQ(fence->energy, c.energy_after);
        EXPECT_EQ(fence->is_hit, c.is_hit_after);
        auto sounds = t.log_entries(t.g->sound.log, "name", "fence_hit");
        ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ((*sounds[0])["priority"], 65);
            EXPECT_EQ((*sounds[0])["gain"], t.g->glob.audio_sound_effects_volume);
        }
        EXPECT_TRUE(t.all<score>().empty());
        EXPECT_EQ(t.director().multiplier, 1);
        EXPECT_EQ(t.g->world.count_of("bot_parts"), c.stopped ? 7 : 0);
    }
}

TEST(baddie_escape, escaping_over_the_roof_ends_the_round_once_and_debris_there_goes_at_once) {
    baddie_game t;
    player& p = t.bot();
    p.tutorial = 0;
    p.visible = 1;
    double above = t.g->cam.y - 40, below = t.g->cam.bottom() + 60;
    auto& first = t.spawn("baddie_jason_bot", t.mid_x() - 40, above);
    const instance_ref first_ref = first.ref(); // read after it may be gone
    auto& second = t.spawn("baddie_filthy_rich", t.mid_x() + 40, above);
    const instance_ref second_ref = second.ref(); // read after it may be gone
    auto& waiting = t.spawn("baddie_rhino", t.mid_x(), below);
    const instance_ref waiting_ref = waiting.ref(); // read after it may be gone
    double bots = t.director().bots;
    t.tick();

    EXPECT_FALSE(t.alive(first_ref));
    EXPECT_FALSE(t.alive(second_ref));
    EXPECT_TRUE(t.alive(waiting_ref)); // below the view is where baddies come from
    EXPECT_EQ(t.director().bots, bots - 2);
    EXPECT_EQ(p.die, 1);
    EXPECT_EQ(t.director().multiplier, 1);
    EXPECT_TRUE(t.all<score>().empty());
    EXPECT_EQ(t.g->world.count_of("bot_parts"), 14);

    t.tick(); // the bot's step acts on its death
    EXPECT_EQ(p.dead, 1);
    EXPECT_EQ(p.visible, 0);
    EXPECT_EQ(t.director().state.text(), "dead");
    EXPECT_EQ(t.g->world.count_of("bot_parts"), 0); // flung off above the view
    if (instance* audio = t.g->world.first_of("control_audio")) {
        EXPECT_EQ(baddie_game::number(*audio, "game_over"), 1);
    }

    // Once the bot is dead, a later escape leaves it alone.
    p.die = 0;
    auto& late = t.spawn("baddie_zombie", t.mid_x(), above);
    const instance_ref late_ref = late.ref(); // read after it may be gone
    t.tick();
    EXPECT_FALSE(t.alive(late_ref));
    EXPECT_EQ(p.die, 0);
}

TEST(baddie_freeze, a_frozen_baddie_stands_two_seconds_and_a_tick_of_unpaused_time) {
    struct freeze_case {
        const char* name;
        int refreeze_at; // tick of a second freeze, 0 for none
        int pause_at, pause_ticks;
        int standing_ticks; // ticks it stays in place before it rises again
    };
    const freeze_case cases[] = {
        {"one freeze", 0, 0, 0, 121},
        {"a second freeze keeps the clock", 60, 0, 0, 121},
        {"a pause stops the clock", 0, 30, 50, 171},
    };
    for (const freeze_case& c : cases) {
        SCOPED_TRACE(c.name);
        baddie_game t;
        auto& b = t.spawn("baddie_zombie", t.mid_x(), t.mid_y(), 1.5);
        b.freeze = 1;
        b.frame_speed = 0;
        double y0 = b.y, flame = b.bot_part_acc_jetpack_flame_index;
        int standing = 0;
        double clock_at_pause = -1;
        for (int tick = 1; tick <= 400 && b.y == y0; ++tick) {
            if (tick == c.refreeze_at) b.freeze = 1;
            bool paused = tick >= c.pause_at && tick < c.pause_at + c.pause_ticks;
            t.director().pause = paused ? 1 : 0;
            t.tick();
            if (paused && clock_at_pause < 0) clock_at_pause = b.timer;
            if (paused) {
                EXPECT_EQ(b.timer, clock_at_pause);
            }
            if (b.y == y0) ++standing;
        }
        EXPECT_EQ(standing, c.standing_ticks);
        EXPECT_EQ(b.y, y0 - 1.5);
        EXPECT_EQ(b.freeze, 0);
        EXPECT_EQ(b.timer, 0);
        EXPECT_DOUBLE_EQ(b.frame_speed, 0.15);
        // The flame kept flickering all the while (one frame every 0.06 seconds).
        EXPECT_GE(b.bot_part_acc_jetpack_flame_index - flame, (c.standing_ticks - 2) / 4);
    }
}

} // namespace
} // namespace rf
