// The shared behaviour of every baddie.
#include "baddies/baddie.hpp"

#include "platform/num.hpp"
#include "platform/trig.hpp"
#include "player/player.hpp"
#include "player/weapon.hpp"
#include "records/save_file.hpp"
#include "scenery/barrier.hpp"
#include "services/analytics.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"
#include "world/score.hpp"

#include <algorithm>
#include <cmath>

namespace rf {

void baddie::on_create() {
    game& gm = game_of(*this);
    if (round_state* d = gm.round()) d->bots += 1;
    spd = gm.rng.range(1, 2.5);
    set_sprite(gm.sprites.get("baddie_mask"));
    frame_speed = spd / 10;
    freeze = 0;
    timer = 0;
    player_kill = 0;
    points = 0;
    depth = draw_depth;
}

void baddie::on_step() {
    if (freeze == 0) {
        y -= spd;
    } else if (num::lt(timer, freeze_seconds)) {
        timer += 1 / engine::tick_rate;
    } else {
        freeze = 0;
        timer = 0;
        frame_speed = spd / 10;
    }
}

void baddie::on_overlap(instance& other) {
    game& gm = game_of(*this);
    if (other.is_a("weapon"))
        hit_by_weapon(gm, other);
    else if (other.is_a("barrier"))
        hit_fence(gm, other);
}

// From (own x, the player's y) to the nearest point of the collision box: in play, the gap from
// the roof down to the top of the box, so a baddie hit lower down scores more.
double baddie::score_distance(game& gm) const {
    const player* p = gm.world.first<player>();
    const round_state* d = gm.round();
    double py = p ? p->y : d ? d->building_y1 : y;
    box b = collision_box();
    double dx = std::max({b.left - x, 0.0, x - b.right});
    double dy = std::max({b.top - py, 0.0, py - b.bottom});
    return trig::hypot(dx, dy);
}

void baddie::hit_by_weapon(game& gm, instance& w) {
    static_cast<weapon&>(w).destroy = 1;
    player_kill = 1;
    const round_state* d = gm.round();
    double multiplier = d ? d->multiplier : 1;
    // Half a step is rounded away from zero (a gap of 125 scores 13 times the multiplier).
    points = std::round(score_distance(gm) / 10) * multiplier;
    gm.world.destroy(*this);
}

void baddie::hit_fence(game& gm, instance& other) {
    barrier& fence = static_cast<barrier&>(other);
    if (fence.energy <= 0) return; // a spent fence lets baddies through
    if (fence.is_hit == 0) {
        fence.is_hit = 1;
        fence.energy -= 1;
        gm.sound.play("fence_hit", 65, false, gm.glob.audio_sound_effects_volume);
    }
    gm.world.destroy(*this);
}

void baddie::on_outside_view() {
    game& gm = game_of(*this);
    if (!num::lt(y, gm.cam.y)) return; // below the view is where new baddies come from
    if (player* p = gm.world.first<player>(); p && p->dead == 0) p->die = 1;
    gm.world.destroy(*this);
}

void baddie::on_destroy() {
    game& gm = game_of(*this);
    round_state* d = gm.round();
    if (d) d->bots -= 1;
    break_apart(gm);
    if (player_kill != 1) return;
    score& label = gm.world.create<score>(x, y);
    label.s_text = std::string("+").append(num::to_text(points));
    if (d) {
        d->multiplier += 1;
        d->points += points;
        d->bots_deactivated += 1;
    }
    record_kill(gm);
}

void baddie::record_kill(game& gm) {
    const kill_record* r = record();
    if (!r) return;
    rf_analytics_event(gm, "Stats", "Kills", r->label, 1);
    double total = 0;
    {
        const sc_bracket bracket(gm.save);
        total = sc_inc(gm.save, "kills", r->key, 1);
    }
    on_kill_counted(gm, total);
}

void baddie::fields(field_visitor& v) {
    instance::fields(v);
    v.field("spd", spd);
    v.field("freeze", freeze);
    v.field("timer", timer);
    v.field("player_kill", player_kill);
    v.field("points", points);
}

} // namespace rf
