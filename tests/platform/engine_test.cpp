// The engine layer's rules that are easy to get wrong: the room, the tick's order, timers,
// animations, motion, collision and view tests.
#include "platform/engine.hpp"
#include "platform/num.hpp"
#include "platform/state_request.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rf {
namespace {

// Builds small rooms of test kinds, runs whole ticks and compares the handler calls with the order
// expected. The handlers of thing write lines through note() into the vector that journal points
// at, which the fixture sets to its own log for the length of a test. The fixture also registers
// the common kinds and one sprite, and tests that need other kinds add them first. The tests at
// the end need no engine: they check number helpers, the random source and state requests.
std::vector<std::string>* journal = nullptr;

// Drops the line while journal is null, so handlers may also run when no log is there to take it.
void note(const std::string& s) {
    if (journal) journal->push_back(s);
}

// The base of most test kinds. Its handlers log their own name and the tag, so a log line shows
// both what ran and on which instance; creation is counted instead of logged, which keeps the logs
// free of set-up.
class thing : public instance {
  public:
    static constexpr const char* kind_name_v = "thing";
    std::string tag = "thing";
    int creations = 0;
    void on_create() override { ++creations; }
    void on_step() override { note("step " + tag); }
    void on_timer(int n) override { note("timer " + tag + " " + std::to_string(n)); }
    void on_destroy() override { note("destroy " + tag); }
    void on_room_start() override { note("room_start " + tag); }
    void on_outside_view() override { note("outside " + tag); }
    void on_animation_end() override { note("animation_end " + tag); }
    void on_pointer_press(double, double) override { note("press " + tag); }
    void on_pointer_release(double, double) override { note("release " + tag); }
    // Offering tag as a field lets a room layout set it by name, as the restart test does with
    // "placed". The base call keeps the inherited fields on offer.
    void fields(field_visitor& v) override {
        instance::fields(v);
        v.field("tag", tag);
    }
};

class special_thing : public thing {
  public:
    static constexpr const char* kind_name_v = "special_thing";
    // The tag is set after the base handler has run, so a log line with "special" shows that this
    // kind's creation took place.
    void on_create() override {
        thing::on_create();
        tag = "special";
    }
};

// Creates a child during its step: the child must wait for the next tick to step.
class spawner : public thing {
  public:
    static constexpr const char* kind_name_v = "spawner";
    void on_step() override {
        thing::on_step();
        // Only the first step makes a child. Without the guard a second child would be made on the
        // next tick.
        if (!spawned) {
            spawned = true;
            auto& c = eng().world.create<thing>(0, 0);
            c.tag = "child";
        }
    }
    bool spawned = false;
};

struct engine_fixture : ::testing::Test {
    engine_options options;
    // The engine is built from options, and members are built in the order declared, so options
    // has to stay above it.
    engine e{options};
    std::vector<std::string> log;
    sprite box16;

