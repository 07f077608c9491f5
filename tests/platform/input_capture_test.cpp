// Input capture: while an instance owns the input, it alone hears the pointer and everyone else
// reads an input with nothing pressed, released or held.
#include "platform/engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf {
namespace {

// Notes the handlers it gets and the input it reads in its step.
class listener : public instance {
  public:
    static constexpr const char* kind_name_v = "listener";
    std::vector<std::string> heard;
    input_state seen{};
    void on_pointer_press(double, double) override { heard.push_back("press"); }
    void on_pointer_release(double, double) override { heard.push_back("release"); }
    void on_step() override { seen = eng().input_for(*this); }
};

struct capture_fixture : ::testing::Test {
    engine e{engine_options{}};
    listener* before = nullptr; // created ahead of the owner, so it steps first
    listener* owner = nullptr;
    listener* after = nullptr;

    void SetUp() override {
        e.kinds.add<listener>("listener");
        e.cam = {100, 200, 320, 480};
        e.goto_room("none");
        before = &e.world.create<listener>(0, 0);
        owner = &e.world.create<listener>(0, 0);
        after = &e.world.create<listener>(0, 0);
    }
    void press(int slot = 0) { e.queue_input({input_event::type::pointer_down, slot, 10, 20}); }
    void release(int slot = 0) { e.queue_input({input_event::type::pointer_up, slot, 10, 20}); }
    void key(input_event::type t, rf::key k) { e.queue_input({t, 0, 0, 0, k}); }
};

TEST_F(capture_fixture, the_owner_alone_hears_the_pointer_and_reads_the_whole_input) {
    e.input_owner = owner->ref();
    press();
    press(2);
    key(input_event::type::key_down, key::space);
    e.tick();
    for (listener* l : {before, after}) {
        EXPECT_TRUE(l->heard.empty());
        EXPECT_FALSE(l->seen.pointer[0].went_down);
        EXPECT_FALSE(l->seen.pointer[0].held);
        EXPECT_FALSE(l->seen.pointer[2].held);
        EXPECT_FALSE(l->seen.pressed(key::space));
        EXPECT_FALSE(l->seen.held(key::space));
        EXPECT_EQ(l->seen.pointer[0].x, 110); // positions stay: nothing steers without a hold
    }
    EXPECT_FALSE(e.input.pointer[0].went_down); // what the game's steps read directly
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"press"}));
    EXPECT_TRUE(owner->seen.pointer[0].went_down);
    EXPECT_TRUE(owner->seen.pointer[2].held);
    EXPECT_TRUE(owner->seen.pressed(key::space));
    EXPECT_EQ(owner->seen.pointer[0].y, 220);

    release();
    key(input_event::type::key_up, key::space);
    e.tick();
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"press", "release"}));
    EXPECT_TRUE(owner->seen.pointer[0].went_up);
    EXPECT_TRUE(owner->seen.released(key::space));
    EXPECT_TRUE(before->heard.empty());
    EXPECT_FALSE(before->seen.pointer[0].went_up);
    EXPECT_FALSE(before->seen.released(key::space));
}

// Set during a tick, the capture starts with the next one; it ends when the owner lets go or is
// gone (destroyed, or dropped by a restart of the room), and what is still held shows again,
// without a fresh press.
TEST_F(capture_fixture, starts_next_tick_and_ends_with_the_owner_leaving_held_state_intact) {
    press();
    e.input_owner = owner->ref();
    EXPECT_FALSE(e.input_captured());
    e.tick();
    EXPECT_TRUE(e.input_captured());
    EXPECT_FALSE(before->seen.pointer[0].held);
    e.tick();

    e.world.destroy(*owner);
    key(input_event::type::key_down, key::left);
    e.tick();
    EXPECT_FALSE(e.input_captured());
    EXPECT_TRUE(e.input_owner.empty());
    EXPECT_TRUE(before->seen.pointer[0].held);
    EXPECT_FALSE(before->seen.pointer[0].went_down);
    EXPECT_TRUE(before->seen.pressed(key::left)); // this tick's own edge
    release();
    e.tick();
    EXPECT_EQ(before->heard, (std::vector<std::string>{"release"}));

    auto& second = e.world.create<listener>(0, 0);
    e.input_owner = second.ref();
    e.tick();
    EXPECT_FALSE(before->seen.held(key::left));
    e.world.request_restart();
    e.tick(); // the restart at the end of this tick takes the owner with it
    e.tick();
    EXPECT_FALSE(e.input_captured());
    EXPECT_TRUE(e.input.held(key::left));
    EXPECT_FALSE(e.input.pressed(key::left));
}

} // namespace
} // namespace rf
