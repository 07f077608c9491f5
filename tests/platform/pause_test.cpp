// The pause as the engine keeps it: kinds held in pause are not stepped, moved or animated and
// their timers wait (but those the kind lets count on), the other kinds go on, and a pause that
// a step starts holds the instances after it in that tick and the ones before it from the next.
#include "platform/engine.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace rf {
namespace {

class pausable_engine : public engine {
  public:
    using engine::engine;
    bool pause = false;
    bool paused() const override { return pause; }
};

// Held in pause; timer 0 is a countdown that waits, timer 1 a flicker that counts on.
class mover : public instance {
  public:
    static constexpr const char* kind_name_v = "mover";
    static constexpr bool held_in_pause = true;
    static constexpr std::uint16_t timers_in_pause = 1u << 1;
    int steps = 0, flickers = 0;
    void on_step() override { ++steps; }
    void on_timer(int n) override {
        if (n != 1) return;
        ++flickers;
        set_timer(1, 1);
    }
};

// Goes on in pause, and pauses the game from its step when told to (as a bot's key does).
class panel : public instance {
  public:
    static constexpr const char* kind_name_v = "panel";
    int steps = 0;
    bool pause_now = false;
    void on_step() override {
        ++steps;
        if (pause_now) static_cast<pausable_engine&>(eng()).pause = true;
    }
};

struct pause_fixture : ::testing::Test {
    pausable_engine e{engine_options{}};
    sprite four_frames;

    void SetUp() override {
        e.kinds.add<mover>("mover");
        e.kinds.add<panel>("panel");
        four_frames.name = "four_frames";
        four_frames.width = four_frames.height = 16;
        four_frames.frames = sprite_frames(std::vector<std::uint32_t>(4 * 256, 0xffffffffu), 4);
        e.sprites.add(four_frames);
        e.goto_room("none");
    }
    mover& moving() {
        mover& m = e.world.create<mover>(0, 0);
        m.set_sprite(e.sprites.find("four_frames"));
        m.frame_speed = 0.5;
        m.speed = 2;
        m.set_timer(0, 10);
        m.set_timer(1, 1);
        return m;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            e.tick();
    }
};

TEST_F(pause_fixture, held_kinds_stand_still_with_their_timers_and_the_others_go_on) {
    mover& m = moving();
    panel& p = e.world.create<panel>(0, 0);
    ticks(3);
    ASSERT_EQ(m.steps, 3);
    ASSERT_EQ(m.x, 6);
    ASSERT_EQ(m.frame, 1.5);
    ASSERT_EQ(m.countdown(0), 7);

    e.pause = true;
    ticks(20);
    EXPECT_TRUE(m.held());
    EXPECT_EQ(m.steps, 3);
    EXPECT_EQ(m.x, 6);
    EXPECT_EQ(m.frame, 1.5);
    EXPECT_EQ(m.countdown(0), 6) << "the timers ran before the step that found the pause";
    EXPECT_EQ(m.flickers, 23) << "a timer the kind lets count on";
    EXPECT_EQ(p.steps, 23);
    EXPECT_FALSE(p.held());

    e.pause = false;
    ticks(1); // held through this tick's timers, stepped again in its steps
    EXPECT_FALSE(m.held());
    EXPECT_EQ(m.steps, 4);
    EXPECT_EQ(m.x, 8);
    EXPECT_EQ(m.frame, 2);
    EXPECT_EQ(m.countdown(0), 6);
    ticks(6);
    EXPECT_EQ(m.countdown(0), -1) << "the countdown ends where it would have, 21 ticks late";
}

TEST_F(pause_fixture, a_pause_started_in_a_step_holds_later_instances_at_once_earlier_ones_next) {
    mover& before = moving();
    panel& p = e.world.create<panel>(0, 0);
    mover& after = moving();
    p.pause_now = true;
    ticks(1);
    EXPECT_EQ(before.steps, 1);
    EXPECT_EQ(after.steps, 0);
    EXPECT_EQ(after.x, 0);
    ticks(1);
    EXPECT_EQ(before.steps, 1);
    EXPECT_EQ(before.countdown(0), 8)
        << "its timers counted once more before its step found the pause";
    EXPECT_EQ(after.countdown(0), 9);
}

} // namespace
} // namespace rf