    void SetUp() override {
        journal = &log;
        e.kinds.add<thing>("thing");
        e.kinds.add<special_thing>("special_thing", "thing");
        e.kinds.add<spawner>("spawner", "thing");
        box16.name = "box16";
        box16.width = box16.height = 16;
        box16.origin_x = box16.origin_y = 8;
        // The box names its last pixel, 15, and still measures 16 across. With the origin at 8, an
        // instance at x = 100 covers 92 to 108.
        box16.bbox = {0, 0, 15, 15};
        // Four opaque frames of 256 pixels each; the animation test counts on there being four.
        box16.frames = sprite_frames(std::vector<std::uint32_t>(4 * 256, 0xffffffffu), 4);
        e.sprites.add(box16);
        // The view starts at 0,0 and is 320 by 480, the bounds behind the positions used in the
        // view tests.
        e.cam = {0, 0, 320, 480};
        e.goto_room("none");
    }
    // The log is destroyed before the engine, as members go in reverse order, so the pointer is
    // cleared here lest a later handler write to a dead vector.
    void TearDown() override { journal = nullptr; }
};

TEST_F(engine_fixture, kinds_reach_derived_kinds_in_creation_order) {
    auto& a = e.world.create<thing>(1, 2);
    auto& b = e.world.create<special_thing>(3, 4);
    auto& c = e.world.create<thing>(5, 6);
    std::vector<std::int64_t> seen;
    e.world.each<thing>([&](thing& t) { seen.push_back(t.id()); });
    // The derived instance stands between the two plain ones: the walk goes by creation and does
    // not group by kind.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{a.id(), b.id(), c.id()}));
    EXPECT_EQ(e.world.count<thing>(), 3);
    EXPECT_EQ(e.world.count<special_thing>(), 1);
    EXPECT_EQ(e.world.first<special_thing>(), &b);
    EXPECT_EQ(e.world.count_of("thing"), 3);
    EXPECT_EQ(e.world.count_of("special_thing"), 1);
    // A typed get checks the kind as well as the id, so a plain thing asked for as its derived
    // kind reads as missing.
    EXPECT_EQ(e.world.get<special_thing>(a.ref()), nullptr);
    EXPECT_EQ(e.world.get<special_thing>(b.ref()), &b);
    EXPECT_EQ(e.world.get<thing>(b.ref()), &b);
    EXPECT_TRUE(b.is_a("thing"));
    EXPECT_FALSE(a.is_a("special_thing"));
}

TEST_F(engine_fixture, the_first_of_a_kind_follows_creations_destructions_and_changes_of_kind) {
    EXPECT_EQ(e.world.first<special_thing>(), nullptr);
    auto& a = e.world.create<thing>(0, 0);
    auto& b = e.world.create<special_thing>(0, 0);
    EXPECT_EQ(e.world.first<special_thing>(), &b);
    // The changed instance keeps the place of a, which was made before b, so it becomes the first
    // special_thing. Use the returned pointer from here on, since a named the old object.
    instance* changed = e.world.change_kind(a, "special_thing"); // earlier in the order
    EXPECT_EQ(e.world.first<special_thing>(), changed);
    e.world.destroy(*changed);
    EXPECT_EQ(e.world.first<special_thing>(), &b);
    e.world.destroy(b);
    EXPECT_EQ(e.world.first<special_thing>(), nullptr);
    EXPECT_EQ(e.world.first<thing>(), nullptr);
}

TEST_F(engine_fixture, references_read_missing_once_the_instance_is_gone) {
    auto& a = e.world.create<thing>(0, 0);
    instance_ref r = a.ref();
    EXPECT_EQ(e.world.get(r), &a);
    e.world.destroy(a);
    EXPECT_EQ(e.world.get(r), nullptr); // at once, before the sweep
    e.tick();
    EXPECT_EQ(e.world.get(r), nullptr);
    // The destruction is logged once although a tick followed, and there is no step line because a
    // destroyed instance no longer steps.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy thing"}));
}

TEST_F(engine_fixture, change_of_kind_keeps_identity_order_and_position) {
    e.world.create<thing>(0, 0);
    auto& b = e.world.create<thing>(7, 8);
    e.world.create<thing>(0, 0);
    std::int64_t id = b.id();
    EXPECT_EQ(e.world.get<special_thing>(b.ref()), nullptr);
    instance* nb = e.world.change_kind(b, "special_thing");
    auto* sp = dynamic_cast<special_thing*>(nb);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->id(), id);
    EXPECT_EQ(sp->x, 7);
    EXPECT_EQ(sp->y, 8);
    // The count is 1 because the new kind is a new object whose creation handler ran once.
    EXPECT_EQ(sp->creations, 1); // the new kind's creation ran
    EXPECT_EQ(e.world.get(instance_ref{id}), sp);
    EXPECT_EQ(e.world.get<special_thing>(instance_ref{id}), sp);
    e.tick();
    // The middle line shows that the changed instance kept its place in the order. No destroy line
    // appears, so a change of kind does not run the old kind's destruction handler.
    EXPECT_EQ(log, (std::vector<std::string>{"step thing", "step special", "step thing"}));
}

// A walk over a kind sees each instance as it stands when reached, whatever the instances
// before it did to the room.
class stranger : public instance {
  public:
    static constexpr const char* kind_name_v = "stranger";
};

