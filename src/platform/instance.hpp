// The base of every game kind: built-in fields, handlers and countdown timers.
#pragma once

#include "platform/camera.hpp"
#include "platform/color.hpp"
#include "platform/fields.hpp"
#include "platform/num.hpp"
#include "platform/registry.hpp"
#include "platform/sprite.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace rf {

class canvas;
class engine;

class instance : public has_fields {
  public:
    static constexpr int timer_count = 12;

    // Whether the kind stands still while the game is paused (engine::paused): from the step
    // in which the engine finds the game paused until the one in which it finds it running
    // again, it is not stepped, moved or animated, and its timers wait where they stand, except
    // those whose bit is set in timers_in_pause. A kind says so by declaring its own.
    static constexpr bool held_in_pause = false;
    static constexpr std::uint16_t timers_in_pause = 0;

    instance() { timers_.fill(-1); }
    ~instance() override = default;
    instance(const instance&) = delete;
    instance& operator=(const instance&) = delete;

    // Handlers. A derived kind runs its base's handler first unless its rules say otherwise.
    virtual void on_create() {}
    virtual void on_step() {}
    virtual void on_draw(canvas& c);
    virtual void on_timer(int /*n*/) {}
    virtual void on_pointer_press(double /*x*/, double /*y*/) {}
    virtual void on_pointer_release(double /*x*/, double /*y*/) {}
    virtual void on_overlap(instance& /*other*/) {}
    virtual void on_outside_view() {}
    virtual void on_animation_end() {}
    virtual void on_destroy() {}
    virtual void on_room_start() {}

    // The collision box in room units; empty when the instance has no sprite.
    virtual box collision_box() const;
    bool has_collision() const { return sprite_ && !sprite_->bbox.empty(); }
    // The sprite's collision box at the instance's place and scale: what collision_box gives
    // unless the kind has a box of its own (kind_info::own_box). Inline for the engine's passes,
    // which work it out for every instance each tick.
    box sprite_box() const { return has_collision() ? sprite_box_of_collider() : box{x, y, x, y}; }
    // sprite_box of an instance that has_collision().
    box sprite_box_of_collider() const {
        const pixel_box& b = sprite_->bbox;
        // Unscaled, as nearly everything is: the products below are the offsets themselves, and
        // the left and top ones the smaller (the box is not empty).
        if (xscale == 1 && yscale == 1) {
            const double l = b.left - sprite_->origin_x, r = b.right + 1 - sprite_->origin_x;
            const double t = b.top - sprite_->origin_y, bo = b.bottom + 1 - sprite_->origin_y;
            return {x + l, y + t, x + r, y + bo};
        }
        return scaled_box();
    }

    void fields(field_visitor& v) override;

    // Countdown timers: a count above 0 is lowered by 1 each tick and fires on reaching 0 or less.
    void set_timer(int n, double count) {
        bool runs = count > 0;
        timers_[static_cast<std::size_t>(n)] = runs ? count : -1;
        if (runs)
            running_timers_ |= 1u << n;
        else
            running_timers_ &= ~(1u << n);
    }
    double countdown(int n) const { return timers_[static_cast<std::size_t>(n)]; }
    // Every timer's count and which run, for a replay that starts with this instance alive.
    const std::array<double, timer_count>& counts() const { return timers_; }
    std::uint16_t running_timers() const { return running_timers_; }
    void restore_timers(const std::array<double, timer_count>& counts, std::uint16_t running) {
        timers_ = counts;
        running_timers_ = running;
    }

    // Motion: speed along direction (degrees, counterclockwise, 0 toward +x), plus gravity.
    double hspeed() const {
        aim();
        return speed * aimed_cos_;
    }
    double vspeed() const {
        aim();
        return -speed * aimed_sin_;
    }
    void set_speed(double s) { speed = s; }
    void set_direction(double d) { direction = d; }

    void set_sprite(const sprite* s) { sprite_ = s; }
    const sprite* get_sprite() const { return sprite_; }
    int frame_count() const { return sprite_ ? sprite_->frame_count() : 0; }

    std::int64_t id() const { return id_; }
    instance_ref ref() const { return {id_}; }
    const kind_info& kind() const { return *kind_; }
    std::string_view kind_name() const;
    bool is_a(std::string_view kind_name) const;
    bool is_a(const kind_info* k) const { return kind_ && kind_->is_a(k); }
    bool destroyed() const { return destroyed_; }
    // Standing still for the pause: since its last step came up while the game was paused.
    bool held() const { return held_; }
    engine& eng() const { return *eng_; }

    // Built-in fields.
    double x = 0, y = 0;
    double xstart = 0, ystart = 0;
    double depth = 0;
    int visible = 1;
    bool persistent = false;
    double frame = 0;       // current frame (wraps around the frame count when drawn)
    double frame_speed = 1; // frames advanced per tick
    double xscale = 1, yscale = 1;
    double angle = 0;
    double alpha = 1;
    color tint = white;
    double speed = 0, direction = 0;
    double gravity = 0, gravity_direction = 270;

  private:
    friend class room;
    friend class engine;
    engine* eng_ = nullptr;
    const kind_info* kind_ = nullptr;
    const sprite* sprite_ = nullptr;
    std::int64_t id_ = -1;
    std::uint64_t order_ = 0; // creation order, kept across a change of kind
    bool destroyed_ = false;
    bool held_ = false;
    // The cosine and sine of the direction last moved along (0 degrees to begin with): most
    // instances keep their direction from tick to tick, and motion needs both.
    void aim() const {
        // Compared bit for bit: the sine of -0 is -0, of 0 is 0.
        if (num::bits(direction) != num::bits(aimed_)) turn();
    }
    void turn() const;      // works out the cosine and sine of the new direction
    box scaled_box() const; // sprite_box of a scaled instance
    mutable double aimed_ = 0, aimed_cos_ = 1, aimed_sin_ = 0;
    // The collision box and whether there is one, as the engine's overlap and view passes last
    // worked them out, and in which of their spans (engine::pass_span_): a box depends on nothing
    // but its instance, and within a span no handler has run.
    mutable box pass_box_{};
    mutable bool pass_collides_ = false;
    mutable std::uint64_t pass_box_at_ = 0;
    std::array<double, timer_count> timers_{};
    // Bit n is set while timer n runs, so the tick passes over instances with none running.
    std::uint16_t running_timers_ = 0;
};

} // namespace rf
