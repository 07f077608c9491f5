// The pickup cycle shared by every pickup kind.
#include "pickups/pickup.hpp"

#include "platform/num.hpp"
#include "player/weapon.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"
#include "world/score.hpp"

#include <algorithm>

namespace rf {

// Runs one pickup through a repeating cycle driven by a few flags. While item_spawn is 1, on_step
// places it unseen, has the kind choose a sprite and starts the spawn timer; on_timer then shows
// it. From there on_step grows it, counts down its stay and shrinks it, unless on_overlap meets a
// weapon and sets triggered, which turns the rest into a burst. Both endings restore the "check"
// sprite and set item_spawn, and the kinds' choose_sprite relies on that sprite to choose afresh.
void pickup::on_create() {
    set_sprite(game_of(*this).sprites.get("check"));
    depthExplode = -5000;
    rotate_speed_default = 3;
    rotate_speed = 3;
    item_spawn = 1;
    item_spawn_offset = 20;
    item_despawn_speed = 6;
    item_change_sprite = 0;
    frame_speed = kind_frame_speed;
}

// The offset is taken off both sides, so with 20 and no round, y falls between 308 and 620. The
// building has to be wider and taller than twice the offset.
void pickup::place_randomly(game& gm) {
    const round_state* d = gm.round();
    const double x1 = d ? d->building_x1 : building_left, x2 = d ? d->building_x2 : 480;
    const double y1 = d ? d->building_y1 : 288, y2 = d ? d->building_y2 : 640;
    x = gm.rng.range(x1 + item_spawn_offset, x2 - item_spawn_offset);
    y = gm.rng.range(y1 + item_spawn_offset, y2 - item_spawn_offset);
}

void pickup::on_step() {
    game& gm = game_of(*this);
    if (item_spawn == 1) {
        place_randomly(gm);
        visible = 0;
        depth = placed_depth;
        set_scale(0);
        alpha = 1;
        item_change_sprite = 1;
        triggered = 0;
        set_timer(spawn_timer, item_spawn_speed * engine::tick_rate);
        timer = item_despawn_speed;
        item_spawn = 0;
    } else {
        // The burst starts at alpha 1 and loses 0.05 a tick, so it lasts about 21 ticks before the
        // cycle restarts.
        if (triggered == 1) {
            set_scale(scale + 10);
            alpha -= 0.05;
            if (num::lt(alpha, 0)) {
                set_sprite_named(gm, "check");
                item_spawn = 1;
            }
        } else if (visible == 1) {
            angle += rotate_speed;
            if (num::lt(timer, 0)) {
                // Shrinking from full size takes about 11 ticks, and the pickup can still be
                // collected during them.
                set_scale(scale - 0.1);
                if (num::lt(scale, 0)) {
                    set_sprite_named(gm, "check");
                    item_spawn = 1;
                }
            } else {
                timer -= 1 / engine::tick_rate;
                if (num::lt(scale, 1)) set_scale(scale + 0.1);
            }
        }
    }

    // Comes after the placement above, so the sprite is chosen in the same tick and the waiting
    // pickup already reserves the room of its real look.
    if (item_change_sprite == 1) {
        item_change_sprite = 0;
        choose_sprite(gm);
    }
}

void pickup::on_timer(int n) {
    if (n == spawn_timer) visible = 1;
}

void pickup::on_overlap(instance& other) {
    game& gm = game_of(*this);
    if (auto* w = dynamic_cast<weapon*>(&other)) {
        // Unseen pickups cannot be collected, and triggered keeps a second weapon from collecting
        // the same one during its burst.
        if (visible != 1 || triggered != 0) return;
        triggered = 1;
        depth = depthExplode;
        const std::string sound = collect(gm, *w);
        w->destroy = 1;
        gm.sound.play(sound, 65, false, gm.glob.audio_sound_effects_volume);
        return;
    }
    // A waiting pickup makes way for another one, but not while the pause holds it.
    if (held()) return;
    if (visible == 0 && other.is_a("pickup")) place_randomly(gm);
}

box pickup::collision_box() const {
    if (visible == 1 && triggered == 0) return instance::collision_box();
    const sprite* s = get_sprite();
    // This test comes before s is used. Without a collision shape the box shrinks to a point.
    if (!has_collision()) return {x, y, x, y};
    // The right and bottom pixels belong to the shape, hence the + 1: left 0 and right 31 make a
    // box 32 wide.
    const pixel_box& b = s->bbox;
    return {x + b.left - s->origin_x, y + b.top - s->origin_y, x + b.right + 1 - s->origin_x,
            y + b.bottom + 1 - s->origin_y};
}

bool pickup::sprite_is(const char* name) const {
    return get_sprite() && get_sprite()->name == name;
}

void pickup::set_sprite_named(game& gm, const char* name) {
    set_sprite(gm.sprites.get(name));
    frame = 0;
}

void pickup::say(game& gm, const std::string& text) {
    score& label = gm.world.create<score>(x, y);
    label.s_text = text;
}

void pickup::fields(field_visitor& v) {
    instance::fields(v);
    v.field("item_spawn_speed", item_spawn_speed);
    v.field("item_spawn_offset", item_spawn_offset);
    v.field("item_despawn_speed", item_despawn_speed);
    v.field("rotate_speed_default", rotate_speed_default);
    v.field("rotate_speed", rotate_speed);
    v.field("depthExplode", depthExplode);
    v.field("item_spawn", item_spawn);
    v.field("item_change_sprite", item_change_sprite);
    v.field("triggered", triggered);
    v.field("timer", timer);
    // A pause holds the spawn countdown where it stands: old_alarm shows it (-1: none was
    // running), 0 when nothing is held.
    v.read_only("old_alarm", held() ? countdown(spawn_timer) : 0);
    v.field("scale", scale);
}

} // namespace rf