TEST_F(engine_fixture, walks_over_a_kind_follow_what_happens_on_the_way) {
    e.kinds.add<stranger>("stranger");
    std::vector<instance*> made;
    for (const char* k : {"thing", "thing", "stranger", "thing", "thing", "thing"})
        made.push_back(e.world.create(k, 0, 0));
    // The ids are taken before the walk because a change of kind puts a new object in place of the
    // old one, after which the pointers in made can no longer be used for it.
    std::vector<std::int64_t> ids;
    for (instance* i : made)
        ids.push_back(i->id());
    std::vector<std::int64_t> seen;
    e.world.each_of("thing", [&](instance& i) {
        seen.push_back(i.id());
        // All the changes are made from the second instance's visit, so the first lies behind the
        // walk and the other four ahead.
        if (i.id() != ids[1]) return;
        e.world.change_kind(*made[0], "stranger");      // behind the walk: no effect on it
        e.world.change_kind(*made[2], "special_thing"); // ahead: joins it
        e.world.change_kind(*made[3], "stranger");      // ahead: leaves it
        e.world.destroy(*made[4]);
        e.world.create("thing", 0, 0); // made during the walk: waits
    });
    EXPECT_EQ(seen, (std::vector<std::int64_t>{ids[0], ids[1], ids[2], ids[5]}));
    EXPECT_EQ(e.world.first_of("stranger")->id(), ids[0]);
    e.tick();
    // Four remain: the second, the third now that it is a special_thing, the sixth, and the one
    // made during the walk.
    EXPECT_EQ(e.world.count_of("thing"), 4);
    EXPECT_EQ(e.world.first_of("thing")->id(), ids[1]);
}

// A typed reference resolves to its kind only, and once its instance is gone nothing that comes
// after answers to it: not a new instance of the same kind, of a derived kind or of another.
TEST_F(engine_fixture, typed_references_read_missing_once_gone_whatever_takes_the_place) {
    e.kinds.add<stranger>("stranger");
    auto& a = e.world.create<special_thing>(0, 0);
    auto& plain = e.world.create<thing>(0, 0);
    const ref<special_thing> r(a);
    const ref<thing> as_base = r;
    ref<special_thing> mistyped;
    // The id is written in by hand to get a reference whose type does not fit its instance; the
    // lookup must notice this by the kind.
    mistyped.id = plain.id();
    EXPECT_EQ(e.world.get(r), &a);
    EXPECT_EQ(e.world.get(as_base), &a);
    EXPECT_EQ(e.world.get(mistyped), nullptr);
    EXPECT_EQ(e.world.get(ref<thing>{}), nullptr);

    e.world.destroy(a);
    EXPECT_EQ(e.world.get(r), nullptr); // at once, before the sweep
    e.tick();
    for (const char* k : {"special_thing", "thing", "spawner", "stranger"})
        e.world.create(k, 0, 0);
    e.tick();
    EXPECT_EQ(e.world.get(r), nullptr);
    EXPECT_EQ(e.world.get(as_base), nullptr);

    // A change of kind keeps the id: the reference follows it only while the kind fits.
    const ref<thing> p(plain);
    e.world.change_kind(plain, "special_thing");
    EXPECT_NE(e.world.get(p), nullptr);
    // The instance is looked up again through p because plain named the object that the change
    // above replaced.
    e.world.change_kind(*e.world.get(p), "stranger");
    EXPECT_EQ(e.world.get(p), nullptr);
    // The untyped reference still finds it, which shows that the id lives on and that only the
    // kind made p read missing.
    EXPECT_NE(e.world.get(instance_ref(p)), nullptr);
}

TEST_F(engine_fixture, counts_follow_creation_destruction_change_of_kind_and_restart) {
    auto& a = e.world.create<thing>(0, 0);
    auto& b = e.world.create<thing>(0, 0);
    e.world.create<special_thing>(0, 0).persistent = true;
    auto counts = [&] {
        return std::pair{e.world.count_of("thing"), e.world.count_of("special_thing")};
    };
    EXPECT_EQ(counts(), std::pair(3, 1));
    e.world.destroy(a);
    EXPECT_EQ(counts(), std::pair(2, 1)) << "at once, before the sweep";
    // The instance may still be named here, as it is only marked until the sweep in a tick.
    e.world.destroy(a);
    EXPECT_EQ(counts(), std::pair(2, 1)) << "a second destruction changes nothing";
    e.world.change_kind(b, "special_thing");
    // The count of thing stays at 2 since it takes in derived kinds; only the count of
    // special_thing rises.
    EXPECT_EQ(counts(), std::pair(2, 2));
    e.world.request_restart();
    e.tick();
    EXPECT_EQ(counts(), std::pair(1, 1)) << "only the persistent one stays";
    EXPECT_EQ(e.world.count_of("nothing"), 0);
}

