// The fence: the sprite follows the energy one tick after it is asked, a hit plays three passes,
// and the pause does not stop it.
#include "director/control_game.hpp"
#include "scenery/barrier.hpp"
#include "support/test_game.hpp"

namespace rf {
namespace {

struct fence_fixture {
    testing::temp_dir dir;
    std::unique_ptr<game> g = testing::make_game(dir.path.string(), {.profile = "windows"});
    barrier& fence() { return *g->world.first<barrier>(); }
    std::string sprite() { return fence().get_sprite()->name; }
    void tick(int n = 1) { testing::run_ticks(*g, n); }
    // What a baddie does when it meets the charged fence.
    void hit() {
        fence().is_hit = 1;
        fence().energy -= 1;
    }
    // Ticks until the hit has played out; -1 if it never does.
    int ticks_to_rest() {
        for (int t = 1; t <= 200; ++t) {
            tick();
            if (fence().is_hit == 0) return t;
        }
        return -1;
    }
};

TEST(barrier, the_sprite_follows_the_energy_one_tick_after_it_is_asked) {
    const char* by_energy[] = {"fence_electric_7", "fence_electric_6", "fence_electric_5",
                               "fence_electric_4", "fence_electric_3", "fence_electric_2",
                               "fence_electric_1"};
    fence_fixture f;
    ASSERT_EQ(f.sprite(), "fence_electric_1");
    for (int e = 0; e <= 6; ++e) {
        std::string before = f.sprite();
        f.fence().energy = e;
        f.fence().request_sprite_update();
        EXPECT_EQ(f.sprite(), before) << "not at once";
        f.tick();
        EXPECT_EQ(f.sprite(), by_energy[e]) << "energy " << e;
    }
}

TEST(barrier, a_hit_plays_the_weaker_sprite_three_times_then_rests) {
    for (int paused : {0, 1}) {
        fence_fixture f;
        f.g->round()->pause = paused; // the fence ignores the pause
        f.hit();
        f.tick();
        EXPECT_EQ(f.sprite(), "fence_electric_1") << "asked in the first step, shown a tick later";
        f.tick();
        EXPECT_EQ(f.sprite(), "fence_electric_2");
        // Four frames at half a frame per tick, three passes.
        EXPECT_EQ(f.ticks_to_rest(), 23) << "paused " << paused;
        EXPECT_EQ(f.fence().loop_count, 0);
        EXPECT_EQ(f.fence().frame_speed, 0);
        double frame = f.fence().frame;
        f.tick(10);
        EXPECT_EQ(f.fence().frame, frame) << "at rest the fence stands still";
    }
}

TEST(barrier, the_last_charge_and_a_repair_at_zero) {
    fence_fixture f;
    f.fence().energy = 1;
    f.hit();
    f.tick(2);
    EXPECT_EQ(f.sprite(), "fence_electric_7");
    EXPECT_GT(f.ticks_to_rest(), 0);
    EXPECT_EQ(f.fence().energy, 0);
    // The repair special: one unit back, the sprite a tick later.
    f.fence().energy += 1;
    f.fence().request_sprite_update();
    f.tick();
    EXPECT_EQ(f.sprite(), "fence_electric_6");
    EXPECT_EQ(f.fence().is_hit, 0);
}

TEST(barrier, a_repair_during_a_hit_switches_the_sprite_and_the_hit_plays_on) {
    fence_fixture f;
    f.hit();
    f.tick(6);
    ASSERT_EQ(f.sprite(), "fence_electric_2");
    ASSERT_EQ(f.fence().loop_count, 0);
    f.fence().energy += 1;
    f.fence().request_sprite_update();
    f.tick();
    EXPECT_EQ(f.sprite(), "fence_electric_1");
    EXPECT_EQ(f.fence().is_hit, 1);
    EXPECT_GT(f.ticks_to_rest(), 10);
}

} // namespace
} // namespace rf
