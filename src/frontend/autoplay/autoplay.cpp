// The autoplayer: plays with fingers or keys as a player would, where the planner says.
#include "frontend/autoplay/autoplay.hpp"

#include "frontend/autoplay/autoplay_planner.hpp"
#include "platform/num.hpp"
#include "player/player.hpp"
#include "scenery/barrier.hpp"
#include "ui/btn_go_restart.hpp"
#include "ui/btn_play.hpp"
#include "ui/button.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace rf {

void autoplay::tap(game& g, double sx, double sy) {
    g.queue_input({input_event::type::pointer_down, tap_slot, sx, sy, key::count});
    tap_down_ = true;
    tap_x_ = sx;
    tap_y_ = sy;
}

// A player waits until a button has slid into place before pressing it.
void autoplay::tap_when_settled(game& g, ref<button> target) {
    const round_state* d = g.round();
    button* b = g.world.get(target);
    if (!b || !d || b->visible == 0 || b->btn_disable != 0 || !b->state.is(ui_state::visible) ||
        d->ui_fade != cover_fade::rest) {
        settle_id_ = -1;
        return;
    }
    if (settle_id_ != target.id || !num::eq(settle_y_, b->y)) {
        settle_id_ = target.id;
        settle_y_ = b->y;
        settle_ticks_ = 0;
        return;
    }
    if (++settle_ticks_ < 20) return;
    settle_id_ = -1;
    tap(g, b->x - g.cam.x, b->y - g.cam.y);
}

void autoplay::lift_everything(game& g) {
    for (int s : {steer_slot, throw_slot}) {
        if (!held_[static_cast<std::size_t>(s)]) continue;
        // Lifted where it lies: the bot is dead or waiting, so a lift throws nothing.
        const pointer_slot& p = g.input.pointer[static_cast<std::size_t>(s)];
        g.queue_input({input_event::type::pointer_up, s, p.x - g.cam.x, p.y - g.cam.y, key::count});
        held_[static_cast<std::size_t>(s)] = false;
    }
    for (auto [k, held] :
         {std::pair{key::left, &left_}, {key::right, &right_}, {key::space, &space_}}) {
        if (!*held) continue;
        g.queue_input({input_event::type::key_up, 0, 0, 0, k});
        *held = false;
    }
}

void autoplay::record_round(game& g, round_state& d, player& p) {
    if (recorded_bot_ == p.id()) return;
    recorded_bot_ = p.id();
    const barrier* f = g.world.first<barrier>();
    rounds_.push_back(
        {d.points, d.round_time, !f || f->energy <= 0, d.bots_deactivated, d.weapon_miss});
}

void autoplay::before_tick(game& g) {
    if (tap_down_) {
        g.queue_input({input_event::type::pointer_up, tap_slot, tap_x_, tap_y_, key::count});
        tap_down_ = false;
        return;
    }
    round_state* d = g.round();
    if (!d) return;
    player* p = g.world.first<player>();
    if (d->isOnTitleScreen == 1) {
        lift_everything(g);
        if (d->state.is(game_state::loading) || d->state.is(game_state::main_menu))
            tap_when_settled(g, d->btn_play);
        return;
    }
    if (!p) return;
    if (p->dead == 1 || p->visible == 0) {
        lift_everything(g);
        if (p->dead == 1) record_round(g, *d, *p);
        tap_when_settled(g, d->btn_go_restart);
        return;
    }
    if (p->tutorial == 1) {
        lift_everything(g);
        // Read the card for a moment, then tap below the roof line, where a tap throws nothing.
        if (d->state.is(game_state::paused) || d->ui_fade != cover_fade::rest ||
            ++tutorial_ticks_ < 40)
            return;
        tutorial_ticks_ = 0;
        const double roof = d->building_y1 - g.cam.y;
        tap(g, g.cam.w / 2, (roof + g.cam.h) / 2);
        return;
    }
    if (d->pause == 1) return; // hands still until someone resumes
    play(g, *d, *p);
}