TEST_F(engine_fixture, restart_drops_the_room_without_destruction_and_keeps_persistent_ones) {
    room_layout layout;
    layout.instances.push_back({"thing", 10, 20, {{"tag", "placed"}}});
    // The world is handed a pointer and the restart below places the layout's instances again, so
    // layout has to outlive that tick.
    e.world.enter(&layout);
    auto& keeper = e.world.create<thing>(0, 0);
    keeper.persistent = true;
    keeper.tag = "keeper";
    auto& extra = e.world.create<thing>(0, 0);
    instance_ref extra_ref = extra.ref();
    // Clears what entering the room logged, so that the comparison below covers the restart tick
    // alone.
    log.clear();
    e.world.request_restart();
    // All three instances still step in this tick, the two about to be dropped included, because
    // the restart waits for its end.
    e.tick(); // carried out at the end of this tick
    EXPECT_EQ(e.world.get(extra_ref), nullptr);
    EXPECT_EQ(e.world.count<thing>(), 2); // the keeper and the placed one, made again
    EXPECT_EQ(log, (std::vector<std::string>{"step placed", "step keeper", "step thing",
                                             "room_start keeper"}))
        << "no destruction handlers on a restart";
    // In spite of its name this points at the keeper: it survived the restart and so comes before
    // the placed instance, which was made anew.
    auto* placed = e.world.first<thing>();
    EXPECT_EQ(placed->tag, "keeper");
}

TEST_F(engine_fixture, instances_created_during_the_steps_step_from_the_next_tick) {
    e.world.create<spawner>(0, 0).tag = "spawner";
    e.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"step spawner"}));
    log.clear();
    e.tick();
    // The child is made after the spawner, so it steps after it once its first full tick comes.
    EXPECT_EQ(log, (std::vector<std::string>{"step spawner", "step child"}));
}

TEST_F(engine_fixture, timers_fire_after_their_count_then_stop) {
    auto& t = e.world.create<thing>(0, 0);
    // A fraction rounds the wait up to a whole tick: 2.1 fires on the third and 0.5 on the first.
    // An excess the size of a rounding error does not cost a tick, so 2.0000000000000004 fires on
    // the second.
    struct {
        double count;
        int fires_on_tick;
    } cases[] = {
        {1, 1}, {2, 2}, {2.1, 3}, {0.5, 1}, {0.03 * 60, 2}, {0.1 * 60, 6}, {2.0000000000000004, 2}};
    for (auto c : cases) {
        log.clear();
        t.set_timer(3, c.count);
        int fired = -1;
        for (int tick = 1; tick <= 8; ++tick) {
            e.tick();
            // The log gathers lines over all eight ticks, so only the first sighting may set
            // fired.
            for (auto& l : log)
                if (l == "timer thing 3" && fired < 0) fired = tick;
        }
        EXPECT_EQ(fired, c.fires_on_tick) << "count " << c.count;
        EXPECT_EQ(t.countdown(3), -1);
    }
    t.set_timer(2, 0);
    EXPECT_EQ(t.countdown(2), -1) << "a count of 0 leaves the timer stopped";
}

// What a timer's handler does to the instance's other timers takes effect in timer order: a
// later timer it starts counts in the same tick, an earlier one from the next.
class timer_chain : public thing {
  public:
    static constexpr const char* kind_name_v = "timer_chain";
    int on = -1, other = -1; // when timer `on` fires: start `other` at 1, stop it (-2), or die (-3)
    // Above zero this is the count given to the other timer; the negative values select the
    // actions named above.
    double count = 1;
    void on_timer(int n) override {
        thing::on_timer(n);
        if (n != on) return;
        // Only -3 needs a branch of its own, since passing -2 on to set_timer leaves the other
        // timer stopped.
        if (count == -3)
            eng().world.destroy(*this);
        else
            set_timer(other, count);
    }
};

