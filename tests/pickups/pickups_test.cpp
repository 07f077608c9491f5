// The pickup cycle (placement, unseen wait, growth, stay, shrink, burst, pause) and what each
// pickup kind offers and does when a bag collects it.
#include "baddies/baddie.hpp"
#include "director/control_game.hpp"
#include "frontend/runner/dump.hpp"
#include "pickups/item.hpp"
#include "pickups/points.hpp"
#include "pickups/special.hpp"
#include "player/player.hpp"
#include "player/weapon_bag.hpp"
#include "records/achievements.hpp"
#include "records/save_file.hpp"
#include "scenery/barrier.hpp"
#include "support/test_game.hpp"
#include "world/score.hpp"

#include <set>
#include <string>

namespace rf {
namespace {

// Runs a game on its title screen and drives pickups through it in two ways. The cycle tests
// create a pickup and count ticks against its wait, growth, stay and shrink. The effect tests take
// a shortcut: shown() places a pickup and puts it in sight, hit() hands it a bag, and the test
// then reads the round, player, fence, save, labels or logs. All of that state lasts as long as
// the fixture, so earlier hits in a test carry into later ones. d() and bot() dereference
// unchecked, so a round and a player must exist.
struct pickup_fixture {
    // Declared before the game so that the folder exists when the constructor body uses its path,
    // and is destroyed only after the game.
    testing::temp_dir dir;
    std::unique_ptr<game> g;
    pickup_fixture() {
        // The title screen: no round loop runs, so the only pickups are the test's own.
        g = testing::make_game(dir.path.string(), {.profile = "windows"});
    }
    round_state& d() { return *g->round(); }
    player& bot() { return *g->world.first<player>(); }

    // A pickup placed (one tick) and shown, with the given sprite in place of its own choice.
    template <class K> K& shown(const char* sprite_name = nullptr) {
        K& p = g->world.create<K>(director_of(*g)->x, director_of(*g)->y);
        // The sprite is chosen on this tick, so a sprite named by the caller has to be set after
        // it or the placement would replace it.
        testing::run_ticks(*g, 1);
        if (sprite_name) p.set_sprite(g->sprites.get(sprite_name));
        // Skips the unseen wait, which would otherwise take 300 ticks or more. An unseen pickup
        // ignores bags, so hit() depends on this.
        p.visible = 1;
        return p;
    }
    // A bag's collection of `p`, as the overlap phase delivers it.
    weapon_bag& hit(pickup& p) {
        // The bag is real but no tick runs here, so the caller sees what the collection itself did
        // before anything else moves.
        weapon_bag& w = g->world.create<weapon_bag>(p.x, p.y);
        p.on_overlap(w);
        return w;
    }
    // The number is copied out while the bracket is open; the bracket closes when the function
    // returns.
    double saved(const char* section, const char* key) {
        const sc_bracket bracket(g->save);
        const double v = sc_get(g->save, section, key).as_number();
        return v;
    }
    void save(const char* section, const char* key, double v) {
        const sc_bracket bracket(g->save);
        sc_set(g->save, section, key, v);
    }
    // Each label overwrites the one before, so the result is the last one visited, or empty when
    // there is none. Older labels may still be alive, so callers rely on the newest being visited
    // last.
    std::string last_text() {
        std::string t;
        g->world.each<score>([&](score& s) { t = s.s_text; });
        return t;
    }
    // Counts over the whole log since the game began, so a repeated check gives a running total
    // and not the posts of one hit.
    int achievement_posts(const std::string& id) {
        int n = 0;
        for (const auto& e : g->games.log.entries())
            n += e["op"] == "achievement" && e["id"] == id;
        return n;
    }
};

std::string sprite_of(const instance& i) {
    return i.get_sprite() ? i.get_sprite()->name : "";
}

// At 60 ticks a second, tick 1 places the item and 300 more pass before it shows on tick 301. It
// is full size on tick 310 and starts to shrink on tick 662. The stay counts from the appearance
// and includes the growth: ticks 301 to 661 are 361 ticks, 6 seconds and one.
TEST(pickup, one_appearance_tick_by_tick) {
    pickup_fixture f;
    item& p = f.g->world.create<item>(0, 0);
    testing::run_ticks(*f.g, 1); // placement
    EXPECT_EQ(p.visible, 0);
    EXPECT_EQ(p.depth, -2500);
    EXPECT_NE(sprite_of(p), "check") << "the sprite is chosen on the placement tick";
    testing::run_ticks(*f.g, 299);
    EXPECT_EQ(p.visible, 0) << "five seconds unseen";
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.visible, 1);
    EXPECT_NEAR(p.scale, 0.1, 1e-9);
    testing::run_ticks(*f.g, 9);
    EXPECT_NEAR(p.scale, 1, 1e-9) << "grown in 10 ticks";
    EXPECT_NEAR(p.xscale, 1, 1e-9);
    testing::run_ticks(*f.g, 351);
    EXPECT_NEAR(p.scale, 1, 1e-9) << "stays 6 seconds and a tick";
    testing::run_ticks(*f.g, 1);
    EXPECT_NEAR(p.scale, 0.9, 1e-9);
    testing::run_ticks(*f.g, 9);
    // Ten steps of 0.1 bring the scale to about 0, which is not yet below 0, so the cycle needs an
    // eleventh step to end.
    EXPECT_EQ(p.item_spawn, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.item_spawn, 1) << "below 0 after 11 ticks of shrinking";
    EXPECT_EQ(sprite_of(p), "check");
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.visible, 0) << "placed again";
    EXPECT_EQ(p.item_spawn, 0);
    EXPECT_DOUBLE_EQ(p.timer, 6);
}