void autoplay::steer(game& g, player& p, double target, double steer_y) {
    if (g.glob.touch == 1) {
        auto& held = held_[steer_slot];
        double sx = target - g.cam.x;
        if (!held) {
            g.queue_input({input_event::type::pointer_down, steer_slot, sx, steer_y, key::count});
            held = true;
        } else if (!num::eq(held_x_[steer_slot], sx)) {
            g.queue_input({input_event::type::pointer_move, steer_slot, sx, steer_y, key::count});
        }
        held_x_[steer_slot] = sx;
        return;
    }
    // The keys move the bot by its speed every tick: hold one while the target is further than
    // that, as the finger's dead band does.
    bool want_right = num::gt(target - p.x, p.spd), want_left = num::gt(p.x - target, p.spd);
    for (auto [k, want, held] :
         {std::tuple{key::right, want_right, &right_}, {key::left, want_left, &left_}}) {
        if (want == *held) continue;
        g.queue_input({want ? input_event::type::key_down : input_event::type::key_up, 0, 0, 0, k});
        *held = want;
    }
}
// A round in play: the facade foreseen, the bot steered under the target chosen, the bag let go
// when it would meet something.
void autoplay::play(game& g, round_state& d, player& p) {
    const bool finger_ready = g.glob.touch == 1 ? held_[throw_slot] : space_;
    const planner::throw_cycle cycle = planner::read_throw_cycle(p, finger_ready);
    const planner::forecast facade = planner::forecast_facade(g, d, p);
    const double target_x = aim_x(g, d, planner::choose_aim(facade, p, cycle));
    steer(g, p, target_x, (d.building_y1 - g.cam.y + g.cam.h) / 2 + 40);

    // Throw when a bag leaving the hand now would meet something; a miss costs the multiplier.
    bool lift = false;
    if (finger_ready && p.can_throw == 1) {
        double x_then = planner::bot_x_after(p.x, target_x, p.spd, cycle.release_now - 1);
        lift = planner::would_hit(facade, x_then, cycle.release_now);
        if (lift) {
            committed_x_ = target_x;
            committed_until_ = g.tick_count + cycle.release_now;
        }
    }
    hold_throw(g, d, lift);
}

// Where the bot goes: under the aim, or where the next baddie is nearest on average.
double autoplay::aim_x(game& g, const round_state& d, std::optional<double> aim) const {
    double target_x = (d.bot_spawn_x1 + d.bot_spawn_x2) / 2;
    if (aim) target_x = *aim;
    target_x = std::clamp(target_x, d.building_x1 + 8, d.building_x2 - 8);
    // A throw under way keeps the bot where it was aimed until the bag leaves the hand.
    if (g.tick_count < committed_until_) target_x = committed_x_;
    return target_x;
}

// The throwing finger rests in the tap zone (or space is held) and is lifted to throw.
void autoplay::hold_throw(game& g, const round_state& d, bool lift) {
    if (g.glob.touch == 1) {
        const double sx = g.cam.w * 0.75, sy = (d.building_y1 - g.cam.y) / 2;
        if (!held_[throw_slot]) {
            g.queue_input({input_event::type::pointer_down, throw_slot, sx, sy, key::count});
            held_[throw_slot] = true;
        } else if (lift) {
            g.queue_input({input_event::type::pointer_up, throw_slot, sx, sy, key::count});
            held_[throw_slot] = false;
        }
    } else if (!space_) {
        g.queue_input({input_event::type::key_down, 0, 0, 0, key::space});
        space_ = true;
    } else if (lift) {
        g.queue_input({input_event::type::key_up, 0, 0, 0, key::space});
        space_ = false;
    }
}

void autoplay::report(std::FILE* out) const {
    const std::size_t n = rounds_.size();
    double total = 0, best = 0, time = 0;
    std::size_t spent = 0;
    for (const round_result& r : rounds_) {
        total += r.points;
        best = std::max(best, r.points);
        time += r.seconds;
        spent += r.fence_spent ? 1 : 0;
    }
    std::fprintf(out, "autoplay rounds: %zu\n", n);
    std::fprintf(out, "autoplay mean score: %s\n",
                 num::to_fixed(n ? total / static_cast<double>(n) : 0.0, 0).c_str());
    std::fprintf(out, "autoplay best score: %s\n", num::to_fixed(best, 0).c_str());
    std::fprintf(out, "autoplay mean round time: %s s\n",
                 num::to_fixed(n ? time / static_cast<double>(n) : 0.0, 1).c_str());
    std::fprintf(out, "autoplay rounds ended with the fence spent: %zu\n", spent);
}

} // namespace rf