TEST_F(engine_fixture, timer_handlers_start_and_stop_timers_in_timer_order) {
    e.kinds.add<timer_chain>("timer_chain", "thing");
    // In the first row timer 0 starts timer 5, whose turn is still to come, so both fire in one
    // tick. In the second, timer 5 starts timer 0, whose turn has passed, so that one waits for
    // the next.
    struct {
        int first, on, other;
        double count;
        std::vector<std::string> tick1, tick2;
    } cases[] = {
        {0, 0, 5, 1, {"timer thing 0", "timer thing 5"}, {}},
        {5, 5, 0, 1, {"timer thing 5"}, {"timer thing 0"}},
        {0, 0, 5, -2, {"timer thing 0"}, {}},
        {0, 0, 5, -3, {"timer thing 0", "destroy thing"}, {}},
    };
    for (auto& c : cases) {
        auto& t = e.world.create<timer_chain>(0, 0);
        instance_ref r = t.ref();
        t.on = c.on;
        t.other = c.other;
        t.count = c.count;
        t.set_timer(c.first, 1);
        // In the rows that stop or destroy, the other timer would fire in this very tick, so its
        // missing line proves that the handler took effect at once.
        if (c.count < 0) t.set_timer(c.other, 1); // running alongside, due in the same tick
        log.clear();
        e.tick();
        std::erase(log, "step thing");
        EXPECT_EQ(log, c.tick1) << "timer " << c.on << " to " << c.other << " count " << c.count;
        log.clear();
        e.tick();
        std::erase(log, "step thing");
        EXPECT_EQ(log, c.tick2) << "timer " << c.on << " to " << c.other << " count " << c.count;
        // Clears the room for the next row. The row that destroys itself has nothing left here,
        // hence the lookup by reference.
        if (instance* left = e.world.get(r)) e.world.destroy(*left);
        e.tick();
    }
}

TEST_F(engine_fixture, tick_runs_timers_then_pointer_then_steps) {
    auto& t = e.world.create<thing>(0, 0);
    t.set_timer(0, 1);
    e.queue_input({input_event::type::pointer_down, 0, 10, 10, key::count});
    e.tick();
    // The press reaches the instance although it stands at 0,0 without a sprite and the pointer is
    // at 10,10.
    EXPECT_EQ(log, (std::vector<std::string>{"timer thing 0", "press thing", "step thing"}));
}

TEST_F(engine_fixture, pointer_positions_pass_through_the_camera) {
    e.cam.x = 160;
    e.cam.y = 160;
    e.queue_input({input_event::type::pointer_down, 2, 10, 128, key::count});
    e.tick();
    EXPECT_TRUE(e.input.pointer[2].went_down);
    EXPECT_TRUE(e.input.pointer[2].held);
    // The camera's corner is added to the screen position: 10 + 160 is 170 and 128 + 160 is 288.
    EXPECT_EQ(e.input.pointer[2].x, 170);
    EXPECT_EQ(e.input.pointer[2].y, 288);
    e.tick();
    // went_down lasts for the tick of the press only, while held stays on as no release was
    // queued.
    EXPECT_FALSE(e.input.pointer[2].went_down);
    EXPECT_TRUE(e.input.pointer[2].held);
}

TEST_F(engine_fixture, value_animation_eases_out_and_replaces_the_running_one) {
    auto& t = e.world.create<thing>(0, 0);
    int ended = 0;
    e.animations.start(t, t.y, 0, 100, 120, [&] { ++ended; });
    for (int i = 0; i < 12; ++i)
        e.tick();
    // The distance left halves with every tenth of the duration: after 12 of 120 ticks half of it
    // remains, and after 60 ticks a thirty-second, which gives 96.875.
    EXPECT_NEAR(t.y, 50, 1e-9);
    for (int i = 12; i < 60; ++i)
        e.tick();
    EXPECT_NEAR(t.y, 100 * (1 - std::pow(2.0, -5)), 1e-9);
    e.animations.start(t, t.y, 200, 300, 10);
    EXPECT_EQ(t.y, 200) << "the new slide starts from its own start value";
    for (int i = 0; i < 200; ++i)
        e.tick();
    // The comparison is exact, so the end value itself must be stored when the time is up; the
    // curve alone would stop a little short. The 200 ticks also outlast the replaced slide, whose
    // callback must not run.
    EXPECT_EQ(t.y, 300);
    EXPECT_EQ(ended, 0) << "the replaced slide never ends";
}