// The placement tick comes on top of each wait: the special shows on tick 1 + 600 = 601 and the
// points item on tick 1 + 900 = 901.
TEST(pickup, spins_only_while_shown_and_waits_by_kind) {
    pickup_fixture f;
    points& a = f.g->world.create<points>(0, 0);
    special& b = f.g->world.create<special>(0, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(a.frame_speed, 0);
    EXPECT_EQ(b.frame_speed, 0);
    testing::run_ticks(*f.g, 599);
    EXPECT_EQ(b.visible, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(b.visible, 1) << "a special waits 10 seconds";
    // One step of spin is already applied on the tick of the appearance.
    EXPECT_EQ(b.angle, 3);
    testing::run_ticks(*f.g, 299);
    EXPECT_EQ(a.visible, 0);
    EXPECT_EQ(a.angle, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(a.visible, 1) << "a points item waits 15 seconds";
}

// The parked countdown as the dump shows it.
double old_alarm(pickup& p) {
    return fields_to_json(p)["old_alarm"].get<double>();
}

// Placement leaves 300 ticks to wait. By tick 101, 100 of them have passed, and the first paused
// tick still takes one, so 199 are parked.
TEST(pickup, a_pause_parks_the_wait_and_the_stay) {
    pickup_fixture f;
    item& p = f.g->world.create<item>(0, 0);
    testing::run_ticks(*f.g, 101);
    f.d().pause = 1;
    testing::run_ticks(*f.g, 1);
    // Read after the first paused tick, so the check below covers only the 49 ticks that follow
    // it.
    const double frame = p.frame;
    testing::run_ticks(*f.g, 49);
    const double remaining = old_alarm(p);
    EXPECT_EQ(remaining, 199);
    EXPECT_EQ(p.countdown(pickup::spawn_timer), remaining) << "the countdown waits";
    EXPECT_EQ(p.frame, frame);
    f.d().pause = 0;
    // This tick clears the parked value without using up any of the wait, so the item shows 1 +
    // 199 = 200 ticks after the pause ends.
    testing::run_ticks(*f.g, 1); // the countdown goes on
    EXPECT_EQ(old_alarm(p), 0);
    testing::run_ticks(*f.g, static_cast<int>(remaining) - 1);
    EXPECT_EQ(p.visible, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.visible, 1) << "appears after exactly the remaining ticks";

    // Four ticks after appearing the item is still growing, at about 0.5, so this pause must hold
    // a scale that is in the middle of changing.
    testing::run_ticks(*f.g, 4);
    const double angle = p.angle, scale = p.scale, stay = p.timer;
    f.d().pause = 1;
    testing::run_ticks(*f.g, 30);
    EXPECT_EQ(p.angle, angle);
    EXPECT_EQ(p.scale, scale);
    EXPECT_EQ(p.timer, stay);
    EXPECT_EQ(old_alarm(p), -1) << "a shown pickup parks a stopped countdown";
    f.d().pause = 0;
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.visible, 1);
    EXPECT_EQ(p.angle, angle + p.rotate_speed) << "the spin goes on where it stood";
}

TEST(pickup, placements_stay_20_inside_the_building_face) {
    pickup_fixture f;
    const round_state& d = f.d();
    points& p = f.g->world.create<points>(0, 0);
    for (int i = 0; i < 2000; ++i) {
        // An item_spawn of 1 with the "check" sprite is the state a finished cycle leaves, so
        // every tick makes a fresh placement without any wait. The position is drawn anew each
        // time, hence the many rounds.
        p.item_spawn = 1;
        p.set_sprite(f.g->sprites.get("check"));
        testing::run_ticks(*f.g, 1);
        ASSERT_GE(p.x, d.building_x1 + 20);
        ASSERT_LE(p.x, d.building_x2 - 20);
        ASSERT_GE(p.y, d.building_y1 + 20);
        ASSERT_LE(p.y, d.building_y2 - 20);
    }
}

TEST(pickup, a_waiting_pickup_moves_off_another) {
    pickup_fixture f;
    points& shown = f.shown<points>("pie");
    // Gives the shown pickup its full collision box, since shown() does not run the growth.
    shown.set_scale(1);
    special& waiting = f.g->world.create<special>(0, 0);
    testing::run_ticks(*f.g, 1);
    int moves = 0;
    // With the placement tick this makes 201 ticks, well inside the special's wait of 600, so it
    // stays unseen throughout.
    for (int i = 0; i < 200; ++i) {
        waiting.x = shown.x;
        waiting.y = shown.y;
        testing::run_ticks(*f.g, 1);
        moves += waiting.x != shown.x || waiting.y != shown.y;
    }
    EXPECT_EQ(moves, 200) << "an unseen pickup on top of another draws a new position that tick";
    EXPECT_FALSE(waiting.collision_box().overlaps(shown.collision_box()));
}

TEST(pickup, collected_once_then_bursts_and_starts_over) {
    pickup_fixture f;
    points& p = f.shown<points>("soda");
    p.points_value = 250;
    // A scale other than 1 shows that the burst starts from the current size: 0.5 + 10 = 10.5
    // after one tick.
    p.set_scale(0.5);
    weapon_bag& w = f.hit(p);
    EXPECT_EQ(p.triggered, 1);
    EXPECT_EQ(p.depth, -5000);
    EXPECT_EQ(w.destroy, 1);
    EXPECT_EQ(f.d().points, 250);
    weapon_bag& again = f.hit(p);
    EXPECT_EQ(again.destroy, 0) << "no second collection during the burst";
    EXPECT_EQ(f.d().points, 250);
    testing::run_ticks(*f.g, 1);
    EXPECT_NEAR(p.scale, 10.5, 1e-9) << "the burst grows from the scale it had";
    testing::run_ticks(*f.g, 19);
    EXPECT_EQ(p.item_spawn, 0);
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.item_spawn, 1) << "21 ticks of burst";
    testing::run_ticks(*f.g, 1);
    EXPECT_EQ(p.visible, 0);
    // The placement has just hidden the pickup again, so this bag meets one that is ready for a
    // new cycle but not in sight.
    weapon_bag& unseen = f.hit(p);
    EXPECT_EQ(unseen.destroy, 0) << "an unseen pickup cannot be collected";
}

// The save starts at 22 so that the first pizza, the 23rd, proves nothing is awarded early. The
// label shows the multiplied amount, 450 * 3 = 1350.
TEST(pickup_kinds, points_by_multiplier_and_the_24th_pizza) {
    pickup_fixture f;
    f.save("items", "pizza", 22);
    f.d().multiplier = 3;
    points& first = f.shown<points>("pizza");
    // Set by hand because shown() swaps only the sprite, while the value would still belong to
    // whatever the placement chose.
    first.points_value = 450;
    f.hit(first);
    EXPECT_EQ(f.d().points, 1350);
    EXPECT_EQ(f.last_text(), "+1350");
    EXPECT_EQ(f.saved("items", "pizza"), 23);
    EXPECT_EQ(gs_status(*f.g, "Cowabunga!"), 0);

    points& second = f.shown<points>("pizza");
    second.points_value = 450;
    f.hit(second);
    EXPECT_EQ(f.saved("items", "pizza"), 24);
    EXPECT_EQ(gs_status(*f.g, "Cowabunga!"), 1) << "the 24th pizza";
    EXPECT_EQ(f.achievement_posts("steam_7"), 1);
    EXPECT_EQ(f.saved("characters", "tmnt_red"), 1);

    points& pie = f.shown<points>("pie");
    pie.points_value = 550;
    f.hit(pie);
    EXPECT_EQ(f.saved("items", "pizza"), 24) << "only pizzas are counted";
}

// A coin pays as many coins as the multiplier. The balance carries over between cases: 10 + 99 =
// 109, then + 100 = 209, then + 150 = 359.
TEST(pickup_kinds, coins_at_multiplier_99_and_100) {
    pickup_fixture f;
    f.save("currency", "coins", 10);
    struct {
        double multiplier;
        double coins_after;
        int hey_ya_posts;
    } cases[] = {{99, 109, 0}, {100, 209, 1}, {150, 359, 1}};
    for (auto& c : cases) {
        f.d().multiplier = c.multiplier;
        item& p = f.shown<item>("item_coin");
        f.hit(p);
        EXPECT_EQ(f.saved("currency", "coins"), c.coins_after) << c.multiplier;
        EXPECT_EQ(f.g->glob.coins, c.coins_after) << c.multiplier;
        // A running count: the case at 100 posts the achievement and the one at 150 adds no second
        // post.
        EXPECT_EQ(f.achievement_posts("steam_9"), c.hey_ya_posts) << c.multiplier;
        EXPECT_EQ(f.last_text(), std::string("+")
                                     .append(std::to_string(static_cast<int>(c.multiplier)))
                                     .append(" coins"));
    }
    // The round counts only what was collected, 99 + 100 + 150 = 349, without the 10 coins already
    // saved.
    EXPECT_EQ(f.d().coins_collected, 349);
    EXPECT_EQ(f.saved("characters", "pepper_pulse"), 1);
    // Reads the last logged sound, so no tick or other hit may come between the final coin and
    // this check.
    const auto& sounds = f.g->sound.log.entries();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back()["name"], "coin_pickup");
    EXPECT_EQ(sounds.back()["priority"], 65);
    EXPECT_EQ(sounds.back()["gain"], 0.5);
}

