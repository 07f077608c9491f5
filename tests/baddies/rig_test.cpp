// The baddie rig: placement under both facings, the random kind's second rig, and the debris.
#include "baddies/baddie_fixture.hpp"
#include "baddies/baddie_random.hpp"
#include "baddies/bot_parts.hpp"

#include <string>
#include <vector>

namespace rf {
namespace {

using testing::baddie_game;

// Placement with the art as drawn: standard body 18 x 16, rhino body 20 x 18, heads 12 high.
TEST(baddie_rig, parts_follow_the_facing_and_the_kind_s_own_body) {
    struct placement_case {
        const char* kind;
        double facing;
        double hand_right_x, hand_left_x, jetpack_x, head_y_center, head_y_bottom;
    };
    // The baddie stands at 320, 450. Half the standard body's width puts the hands at 320 - 9 =
    // 311 and 329, and facing -1 swaps them; the rhino body gives 310 and 330. The rhino body is
    // also 2 units higher, which lifts the head by one: its bottom is at 450 - 9 - 2 = 439 against
    // 450 - 8 - 2 = 440 for the zombie.
    const placement_case cases[] = {
        {"baddie_zombie", 1, 311, 329, 326, 434, 440},
        {"baddie_zombie", -1, 329, 311, 314, 434, 440},
        {"baddie_rhino", 1, 310, 330, 327, 433, 439}, // measured on the bulkier body
        {"baddie_rhino", -1, 330, 310, 313, 433, 439},
        {"baddie_random", -1, 329, 311, 314, 434, 439}, // its neck is a pixel longer
    };
    for (const placement_case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " facing " + std::to_string(c.facing));
        baddie_game t;
        auto& b = t.spawn(c.kind, 320, 450);
        b.bot_scale_x = c.facing;
        // The facing was written after creation, so the offset that depends on it is brought in
        // line before the tick places the parts.
        b.bot_offset_x = b.bot_offset_x_num * b.bot_scale_x;
        t.tick();
        EXPECT_EQ(b.bot_part_hand_right_x, c.hand_right_x);
        EXPECT_EQ(b.bot_part_hand_left_x, c.hand_left_x);
        EXPECT_EQ(b.bot_part_acc_jetpack_x, c.jetpack_x);
        EXPECT_EQ(b.bot_part_head_y_center, c.head_y_center);
        EXPECT_EQ(b.bot_part_head_y_bottom, c.head_y_bottom);
        EXPECT_EQ(b.bot_offset_x, 3 * c.facing); // the face shifts away from the jetpack
    }
}

// A script may swap a part after creation, turn the baddie, move it or write a placement: the
// rig is placed on what stands at the next tick.
TEST(baddie_rig, a_body_swapped_after_creation_is_measured_at_once) {
    baddie_game t;
    auto& b = t.spawn("baddie_zombie", 320, 450);
    // Fixes the facing that the expected 311 belongs to; with -1 the right hand would stand at
    // 329.
    b.bot_scale_x = 1;
    t.tick();
    EXPECT_EQ(b.bot_part_hand_right_x, 311);
    b.bot_part_body.sprite = "rhino_body";
    b.bot_part_head.sprite = "rhino_head";
    // Half the width grows from 9 to 10, which moves the right hand from 311 to 310, and the
    // taller body lifts the head's centre from 434 to 433.
    t.tick();
    EXPECT_EQ(b.bot_part_body_width, 20);
    EXPECT_EQ(b.bot_part_hand_right_x, 310);
    EXPECT_EQ(b.bot_part_head_y_center, 433);
    // Turning mirrors the parts about x = 320: the hand goes from 310 to 330 and the jetpack from
    // 327 to 313.
    b.bot_scale_x = -1;
    t.tick();
    EXPECT_EQ(b.bot_part_hand_right_x, 330);
    EXPECT_EQ(b.bot_part_acc_jetpack_x, 313);
    b.x = 300;
    t.tick();
    EXPECT_EQ(b.bot_part_hand_right_x, 310);
    EXPECT_EQ(b.bot_part_hand_left_x, 290);
    // A written placement lasts only until the next tick, which works it out again from the body:
    // 300 - 10 = 290.
    b.bot_part_hand_left_x = 0;
    t.tick();
    EXPECT_EQ(b.bot_part_hand_left_x, 290);
}

// Records what a kind draws, in room units.
struct drawn {
    std::string sprite;
    double x, y, xscale;
    color tint;
};
// Only draw_sprite records; the other draw calls are swallowed, so a part drawn through one of
// them would be missing from the list. The camera has to be set before the first sprite is drawn,
// because draw_sprite reads through the pointer.
class recording_renderer : public renderer {
  public:
    void begin_frame(color) override {}
    void draw_sprite_quad(const sprite&, int, const point[4], color, double) override {}
    void fill_rect(double, double, double, double, color, double) override {}
    void draw_line(double, double, double, double, color, double) override {}
    std::vector<drawn> calls;
    const camera* cam = nullptr;
    void draw_sprite(const sprite& s, int, double x, double y, double xscale, double, double,
                     color tint, double) override {
        // Positions arrive relative to the camera's corner, and adding it back gives room units:
        // with the camera at 160, a part at room x 314 arrives as 154.
        calls.push_back({s.name, x + cam->x, y + cam->y, xscale, tint});
    }
};

// Draws one instance alone, outside the game's own frame, and returns its sprites in drawing
// order, so a later entry lies over an earlier one.
std::vector<drawn> draw_of(game& g, instance& i) {
    recording_renderer r;
    r.cam = &g.cam;
    canvas c(r, g.cam, g.sprites);
    i.on_draw(c);
    return r.calls;
}

TEST(baddie_rig, the_random_kind_draws_an_unmirrored_random_rig_over_its_mirrored_green_one) {
    baddie_game t;
    auto& b = t.spawn<baddie_random>("baddie_random", 320, 450);
    b.bot_scale_x = -1;
    b.bot_offset_x = -3;
    t.tick();
    std::vector<drawn> calls = draw_of(*t.g, b);
    // The first 12 calls are the mirrored rig and the last 10 the random one. The count is
    // asserted because the checks below index straight into the list.
    ASSERT_EQ(calls.size(), 22u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(calls[i].xscale, -1) << calls[i].sprite;
    EXPECT_EQ(calls[1].sprite, "baddie_jetpack");
    EXPECT_EQ(calls[1].x, 314); // the first rig's jetpack on the -x side
    EXPECT_EQ(calls[8].sprite, "baddie_eyes_2");
    // The offset of -3 puts the face at 320 + 3, on the side away from the jetpack.
    EXPECT_EQ(calls[8].x, 323);
    EXPECT_EQ(calls[3].tint, (color{82, 226, 125}));  // green feet
    EXPECT_EQ(calls[4].tint, (color{192, 192, 192})); // grey hands
    EXPECT_EQ(calls[7].tint, black);                  // headphones

    // The colour differs from baddie to baddie, so it is read from this one instead of being
    // written out.
    const color random = b.bot_random_color;
    // The body's centre, less half its height of 16, less the neck of 3, gives 439.
    const double head_line = 450 - 8 - 3;
    const drawn second[] = {
        {"baddie_jetpack_flame", 334, 458, 1, white},
        {"baddie_jetpack", 331, 447, 1, b.bot_part_acc_jetpack.color},
        {"baddie_neck", 320, head_line, 1, random},
        {"baddie_feet", 320, 458, 1, random},
        {"baddie_head", 320, head_line, 1, random},
        {"baddie_body", 320, 450, 1, random},
        {"baddie_headphones", 320, head_line - 8, 1, black},
        {"baddie_eyes_2", 323, head_line - 8, 1, white},
        {"baddie_mouth", 323, head_line - 2, 1, white},
        {"baddie_panel", 323, 450, 1, random},
    };
    for (std::size_t i = 0; i < 10; ++i) {
        // Skips the first rig's 12 calls, so second[0] is compared with calls[12].
        const drawn& got = calls[12 + i];
        SCOPED_TRACE(second[i].sprite);
        EXPECT_EQ(got.sprite, second[i].sprite);
        EXPECT_EQ(got.x, second[i].x);
        EXPECT_EQ(got.y, second[i].y);
        // The second rig ignores the facing of -1: its jetpack stays on the +x side at 331 while
        // the first rig's is at 314.
        EXPECT_EQ(got.xscale, 1);
        EXPECT_EQ(got.tint, second[i].tint);
    }
}

TEST(baddie_debris, seven_parts_fly_off_with_the_slot_sprites_and_tints) {
    baddie_game t;
    auto& b = t.spawn<baddie_random>("baddie_random", 320, 450);
    // Read before the destroy, so that nothing has to look at the baddie afterwards. The green is
    // the first rig's tint; the random colour does not appear in the debris.
    color jetpack = b.bot_part_acc_jetpack.color, green{82, 226, 125};
    // The parts are made by the destroy itself. No tick follows, so they are still at the baddie's
    // x of 320 when checked.
    t.g->world.destroy(b);
    auto parts = t.all<bot_parts>();
    ASSERT_EQ(parts.size(), 7u);
    const std::pair<const char*, color> expected[] = {
        {"baddie_jetpack", jetpack}, {"baddie_headphones", black}, {"baddie_body", green},
        {"baddie_head", green},      {"baddie_eyes_2", white},     {"baddie_mouth", white},
        {"baddie_panel", green}};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(parts[i]->get_sprite()->name, expected[i].first);
        EXPECT_EQ(parts[i]->tint, expected[i].second) << expected[i].first;
        EXPECT_EQ(parts[i]->x, 320);
        EXPECT_EQ(parts[i]->speed, 6);
        // The direction is drawn at random, so only its range can be checked.
        EXPECT_GE(parts[i]->direction, 0);
        EXPECT_LT(parts[i]->direction, 359);
    }
}

// Two games from the same seed: one paused mid-flight must fly on exactly as the other.
TEST(baddie_debris, a_pause_holds_a_part_mid_flight_and_it_flies_on_unchanged) {
    // Flies the debris for 5 ticks, holds it for pause_ticks, then flies it for 5 more and returns
    // where each part ended up. With 0 the pause is never set, which gives the flight to compare
    // with.
    auto flight = [](int pause_ticks) {
        baddie_game t;
        t.g->world.destroy(t.spawn("baddie_zombie", 320, 450));
        t.tick(5);
        // These pointers are used to the end of the flight, so the parts must live through all its
        // ticks; they start well inside the view.
        auto parts = t.all<bot_parts>();
        std::vector<double> held;
        for (bot_parts* p : parts)
            held.insert(held.end(), {p->x, p->y});
        t.director().pause = pause_ticks > 0 ? 1 : 0;
        t.tick(pause_ticks);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // Each part put two numbers into held, so part i has its x at 2 * i and its y right
            // after.
            EXPECT_EQ(parts[i]->x, held[2 * i]);
            EXPECT_EQ(parts[i]->y, held[2 * i + 1]);
        }
        t.director().pause = 0;
        t.tick(5);
        std::vector<double> out;
        for (bot_parts* p : parts)
            out.insert(out.end(), {p->x, p->y, p->speed, p->direction});
        return out;
    };
    std::vector<double> straight = flight(0), paused = flight(40);
    // Seven parts with four numbers each make 28; without this check, flights that made no parts
    // would pass with nothing compared.
    ASSERT_EQ(straight.size(), 28u);
    for (std::size_t i = 0; i < straight.size(); ++i)
        EXPECT_DOUBLE_EQ(paused[i], straight[i]);
}

} // namespace
} // namespace rf