TEST_F(engine_fixture, motion_with_gravity_and_parking) {
    auto& t = e.world.create<thing>(100, 100);
    t.set_direction(90); // up
    t.set_speed(6);
    t.gravity = 0.3;
    e.tick();
    EXPECT_NEAR(t.x, 100, 1e-9);
    // Gravity changes the speed before the move: 6 up less 0.3 gives 5.7 in the first tick, and y
    // grows downwards.
    EXPECT_NEAR(t.y, 100 - 5.7, 1e-9);
    double dir = t.direction;
    t.set_speed(0);
    t.gravity = 0;
    e.tick();
    EXPECT_NEAR(t.y, 94.3, 1e-9);
    EXPECT_EQ(t.direction, dir) << "a parked instance keeps its direction";
}

TEST_F(engine_fixture, motion_follows_every_change_of_direction_and_of_gravity) {
    auto& t = e.world.create<thing>(100, 100);
    t.set_speed(2);
    // The turns follow one another on the same instance and each differs from the last, so a
    // direction kept from an earlier tick would show.
    struct {
        double direction, dx, dy;
    } turns[] = {{90, 0, -2}, {180, -2, 0}, {90, 0, -2}, {0, 2, 0}, {270, 0, 2}};
    for (auto c : turns) {
        double x = t.x, y = t.y;
        t.set_direction(c.direction);
        e.tick();
        EXPECT_NEAR(t.x - x, c.dx, 1e-9) << "direction " << c.direction;
        EXPECT_NEAR(t.y - y, c.dy, 1e-9) << "direction " << c.direction;
    }
    t.set_direction(0);
    t.set_speed(3);
    t.gravity = 1;
    // The motion builds up from row to row: 3,0 is pulled down to 3,1, then left to 2,1, down to
    // 2,2 and up to 2,1.
    struct {
        double pull, h, v; // the motion after the tick, as components
    } pulls[] = {{270, 3, 1}, {180, 2, 1}, {270, 2, 2}, {90, 2, 1}};
    for (auto c : pulls) {
        double x = t.x, y = t.y;
        t.gravity_direction = c.pull;
        e.tick();
        EXPECT_NEAR(t.x - x, c.h, 1e-9) << "pull " << c.pull;
        EXPECT_NEAR(t.y - y, c.v, 1e-9) << "pull " << c.pull;
    }
}

TEST_F(engine_fixture, outside_view_and_animation_end) {
    auto& t = e.world.create<thing>(160, 240);
    t.set_sprite(e.sprites.find("box16"));
    t.frame_speed = 0.5;
    e.tick();
    EXPECT_TRUE(log.empty() || log == std::vector<std::string>{"step thing"});
    t.x = -9; // box from -17 to -1: wholly left of the view
    log.clear();
    e.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"step thing", "outside thing"}));
    t.x = -8; // touches the edge: still in view
    log.clear();
    // With the two ticks above these make eight, which at half a frame each run through the four
    // frames exactly once.
    for (int i = 0; i < 6; ++i)
        e.tick(); // 4 frames at 0.5: the end passes once in 8 ticks
    int ends = 0;
    for (auto& l : log)
        ends += l == "animation_end thing";
    EXPECT_EQ(ends, 1);
    for (auto& l : log)
        EXPECT_NE(l, "outside thing");
}

// The first kind of an overlap pair is told of every second-kind instance its box meets, with
// the boxes as the handlers before it left them.
class hunter : public thing {
  public:
    static constexpr const char* kind_name_v = "hunter";
    double move_prey_by = 0, move_self_by = 0;
    void on_overlap(instance& other) override {
        // The cast holds because the tests pair hunter only with thing and the kinds derived from
        // it.
        note(tag + " meets " + static_cast<thing&>(other).tag);
        other.x += move_prey_by;
        x += move_self_by;
    }
};