TEST(pickup_kinds, items_offered_by_the_players_state) {
    pickup_fixture f;
    item& p = f.g->world.create<item>(0, 0);
    // Gathers every sprite drawn over 200 forced placements under one player state. The sets are
    // compared exactly, so a kind that should be offered must also turn up at least once; fewer
    // rounds could miss one by chance.
    auto offered = [&](double spd, double reload) {
        f.bot().spd = spd;
        f.bot().reload = reload;
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            p.item_spawn = 1;
            p.set_sprite(f.g->sprites.get("check"));
            testing::run_ticks(*f.g, 1);
            seen.insert(sprite_of(p));
            if (sprite_of(p) == "item_coin")
                EXPECT_EQ(p.rotate_speed, 0);
            else
                EXPECT_EQ(p.rotate_speed, 3);
        }
        return seen;
    };
    // A speed of 5 takes the boot out of the choice and a reload of 5 takes out the reload, while
    // the coin remains in all four states.
    EXPECT_EQ(offered(2, 0), (std::set<std::string>{"boot", "reload", "item_coin"}));
    EXPECT_EQ(offered(5, 0), (std::set<std::string>{"reload", "item_coin"}));
    EXPECT_EQ(offered(4.5, 5), (std::set<std::string>{"boot", "item_coin"}));
    EXPECT_EQ(offered(5, 5), (std::set<std::string>{"item_coin"}));

    // Chosen at 4.5, collected later: exactly 5, and no boot is offered again.
    f.bot().spd = 4.5;
    f.bot().reload = 0;
    item& boot = f.shown<item>("boot");
    f.hit(boot);
    EXPECT_EQ(f.bot().spd, 5);
    EXPECT_EQ(f.last_text(), "+speed");
    item& reload = f.shown<item>("reload");
    f.hit(reload);
    EXPECT_EQ(f.bot().reload, 1);
    EXPECT_EQ(f.last_text(), "-reload");
}

