// The autoplayer's planner: where bags will meet baddies and pickups, and which to stand under.
#include "frontend/autoplay/autoplay_planner.hpp"

#include "baddies/baddie.hpp"
#include "pickups/pickup.hpp"
#include "pickups/points.hpp"
#include "pickups/special.hpp"
#include "platform/num.hpp"
#include "player/bot_template_1.hpp"
#include "player/player.hpp"
#include "player/weapon_bag.hpp"
#include "scenery/barrier.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace rf::planner {
namespace {

extent sprite_extent(const sprite* s, double xs = 1, double ys = 1) {
    if (!s || s->bbox.empty()) return {};
    const pixel_box& p = s->bbox;
    return {(p.left - s->origin_x) * xs, (p.top - s->origin_y) * ys,
            (p.right + 1 - s->origin_x) * xs, (p.bottom + 1 - s->origin_y) * ys};
}

struct event {
    enum kind_t { none, hit_baddie, hit_pickup } kind = none;
    int index = -1;
    int tick = never;
};

bool overlaps(double l1, double t1, double r1, double b1, double l2, double t2, double r2,
              double b2) {
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// Steps a frozen baddie's clock the way its step does, counting the ticks until it rises again.
int frozen_ticks(const baddie& b) {
    if (b.freeze == 0) return 0;
    double t = b.timer;
    int n = 0;
    while (num::lt(t, baddie::freeze_seconds) && n < 1000) {
        t += 1 / engine::tick_rate;
        ++n;
    }
    return n + 1;
}

// The first thing a bag meets: a baddie not yet spoken for, a pickup, or the bottom of the screen.
event first_event(const bag_track& bag, const std::vector<baddie_track>& bad,
                  const std::vector<bool>& bad_taken, const std::vector<pickup_track>& pick,
                  const std::vector<bool>& pick_taken, double view_bottom, double shrink) {
    // The planner asks this thousands of times a tick, mostly with all but one target spoken
    // for: list the free ones once (in their order, so the first hit found stays the same).
    thread_local std::vector<std::size_t> free_bad, free_pick;
    free_bad.clear();
    free_pick.clear();
    for (std::size_t k = 0; k < bad.size(); ++k)
        if (!bad_taken[k]) free_bad.push_back(k);
    for (std::size_t k = 0; k < pick.size(); ++k)
        if (!pick_taken[k]) free_pick.push_back(k);
    if (free_bad.empty() && free_pick.empty()) return {};
    for (int j = bag.from; j <= horizon; ++j) {
        // Gone once its box lay wholly below the view at the end of the tick before.
        if (j > bag.from && bag.y_at(j - 1) + bag.e.t > view_bottom) return {};
        double y = bag.y_at(j);
        double l = bag.x + bag.e.l + shrink, r = bag.x + bag.e.r - shrink;
        double t = y + bag.e.t, b = y + bag.e.b;
        for (std::size_t k : free_bad) {
            const baddie_track& u = bad[k];
            if (j > u.dies_at) continue;
            if (overlaps(l, t, r, b, u.left, u.top_at(j), u.right, u.bottom_at(j)))
                return {event::hit_baddie, static_cast<int>(k), j};
        }
        for (std::size_t k : free_pick) {
            const pickup_track& p = pick[k];
            double s = p.scale[static_cast<std::size_t>(j)];
            if (s <= 0) continue;
            const double px = p.who->x, py = p.who->y;
            if (overlaps(l, t, r, b, px + p.full.l * s, py + p.full.t * s, px + p.full.r * s,
                         py + p.full.b * s))
                return {event::hit_pickup, static_cast<int>(k), j};
        }
    }
    return {};
}

// The pickup cycle run forward without a bag: when it can be collected and at what size.
pickup_track track_pickup(const pickup& p) {
    pickup_track tr;
    tr.who = &p;
    tr.full = sprite_extent(p.get_sprite());
    bool visible = p.visible == 1, gone = p.item_spawn == 1 || p.triggered == 1;
    double scale = p.scale, timer = p.timer, count = p.countdown(pickup::spawn_timer);
    for (int j = 1; j <= horizon && !gone; ++j) {
        if (count > 0) {
            count -= 1;
            if (count <= 1e-5) {
                count = -1;
                visible = true;
            }
        }
        if (visible) {
            if (num::lt(timer, 0)) {
                scale -= 0.1;
                if (num::lt(scale, 0)) gone = true;
            } else {
                timer -= 1 / engine::tick_rate;
                if (num::lt(scale, 1)) scale += 0.1;
            }
        }
        if (visible && !gone) tr.scale[static_cast<std::size_t>(j)] = std::max(0.0, scale);
    }
    return tr;
}

// What a collected pickup is worth to the round, in the points the autoplayer hopes for.
double pickup_value(game& g, const round_state& d, const pickup& p, const player& bot) {
    const sprite* s = p.get_sprite();
    if (!s) return 0;
    const std::string& n = s->name;
    if (auto* pts = dynamic_cast<const points*>(&p)) return pts->points_value * d.multiplier;
    if (n == "boot") return bot.spd < 5 ? 4000 + 200 * d.multiplier : 0;
    if (n == "reload") return 1500 + 50 * d.multiplier;
    if (n == "coin" || n == "item_coin") return 100 + 10 * d.multiplier;
    if (n == "repair") {
        const barrier* f = g.world.first<barrier>();
        return f && f->energy < f->energy_max ? 5000 + 100 * d.multiplier : 0;
    }
    if (n == "freeze") return d.bots_max >= 3 ? 1000 + 30 * d.multiplier : 200;
    if (n == "nuke") return d.bots >= 3 ? 3000 + 100 * d.multiplier : 0;
    return 0; // the aim-assist beam shows where bags fall, which the autoplayer already knows
}

// The whole ticks a countdown of `delay` takes to fire (a fraction waits for the next tick).
int ticks_for(double delay) {
    return std::max(1, static_cast<int>(std::ceil(delay - 1e-5)));
}

int travel_ticks(double from, double lo, double hi, double spd) {
    double dist = from < lo ? lo - from : from > hi ? from - hi : 0;
    return static_cast<int>(std::ceil(dist / spd - 1e-9));
}

// A free target: where the bot must stand to hit it, and the ticks a bag may leave the hand there.
struct target {
    bool is_baddie = true;
    std::size_t index = 0;
    double lo = 0, hi = 0; // where the bot stands for a hit
    int earliest = -1;     // first release tick that hits (a pickup not yet shown, a baddie below)
    int latest = -1;       // last release tick that still hits; -1: none
    double value = 0;
};

// The first and last release ticks at x whose bag meets target k (and nothing else) before the
// fence takes it or it rises past the bag's drop; {-1, -1} when none does.
std::pair<int, int> release_window(const forecast& f, bool is_baddie, std::size_t k, double x) {
    std::vector<bool> only_b(f.bad.size(), true), only_p(f.pick.size(), true);
    (is_baddie ? only_b : only_p)[k] = false;
    auto hits = [&](int release) {
        event e = first_event(f.planned_bag(x, release), f.bad, only_b, f.pick, only_p,
                              f.view_bottom, aim_margin);
        return e.kind != event::none;
    };
    int first = -1, last = -1;
    for (int r = 1; r <= horizon; r += 6) {
        if (hits(r)) {
            if (first < 0) first = r;
            last = r;
        } else if (last >= 0) {
            break;
        }
    }
    if (last < 0) return std::pair{-1, -1};
    while (first - 1 >= 1 && hits(first - 1))
        --first;
    while (last + 1 <= horizon && hits(last + 1))
        ++last;
    return std::pair{first, last};
}

// The free baddies and the wanted pickups a bag can still reach, with where to stand for each.
struct target_lists {
    std::vector<target> baddies, prizes;
};

target_lists free_targets(const forecast& f) {
    const std::vector<baddie_track>& bad = f.bad;
    const std::vector<pickup_track>& pick = f.pick;
    const double half_l = f.planned.l, half_r = f.planned.r;
    target_lists out;
    for (std::size_t k = 0; k < bad.size(); ++k) {
        if (f.bad_taken[k]) continue;
        target t{true,
                 k,
                 bad[k].left - half_r + aim_margin + 1,
                 bad[k].right - half_l - aim_margin - 1,
                 -1,
                 -1,
                 0};
        std::tie(t.earliest, t.latest) = release_window(f, true, k, (t.lo + t.hi) / 2);
        if (t.latest >= 0) out.baddies.push_back(t);
    }
    for (std::size_t k = 0; k < pick.size(); ++k) {
        if (f.pick_taken[k] || pick[k].value <= 0) continue;
        const pickup& pk = *pick[k].who;
        target t{false,
                 k,
                 pk.x + pick[k].full.l - half_r + aim_margin + 1,
                 pk.x + pick[k].full.r - half_l - aim_margin - 1,
                 -1,
                 -1,
                 pick[k].value};
        if (t.hi <= t.lo) continue;
        std::tie(t.earliest, t.latest) = release_window(f, false, k, (t.lo + t.hi) / 2);
        if (t.latest >= 0) out.prizes.push_back(t);
    }
    return out;
}

// An order of targets played through: how many it serves in time, at what cost, and which of
// them to go for now.
struct plan {
    int served = -1;
    long cost = 0;
    int first = -1; // the target to go for now
};

plan evaluate(const std::vector<const target*>& order, const player& p, const throw_cycle& cycle) {
    plan out{0, 0, -1};
    double x = p.x;
    int at = 0, next = cycle.ready;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const target& t = *order[i];
        int release =
            std::max({next, t.earliest, at + travel_ticks(x, t.lo + 1, t.hi - 1, p.spd) + 1});
        if (release > t.latest) continue;
        if (out.first < 0) out.first = static_cast<int>(i);
        ++out.served;
        out.cost += release;
        x = std::clamp(x, t.lo + 1, t.hi - 1);
        at = release;
        next = release + cycle.period;
    }
    return out;
}

// Bags already on their way speak for what they will meet; an explosion for what rises into it.
void claim_bags_in_flight(game& g, forecast& f) {
    const std::vector<baddie_track>& bad = f.bad;
    const std::vector<pickup_track>& pick = f.pick;
    std::vector<bool>& bad_taken = f.bad_taken;
    std::vector<bool>& pick_taken = f.pick_taken;
    const double view_bottom = f.view_bottom;
    // An explosion stays where it went off and takes whatever rises or appears into it.
    const sprite* blast = g.sprites.get("explosion");
    const int explosion_frames = blast ? blast->frame_count() : 10;
    const int explosion_ticks =
        static_cast<int>(std::ceil(explosion_frames / weapon_bag::explode_speed)) + 1;
    auto claim_blast = [&](double bx, double by, double xs, double ys, int from, int ticks) {
        extent e = sprite_extent(blast, xs, ys);
        const double l = bx + e.l, t = by + e.t, r = bx + e.r, b = by + e.b;
        for (int j = std::max(1, from); j < from + ticks && j <= horizon; ++j) {
            for (std::size_t k = 0; k < bad.size(); ++k)
                if (!bad_taken[k] && j <= bad[k].dies_at &&
                    overlaps(l, t, r, b, bad[k].left, bad[k].top_at(j), bad[k].right,
                             bad[k].bottom_at(j)))
                    bad_taken[k] = true;
            for (std::size_t k = 0; k < pick.size(); ++k) {
                double sc = pick[k].scale[static_cast<std::size_t>(j)];
                const pickup_track& pt = pick[k];
                if (!pick_taken[k] && sc > 0 &&
                    overlaps(l, t, r, b, pt.who->x + pt.full.l * sc, pt.who->y + pt.full.t * sc,
                             pt.who->x + pt.full.r * sc, pt.who->y + pt.full.b * sc))
                    pick_taken[k] = true;
            }
        }
    };
    std::vector<bag_track> flying;
    std::vector<double> flying_scale;
    g.world.each<weapon_bag>([&](weapon_bag& w) {
        if (w.destroyed()) return;
        if (w.exploding() || w.destroy == 1) {
            double wy = w.y + (w.exploding() ? 0 : w.spd);
            int left =
                w.exploding()
                    ? static_cast<int>((explosion_frames - w.frame) / weapon_bag::explode_speed) + 1
                    : explosion_ticks;
            claim_blast(w.x, wy, w.xscale, w.yscale, 1, left);
            return;
        }
        flying.push_back({w.x, w.y, 1, sprite_extent(w.get_sprite(), w.xscale, w.yscale)});
        flying_scale.push_back(w.xscale);
    });
    std::vector<bool> bag_done(flying.size(), false);
    for (std::size_t round = 0; round < flying.size(); ++round) {
        event best;
        std::size_t which = 0;
        for (std::size_t i = 0; i < flying.size(); ++i) {
            if (bag_done[i]) continue;
            event e = first_event(flying[i], bad, bad_taken, pick, pick_taken, view_bottom, 0);
            if (e.kind != event::none && e.tick < best.tick) {
                best = e;
                which = i;
            }
        }
        if (best.kind == event::none) break;
        bag_done[which] = true;
        (best.kind == event::hit_baddie ? bad_taken
                                        : pick_taken)[static_cast<std::size_t>(best.index)] = true;
        // It falls once more and explodes there; a nuke makes the explosion seven times larger.
        double scale = flying_scale[which];
        if (best.kind == event::hit_pickup) {
            const sprite* ps = pick[static_cast<std::size_t>(best.index)].who->get_sprite();
            if (ps && ps->name == "nuke") scale = special::nuke_scale;
        }
        const bag_track& bt = flying[which];
        claim_blast(bt.x, bt.y_at(best.tick) + bag_fall, scale, scale, best.tick,
                    explosion_ticks + 1);
    }
}

} // namespace