TEST_F(engine_fixture, overlaps_see_the_boxes_handlers_leave) {
    e.kinds.add<hunter>("hunter", "thing");
    e.add_overlap("hunter", "thing");
    auto make = [&](auto& inst, double x, const char* tag) -> auto& {
        inst.set_sprite(e.sprites.find("box16"));
        inst.x = x;
        inst.tag = tag;
        return inst;
    };
    make(e.world.create<thing>(0, 0), 100, "prey1");
    make(e.world.create<thing>(0, 0), 200, "prey2");
    auto& h1 = make(e.world.create<hunter>(0, 0), 100, "h1");
    make(e.world.create<hunter>(0, 0), 100, "h2");
    h1.move_prey_by = 1000; // h1 carries prey1 away before h2 looks
    h1.move_self_by = 100;  // and lands on prey2, met in the same pass
    e.tick();
    // The moves carry instances out of the view, so the step and view lines are dropped and only
    // the meetings are compared.
    std::erase_if(log, [](const std::string& l) { return l.find(" meets ") == l.npos; });
    // After meeting prey1, h1 stands at 200 and meets prey2 there, then moves on to 300. By the
    // time h2 looks from 100, both prey and h1 are out of its reach.
    EXPECT_EQ(log, (std::vector<std::string>{"h1 meets prey1", "h1 meets prey2"}));
}

// A kind with a collision box of its own, or one it inherits, is asked for it by the overlap and
// view passes; the others' boxes come from their sprites.
class boxed_aside : public thing {
  public:
    static constexpr const char* kind_name_v = "boxed_aside";
    // A box of the sprite's size, but 500 to the right of where the sprite would put it, so the
    // two sources give opposite answers in the test below.
    box collision_box() const override { return {x + 500, y - 8, x + 516, y + 8}; }
};
class boxed_aside_too : public boxed_aside {
  public:
    static constexpr const char* kind_name_v = "boxed_aside_too";
};

TEST_F(engine_fixture, the_passes_ask_a_kind_with_its_own_box_for_it_inherited_or_not) {
    e.kinds.add<hunter>("hunter", "thing");
    e.kinds.add<boxed_aside>("boxed_aside", "thing");
    e.kinds.add<boxed_aside_too>("boxed_aside_too", "boxed_aside");
    EXPECT_FALSE(e.kinds.find("thing")->own_box);
    EXPECT_FALSE(e.kinds.find("hunter")->own_box);
    EXPECT_TRUE(e.kinds.find("boxed_aside")->own_box);
    // The override sits in the parent kind, so looking at the kind's own class alone would miss
    // it.
    EXPECT_TRUE(e.kinds.find("boxed_aside_too")->own_box);
    e.add_overlap("hunter", "thing");
    auto make = [&](auto& inst, double x, const char* tag) -> auto& {
        inst.set_sprite(e.sprites.find("box16"));
        // This height is well inside the view for all three, so only x decides what is met and
        // what is outside.
        inst.x = x;
        inst.y = 240;
        inst.tag = tag;
        return inst;
    };
    make(e.world.create<hunter>(0, 0), 100, "hunter");
    make(e.world.create<boxed_aside_too>(0, 0), 100, "on the hunter, its box aside");
    make(e.world.create<boxed_aside>(0, 0), -400, "out of view, its box on the hunter");
    e.tick();
    std::erase_if(log, [](const std::string& l) { return l.starts_with("step"); });
    // The instance drawn at 100 has its box from 600 to 616, off the hunter and out of view. The
    // one at -400 has its box from 100 to 116, which meets the hunter's 92 to 108 and lies in
    // view.
    EXPECT_EQ(log, (std::vector<std::string>{"hunter meets out of view, its box on the hunter",
                                             "outside on the hunter, its box aside"}));
}