// The two states differ in both fence energy and bots_max, so the test shows what the pair allows,
// not which condition brings in which special.
TEST(pickup_kinds, specials_offered_by_fence_and_round) {
    pickup_fixture f;
    barrier* fence = f.g->world.first<barrier>();
    ASSERT_NE(fence, nullptr);
    special& p = f.g->world.create<special>(0, 0);
    auto offered = [&] {
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            p.item_spawn = 1;
            p.set_sprite(f.g->sprites.get("check"));
            testing::run_ticks(*f.g, 1);
            seen.insert(sprite_of(p));
        }
        return seen;
    };
    fence->energy = fence->energy_max;
    f.d().bots_max = 2;
    EXPECT_EQ(offered(), (std::set<std::string>{"freeze", "laser"}));
    fence->energy = 4;
    f.d().bots_max = 3;
    EXPECT_EQ(offered(), (std::set<std::string>{"freeze", "laser", "repair", "nuke"}));
}

TEST(pickup_kinds, special_effects) {
    pickup_fixture f;
    f.g->cam.y = 160; // the play view, so the baddies stand in sight
    // First, before any bag of the other cases is about to meet a baddie.
    baddie& alive = *static_cast<baddie*>(f.g->world.create("baddie_rhino", 300, 500));
    // A nonzero speed to start from, so that the 0 after the freeze is a real change.
    alive.frame_speed = 0.1;
    f.hit(f.shown<special>("freeze"));
    EXPECT_EQ(alive.freeze, 1);
    EXPECT_EQ(alive.frame_speed, 0);
    EXPECT_EQ(f.last_text(), "+freeze");
    // Created after the collection, at the same place as the first, so only the time of its
    // creation sets it apart.
    baddie& later = *static_cast<baddie*>(f.g->world.create("baddie_rhino", 300, 500));
    EXPECT_EQ(later.freeze, 0) << "only the baddies alive at the moment freeze";
    barrier* fence = f.g->world.first<barrier>();
    ASSERT_NE(fence, nullptr);
    fence->energy = 4;
    f.hit(f.shown<special>("repair"));
    EXPECT_EQ(fence->energy, 5);
    EXPECT_EQ(fence->countdown(barrier::sprite_timer), 1) << "the fence takes its sprite next tick";
    EXPECT_EQ(f.last_text(), "+repair");

    // Starts at 4 so that a restart, giving 10, can be told from an addition to the time left.
    f.bot().laser = 4;
    f.hit(f.shown<special>("laser"));
    EXPECT_EQ(f.bot().laser, 10) << "aim assist starts again, it does not add up";
    EXPECT_EQ(f.last_text(), "+aim assist");

    // The nuke enlarges the bag that collected it, so this case needs the bag that hit() returns.
    weapon_bag& w = f.hit(f.shown<special>("nuke"));
    EXPECT_EQ(w.xscale, 7);
    EXPECT_EQ(w.yscale, 7);
    EXPECT_EQ(f.last_text(), "+nuke");
}

} // namespace
} // namespace rf