throw_cycle read_throw_cycle(const player& p, bool finger_ready) {
    // The throw cycle: a lift now starts the throw next tick; the bag leaves the hand after the
    // swing's frames, each a whole number of ticks.
    const auto* rig = dynamic_cast<const bot_template_1*>(&p);
    const int frames = rig ? static_cast<int>(std::lround(rig->bot_part_weapon_image_number)) : 4;
    const int frame_ticks = ticks_for(rig ? rig->bot_part_weapon_image_speed : 2);
    throw_cycle c;
    c.release_now = 2 + frames * frame_ticks; // the bag's tick if the finger lifts now
    c.period = (2 * frames + 1) * frame_ticks + 3;
    c.ready = c.release_now + (finger_ready ? 0 : 1);
    if (p.can_throw == 0 && rig) {
        // The swing in progress: frames left to go forward and back, then the hand is free.
        double idx = rig->bot_part_weapon_index;
        int left = rig->bot_part_weapon_direction == "forwards"
                       ? frames - static_cast<int>(idx) + 1 + frames + 1
                       : static_cast<int>(idx) + 1;
        c.ready = left * frame_ticks + 1 + c.release_now;
    }
    return c;
}

forecast forecast_facade(game& g, const round_state& d, const player& p) {
    forecast f;
    f.view_bottom = g.cam.y + g.cam.h;
    f.drop_y = p.y - bag_drop;

    // The facade as it will be.
    const barrier* fence = g.world.first<barrier>();
    const bool fence_on = fence && fence->energy > 0;
    const box fb = fence ? fence->collision_box() : box{};
    std::vector<baddie_track>& bad = f.bad;
    g.world.each<baddie>([&](baddie& b) {
        if (b.destroyed()) return;
        box bb = b.collision_box();
        baddie_track t{&b,        b.x,   bb.left,         bb.right, bb.top,
                       bb.bottom, b.spd, frozen_ticks(b), never};
        if (fence_on && bb.left < fb.right && fb.left < bb.right) {
            for (int j = 1; j <= horizon * 3; ++j)
                if (t.top_at(j) < fb.bottom && fb.top < t.bottom_at(j)) {
                    t.dies_at = j;
                    break;
                }
        }
        bad.push_back(t);
    });
    std::vector<pickup_track>& pick = f.pick;
    g.world.each<pickup>([&](pickup& pk) {
        if (pk.destroyed()) return;
        pickup_track t = track_pickup(pk);
        t.value = pickup_value(g, d, pk, p);
        pick.push_back(t);
    });
    f.bad_taken.assign(bad.size(), false);
    f.pick_taken.assign(pick.size(), false);

    // A bag thrown from now on is drawn spinning, then still: the box both share.
    const extent spin = sprite_extent(g.sprites.get("weapon_bag_rotate"));
    const extent still = sprite_extent(g.sprites.get("weapon_bag"));
    f.planned = {std::max(spin.l, still.l), std::max(spin.t, still.t), std::min(spin.r, still.r),
                 std::min(spin.b, still.b)};
    claim_bags_in_flight(g, f);
    return f;
}

