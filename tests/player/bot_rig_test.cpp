// The rig's placement and drawing order, the talking mouth, and the throw cycle's timing.
#include "bot_fixture.hpp"

#include "player/aim_assist.hpp"
#include "player/bot_mr_mayor.hpp"
#include "player/bot_ms_may.hpp"
#include "player/bot_template_1.hpp"

#include <map>
#include <vector>

namespace rf::testing {
namespace {

// Plays the bot through real game ticks and checks its rig, its looks, its throws and its change
// of character. become swaps the character in the running world, and run_throw starts a throw and
// steps the game one tick at a time until the bot can throw again. The throw tests set the
// weapon's last frame and, in most cases, its ticks per frame first, then compare the recorded
// ticks with worked-out ones. A bot reference taken before become must not be used after it, as
// the bot is rebuilt.
struct bot_rig : bot_fixture {
    bot_template_1& rig_bot() { return *g->world.first<bot_template_1>(); }

    // Becomes the named character, as the shop's browsing does.
    bot_template_1& become(const char* kind) {
        // The change resets fields of the bot, so the tutorial is cleared after it, and the bot is
        // looked up anew for the caller.
        g->world.change_kind(bot(), kind);
        bot().tutorial = 0;
        return rig_bot();
    }

    // Starts a throw and records, tick by tick, the frame shown and when the bag and the end came.
    struct throw_record {
        // A frame is added when it differs from the last one, so the list shows the order of
        // frames and not how long each stayed. Ticks count from 1, and -1 means the event did not
        // come within 100 ticks.
        std::vector<double> frames;
        int release_tick = -1, end_tick = -1;
    };
    // Calls at_tick before tick t runs, so a change made there already counts in that tick. The
    // release is the first tick with any bag in the world, so no bag may be left from an earlier
    // throw.
    template <class F> throw_record run_throw(F&& at_tick) {
        throw_record r;
        bot_template_1& b = rig_bot();
        b.start_throw();
        r.frames.push_back(b.bot_part_weapon_index);
        for (int t = 1; t <= 100 && r.end_tick < 0; ++t) {
            at_tick(t, b);
            tick();
            if (r.release_tick < 0 && bags() > 0) r.release_tick = t;
            if (b.can_throw == 1) r.end_tick = t;
            if (r.frames.back() != b.bot_part_weapon_index)
                r.frames.push_back(b.bot_part_weapon_index);
        }
        return r;
    }
    throw_record run_throw() {
        return run_throw([](int, bot_template_1&) {});
    }
};

TEST_F(bot_rig, parts_stand_where_the_body_puts_them) {
    sprite body; // a body picture 20 high, as the placement rules are stated for
    body.name = "test_body_16x20";
    body.width = 16;
    body.height = 20;
    body.origin_x = 8;
    body.origin_y = 10;
    body.frames = sprite_frames(std::vector<std::uint32_t>(16 * 20, 0xffffffffu), 1);
    // The bot names its body picture by string, so the sprite has to be in the library before the
    // bot uses it.
    g->sprites.add(body);

    bot_template_1& b = rig_bot();
    b.bot_part_body = body.name;
    b.bot_part_body_height = 20;
    b.bot_part_body_width = 16;
    b.y = 250;
    // The tick lets the bot work with the new body and height before its placement is read.
    tick();
    EXPECT_EQ(b.bot_part_head_y, 238);

    // The map finds a piece by name but loses the order and hides duplicates; the list beside it
    // keeps both visible.
    std::map<std::string, rig_piece> at;
    std::vector<std::string> order;
    for (const rig_piece& p : b.rig()) {
        at[p.part] = p;
        order.push_back(p.part);
    }
    // With the body's middle at 320, 250 and half sizes of 8 and 10, the hands stand at 320 - 8
    // and 320 + 8, the neck one pixel above the body's top (240) and the feet one below its bottom
    // (260).
    struct place_case {
        const char* part;
        double x, y;
    } cases[] = {{"neck", 320, 239},       {"feet", 320, 261},           {"head", 320, 238},
                 {"body", 320, 250},       {"acc_headphones", 320, 230}, {"eyes", 320, 230},
                 {"mouth", 320, 236},      {"panel", 320, 250},          {"left_hand", 312, 244},
                 {"right_hand", 328, 244}, {"weapon", 328, 244}};
    for (const auto& c : cases) {
        // Stops here for a missing part, since at[] would otherwise insert an empty piece and
        // compare that.
        ASSERT_TRUE(at.count(c.part)) << c.part;
        EXPECT_EQ(at[c.part].x, c.x) << c.part;
        EXPECT_EQ(at[c.part].y, c.y) << c.part;
    }
    EXPECT_EQ(at["left_hand"].mirror, -1);
    EXPECT_EQ(order,
              (std::vector<std::string>{"neck", "feet", "head", "body", "acc_headphones", "eyes",
                                        "mouth", "panel", "left_hand", "right_hand", "weapon"}));
}

TEST_F(bot_rig, characters_dress_the_rig_and_add_their_extras_between_the_hands) {
    struct look_case {
        const char* kind;
        color body, neck, panel;
        const char* panel_pic;
        std::vector<std::string> extras;
    } cases[] = {
        {"bot_mr_mayor", {223, 57, 82}, {223, 57, 82}, {223, 57, 82}, "bot_panel", {}},
        {"bot_bacon", white, white, white, "bot_panel", {}},
        {"bot_zombie",
         {131, 170, 171},
         {131, 170, 171},
         white,
         "bot_panel_zombie",
         {"mouth_blood"}},
        {"bot_tmnt_red",
         {0, 145, 77},
         {0, 145, 77},
         {0, 145, 77},
         "bot_panel_tmnt",
         {"shell", "belt"}},
        {"bot_ms_may", {255, 255, 0}, {255, 34, 167}, {255, 34, 167}, "bot_panel_ms_may", {"bow"}},
        {"bot_pepper_pulse", {254, 128, 24}, {254, 128, 24}, {254, 128, 24}, "bot_panel", {}},
    };
    // The same bot goes through all the characters in turn, so a colour left over from the one
    // before shows up: bot_bacon must be white straight after the red bot_mr_mayor.
    for (const auto& c : cases) {
        bot_template_1& b = become(c.kind);
        EXPECT_EQ(b.bot_part_body_color, c.body) << c.kind;
        EXPECT_EQ(b.bot_part_feet_color, c.body) << c.kind;
        EXPECT_EQ(b.bot_part_right_hand_color, c.body) << c.kind;
        EXPECT_EQ(b.bot_part_neck_color, c.neck) << c.kind;
        EXPECT_EQ(b.bot_part_panel_color, c.panel) << c.kind;
        EXPECT_EQ(b.bot_part_panel, c.panel_pic) << c.kind;
        EXPECT_EQ(b.bot_part_eyes_color, white) << c.kind;
        std::vector<rig_piece> rig = b.rig();
        std::vector<std::string> extras;
        // Nine pieces, neck to left_hand, come first, and right_hand and weapon last, so the
        // extras start at index 9. A rig of 11 gives none; the zombie's 12 give index 9 alone.
        for (std::size_t i = 9; i + 2 < rig.size(); ++i)
            extras.push_back(rig[i].part);
        EXPECT_EQ(extras, c.extras) << c.kind;
        EXPECT_EQ(rig[rig.size() - 2].part, "right_hand") << c.kind;
    }
    EXPECT_EQ(become("bot_bacon").bot_part_eyes, "bot_eyes_bacon");
    EXPECT_EQ(become("bot_tmnt_red").bot_part_acc_headphones, "bot_headphones_tmnt");
}

TEST_F(bot_rig, throw_of_four_frames_at_two_ticks_releases_at_7_and_ends_at_15) {
    bot_template_1& b = become("bot_ms_may");
    // This is the index of the last frame, not a count: 3 means the four frames 0 to 3.
    b.bot_part_weapon_image_number = 3;
    b.bot_part_weapon_image_speed = 2;
    throw_record r = run_throw();
    // The delay first runs out at tick 1 and then every 2 ticks. The bag leaves after three more
    // delays, 1 + 3 * 2 = 7, and the throw ends after seven, 1 + 7 * 2 = 15.
    EXPECT_EQ(r.release_tick, 7);
    EXPECT_EQ(r.end_tick, 15);
    EXPECT_EQ(r.frames, (std::vector<double>{0, 1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(bags(), 1);
    weapon_bag& bag = *g->world.first<weapon_bag>();
    EXPECT_EQ(bag.x, 320);
}

TEST_F(bot_rig, throw_of_one_frame_releases_at_once_and_ends_at_the_next_expiry) {
    bot_template_1& b = become("bot_ms_may");
    b.bot_part_weapon_image_number = 0;
    b.bot_part_weapon_image_speed = 2;
    throw_record r = run_throw();
    // With a last frame of 0 the first expiry, at tick 1, releases the bag, and the next, at 1 +
    // 2, ends the throw.
    EXPECT_EQ(r.release_tick, 1);
    EXPECT_EQ(r.end_tick, 3);
}

TEST_F(bot_rig, bag_leaves_from_where_the_bot_is_at_the_release) {
    bot_template_1& b = become("bot_ms_may");
    b.bot_part_weapon_image_number = 3;
    b.bot_part_weapon_image_speed = 2;
    run_throw([](int t, bot_template_1& bot) {
        // Moves the bot after the throw began but before the release at tick 7, so a position
        // remembered from the start would give the wrong x.
        if (t == 4) bot.x = 250;
    });
    weapon_bag& bag = *g->world.first<weapon_bag>();
    EXPECT_EQ(bag.x, 250);
    // The bag is read at the end of the throw, eight ticks after it left, so its starting height
    // is compared and not its present one.
    EXPECT_EQ(bag.ystart, 272 - 30);
}

TEST_F(bot_rig, reload_mid_throw_shortens_mr_mayor_but_not_ms_may) {
    struct reload_case {
        const char* kind;
        double reload_from_tick_2;
        int end_tick;
    } cases[] = {
        // 2.1 ticks a frame wait 3 ticks; level 5 makes it exactly 2.
        {"bot_mr_mayor", 0, 1 + 7 * 3},
        {"bot_mr_mayor", 5, 1 + 3 + 6 * 2},
        // 1.5 ticks a frame wait 2 ticks, whatever the reload level.
        {"bot_ms_may", 0, 1 + 7 * 2},
        {"bot_ms_may", 5, 1 + 7 * 2},
    };
    for (const auto& c : cases) {
        // A new game for each case, so the bag of the last throw is not taken for this one's
        // release.
        start({});
        bot_template_1& b = become(c.kind);
        b.bot_part_weapon_image_number = 3;
        throw_record r = run_throw([&](int t, bot_template_1& bot) {
            // By tick 2 the wait begun at tick 1 is already running, so the new level counts from
            // the next one: 1 + 3 + 6 * 2 = 16 for bot_mr_mayor, against 22 without it.
            if (t == 2) bot.reload = c.reload_from_tick_2;
        });
        EXPECT_EQ(r.end_tick, c.end_tick) << c.kind << " reload " << c.reload_from_tick_2;
    }
}

TEST_F(bot_rig, throw_paused_mid_swing_resumes_at_the_same_frame_and_delay) {
    bot_template_1& b = become("bot_ms_may");
    b.bot_part_weapon_image_number = 3;
    b.bot_part_weapon_image_speed = 2;
    throw_record r = run_throw([&](int t, bot_template_1&) {
        if (t == 4) director().pause = 1; // held from the bot's step of tick 4
        // Cleared before tick 54, so ticks 4 to 53 began paused, 50 in all. The end moves by
        // exactly that much, to 65, which is still inside run_throw's limit of 100.
        if (t == 4 + 50) director().pause = 0;
    });
    EXPECT_EQ(r.frames, (std::vector<double>{0, 1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(r.end_tick, 15 + 50);
}

TEST_F(bot_rig, mouth_talks_ten_times_a_second_through_pauses_and_the_tutorial) {
    bot_template_1& b = become("bot_pepper_pulse");
    // Set after become, which clears it.
    b.tutorial = 1;
    director().pause = 1;
    double start_index = b.bot_part_mouth_index;
    tick(60);
    // Sixty ticks for ten steps is one step every 6 ticks.
    EXPECT_EQ(b.bot_part_mouth_index, start_index + 10);
}

TEST_F(bot_rig, change_of_kind_rebuilds_the_bot_in_place_and_keeps_one_beam) {
    bot_template_1& mayor = rig_bot();
    // Copied out now, because mayor must not be read once the kind has changed.
    std::int64_t id = mayor.id();
    mayor.x = 250;
    mayor.spd = 4;
    mayor.reload = 3;
    bot_template_1& may = become("bot_ms_may");
    EXPECT_EQ(may.id(), id);
    // The id and position carry over, while spd and reload start afresh; the 4 and 3 set above
    // differ from the expected 2 and 0, so a value carried over would be seen.
    EXPECT_EQ(may.x, 250);
    EXPECT_EQ(may.spd, 2);
    EXPECT_EQ(may.reload, 0);
    EXPECT_EQ(may.depth, player::roof_depth);
    // Exactly one: the change must neither leave a second beam behind nor lose the bot's own.
    EXPECT_EQ(g->world.count<aim_assist>(), 1);
}

} // namespace
} // namespace rf::testing