// The view test is left out only for kinds with no handler for it anywhere in their line.
TEST_F(engine_fixture, a_view_handler_inherited_from_a_base_kind_is_still_called) {
    e.kinds.add<stranger>("stranger");
    // This kind has no view handler of its own or from a base, which is what lets the pass leave
    // it out.
    EXPECT_FALSE(e.kinds.find("stranger")->watches_view);
    auto& s = e.world.create<special_thing>(-100, 240);
    s.set_sprite(e.sprites.find("box16"));
    e.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"step special", "outside special"}));
}

TEST(numbers, tolerant_comparisons_and_text) {
    double v = 0;
    // Ten additions of 0.1 end just below 1, so plain comparisons would call the sum less than 1.
    for (int i = 0; i < 10; ++i)
        v += 0.1;
    EXPECT_TRUE(num::eq(v, 1));
    EXPECT_TRUE(num::ge(v, 1));
    EXPECT_FALSE(num::lt(v, 1));
    // Whole values print without decimals and others with two, which is why 7.5 becomes 7.50; a
    // negative zero loses its sign.
    struct {
        double in;
        const char* out;
    } cases[] = {{15080, "15080"}, {12.345, "12.35"}, {7.5, "7.50"}, {0, "0"},
                 {-3, "-3"},       {83.466, "83.47"}, {-0.0, "0"}};
    for (auto c : cases)
        EXPECT_EQ(num::to_text(c.in), c.out) << c.in;
    EXPECT_EQ(num::to_exact_text(0.1), "0.1");
    // The exact text must read back as the very same double, unlike the two decimals above.
    EXPECT_EQ(std::stod(num::to_exact_text(83.466666666)), 83.466666666);
}

TEST(random, seeded_and_in_range) {
    random_source a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        double x = a.range(1, 2.5);
        EXPECT_EQ(x, b.range(1, 2.5));
        EXPECT_GE(x, 1);
        EXPECT_LT(x, 2.5);
        auto k = a.integer(0, 255);
        // The second source draws too, although the value is not used, so that both stay in step
        // for the comparison in the next round.
        b.integer(0, 255);
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 255);
    }
    int hits[5] = {};
    for (int i = 0; i < 5000; ++i)
        hits[a.choose(5)]++;
    for (int h : hits)
        EXPECT_GT(h, 850);
}

} // namespace

// These stand outside the unnamed namespace because the specialisations of enum_names below must
// be in a namespace that encloses the template.
enum class lamp { off, on };
enum class lamp_request { none, flip };
template <> struct enum_names<lamp> {
    static constexpr std::array<std::pair<lamp, std::string_view>, 2> table{
        {{lamp::off, "off"}, {lamp::on, "on"}}};
};
template <> struct enum_names<lamp_request> {
    // The value none has no row here, which is why the test below expects the text "none" to be
    // refused.
    static constexpr std::array<std::pair<lamp_request, std::string_view>, 1> table{
        {{lamp_request::flip, "flip"}}};
};

namespace {

// A posted request stands in the state's place until its owner answers it, and only then does
// the state answer is(); a text sets either as a script does, and a text nothing has is refused.
TEST(state_request, a_waiting_request_stands_in_the_state_s_place) {
    state_request<lamp, lamp_request> s(lamp::off);
    EXPECT_EQ(s.text(), "off");
    s.post(lamp_request::flip);
    EXPECT_EQ(s.text(), "flip");
    // The state underneath is still off, but is() does not answer for it while a request waits.
    EXPECT_FALSE(s.is(lamp::off));
    EXPECT_TRUE(s.pending(lamp_request::flip));
    // Entering a state also answers the request, so one call both sets the lamp on and ends the
    // wait.
    s.enter(lamp::on);
    EXPECT_EQ(s.text(), "on");
    EXPECT_TRUE(s.is(lamp::on));
    EXPECT_FALSE(s.pending(lamp_request::flip));

    EXPECT_TRUE(s.set_text("flip"));
    EXPECT_TRUE(s.pending(lamp_request::flip));
    EXPECT_TRUE(s.set_text("off")); // a state's text drops the waiting request
    EXPECT_TRUE(s.is(lamp::off));
    for (const char* t : {"dim", "", "none"})
        EXPECT_FALSE(s.set_text(t)) << t;
    // The refused texts must leave the state as it was.
    EXPECT_EQ(s.text(), "off");
}

} // namespace
} // namespace rf