std::optional<double> choose_aim(const forecast& f, const player& p, const throw_cycle& cycle) {
    target_lists lists = free_targets(f);
    std::vector<target>& targets = lists.baddies;
    const std::vector<target>& prizes = lists.prizes;
    // The order to serve the most urgent baddies in: every order of the first few is tried, and
    // the one that reaches the most of them in time (then the soonest) wins.
    std::sort(targets.begin(), targets.end(),
              [](const target& a, const target& b) { return a.latest < b.latest; });
    const std::size_t n = std::min<std::size_t>(targets.size(), 4);
    plan best;
    std::vector<const target*> best_order;
    std::vector<std::size_t> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    do {
        std::vector<const target*> order;
        for (std::size_t i : perm)
            order.push_back(&targets[i]);
        for (std::size_t i = n; i < targets.size(); ++i)
            order.push_back(&targets[i]);
        plan pl = evaluate(order, p, cycle);
        if (pl.served > best.served || (pl.served == best.served && pl.cost < best.cost)) {
            best = pl;
            best_order = order;
        }
    } while (std::next_permutation(perm.begin(), perm.end()));

    const target* aim =
        best.first >= 0 ? best_order[static_cast<std::size_t>(best.first)] : nullptr;
    // A quiet facade: a pickup first if going for it leaves every baddie as well served.
    double best_gain = 0;
    for (const target& prize : prizes) {
        std::vector<const target*> order{&prize};
        order.insert(order.end(), best_order.begin(), best_order.end());
        plan pl = evaluate(order, p, cycle);
        if (pl.first != 0 || pl.served < best.served + 1 || prize.value <= best_gain) continue;
        best_gain = prize.value;
        aim = &prize;
    }
    if (!aim) return std::nullopt;
    return (aim->lo + aim->hi) / 2;
}

bool would_hit(const forecast& f, double x, int release) {
    event e = first_event(f.planned_bag(x, release), f.bad, f.bad_taken, f.pick, f.pick_taken,
                          f.view_bottom, aim_margin);
    return e.kind == event::hit_baddie || e.kind == event::hit_pickup;
}

// Where a bot steered toward `target` stands after `steps` ticks.
double bot_x_after(double x, double target, double spd, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (num::gt(target - x, spd))
            x += spd;
        else if (num::gt(x - target, spd))
            x -= spd;
        else
            break;
    }
    return x;
}

} // namespace rf::planner
