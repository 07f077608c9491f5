// The tick in its order, and drawing by depth.
#include "platform/engine.hpp"

#include "platform/assets.hpp"
#include "platform/num.hpp"
#include "platform/trig.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace rf {

namespace {

// The room's instances as a pass walks them, those of the pass's start and no more (the list
// only grows meanwhile, but the walk holds to its length all the same). The list's storage is
// looked up again after a handler has run, which may have moved it, and not at every step: the
// passes that call a handler now and then walk most instances without one.
class pass_walk {
  public:
    explicit pass_walk(const std::vector<std::unique_ptr<instance>>& list)
        : list_(list), count_(list.size()) {
        handler_ran();
    }
    std::size_t count() const { return count_; }
    // The i-th instance, or null past the list's end.
    instance* at(std::size_t i) const { return i < size_ ? data_[i].get() : nullptr; }
    void handler_ran() {
        data_ = list_.data();
        size_ = list_.size();
    }

  private:
    const std::vector<std::unique_ptr<instance>>& list_;
    std::size_t count_;
    const std::unique_ptr<instance>* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

key key_from_name(std::string_view n) {
    if (n == "left") return key::left;
    if (n == "right") return key::right;
    if (n == "space") return key::space;
    if (n == "p") return key::p;
    if (n == "m") return key::m;
    if (n == "escape") return key::escape;
    return key::count;
}

engine::engine(const engine_options& opt)
    : options(opt), games(&tick_count, opt.games_service_available),
      ads(&tick_count, opt.ads_ready_after), browser(std::make_unique<web_browser>(&tick_count)) {
    rng.seed(opt.seed);
}

bool engine::load_assets(std::string* error) {
    return sprites.load_embedded(options.content, error);
}

bool engine::load_room(const std::string& name, std::string* error) {
    auto text = assets::find(options.content.files, "rooms/" + name + ".room");
    if (!text) {
        if (error) *error = "missing room rooms/" + name + ".room";
        return false;
    }
    room_layout layout;
    if (!parse_room(name, *text, *this, layout, error)) return false;
    rooms_[name] = std::move(layout);
    return true;
}

void engine::goto_room(const std::string& name) {
    auto it = rooms_.find(name);
    if (room_start_log) room_start_log();
    world.enter(it == rooms_.end() ? nullptr : &it->second);
}

void engine::add_overlap(std::string kind, std::string other) {
    overlaps_.push_back({std::move(kind), std::move(other)});
}

void engine::apply_input() {
    // While captured, `input` is only a view: the real state carries on in owner_input_.
    input_state& real = captured_ ? owner_input_ : input;
    real.clear_edges();
    while (!pending_.empty()) {
        input_event e = pending_.front();
        pending_.pop_front();
        if (input_log) input_log(tick_count, e);
        if (e.kind == input_event::type::outside) {
            const auto what = static_cast<outside>(e.slot);
            if (what == outside::focus_lost) focus_lost();
            if (what == outside::games_service_available) games.set_available(true);
            if (what == outside::games_service_unavailable) games.set_available(false);
            continue;
        }
        if (e.kind == input_event::type::key_down || e.kind == input_event::type::key_up) {
            if (e.k == key::count) continue;
            int k = static_cast<int>(e.k);
            bool down = e.kind == input_event::type::key_down;
            if (down && !real.key_held[k]) real.key_pressed[k] = true;
            if (!down && real.key_held[k]) real.key_released[k] = true;
            real.key_held[k] = down;
            continue;
        }
        if (e.slot < 0 || e.slot >= input_state::slots) continue;
        pointer_slot& p = real.pointer[static_cast<std::size_t>(e.slot)];
        p.x = e.x + cam.x; // logical screen to room units, through the camera as it stands now
        p.y = e.y + cam.y;
        if (e.kind == input_event::type::pointer_down) {
            p.went_down = true;
            p.held = true;
        } else if (e.kind == input_event::type::pointer_up) {
            p.went_up = true;
            p.held = false;
        }
    }

    if (!world.get(input_owner)) input_owner = {};
    bool capture = !input_owner.empty();
    if (capture) {
        if (!captured_) owner_input_ = input;
        input = owner_input_;
        input.clear_edges();
        for (auto& p : input.pointer)
            p.held = false;
        input.key_held.fill(false);
    } else if (captured_) {
        input = owner_input_;
    }
    captured_ = capture;
}

void engine::tick() {
    ticking_ = true;
    ++tick_count;
    apply_input();

    animations.update();

    // Countdown timers, before the steps, in timer order. A handler may start or stop the
    // instance's later timers, which then count (or not) in this same tick, as it may destroy it.
    // The timers of an instance held by the pause wait, but for those its kind lets count on.
    {
        pass_walk walk(world.instances());
        for (std::size_t i = 0; i < walk.count(); ++i) {
            instance* p = walk.at(i);
            if (!p) break;
            if (p->running_timers_ == 0) continue;
            const unsigned counting = p->held_ ? p->kind_->timers_in_pause : ~0u;
            unsigned pending = p->running_timers_ & counting;
            while (pending != 0 && !p->destroyed()) {
                int t = std::countr_zero(pending);
                double& c = p->timers_[static_cast<std::size_t>(t)];
                c -= 1;
                // With the tolerance of every comparison: 0.1 s at 60 ticks is 6.000000000000001
                // ticks and must fire on the sixth.
                if (c > 1e-5) {
                    pending &= pending - 1;
                    continue;
                }
                c = -1;
                p->running_timers_ &= static_cast<std::uint16_t>(~(1u << t));
                p->on_timer(t);
                walk.handler_ran();
                pending = p->running_timers_ & counting & (~0u << (t + 1));
            }
        }
        world.sweep();
    }

    // The primary pointer's press and release handlers.
    {
        const pointer_slot& p0 = (captured_ ? owner_input_ : input).pointer[0];
        instance* owner = captured_ ? world.get(input_owner) : nullptr;
        auto reaches = [&](const instance& i) {
            return !i.destroyed() && (!captured_ || &i == owner);
        };
        if (p0.went_down || p0.went_up) {
            const auto& list = world.instances();
            std::size_t n = list.size();
            for (std::size_t i = 0; i < n && i < list.size(); ++i)
                if (reaches(*list[i]) && p0.went_down) list[i]->on_pointer_press(p0.x, p0.y);
            for (std::size_t i = 0; i < n && i < list.size(); ++i)
                if (reaches(*list[i]) && p0.went_up) list[i]->on_pointer_release(p0.x, p0.y);
        }
        world.sweep();
    }

    // Steps in creation order; instances created here take their first step next tick. Whether
    // the game is paused is asked as each held kind's step comes up, so a pause that a step
    // starts holds the instances after it in this same tick and the ones before it from the next.
    {
        // The pause flag as last found, and at which count of the room's changes.
        const int* flag = nullptr;
        std::uint64_t flag_at = ~std::uint64_t{0};
        auto now_paused = [&] {
            if (world.changes() != flag_at) {
                flag = pause_flag();
                flag_at = flag ? world.changes() : ~std::uint64_t{0};
            }
            return flag ? *flag == 1 : paused();
        };
        const auto& list = world.instances();
        std::size_t n = list.size();
        for (std::size_t i = 0; i < n && i < list.size(); ++i) {
            instance* p = list[i].get();
            if (p->destroyed()) continue;
            p->held_ = p->kind_ && p->kind_->held_in_pause && now_paused();
            if (!p->held_) p->on_step();
        }
        world.sweep();
    }

    // Motion by speed, direction and gravity, of everything not held by the pause. Gravity pulls
    // nearly everything the same way, so its components are worked out again only when its
    // direction changes.
    double pulled = 270, pull_cos = 0, pull_sin = -1;
    trig::cos_sin_degrees(pulled, pull_cos, pull_sin);
    for (auto& p : world.instances()) {
        if (p->destroyed() || p->held_) continue;
        if (p->gravity != 0) {
            if (num::bits(p->gravity_direction) != num::bits(pulled)) {
                pulled = p->gravity_direction;
                trig::cos_sin_degrees(pulled, pull_cos, pull_sin);
            }
            double h = p->hspeed() + p->gravity * pull_cos;
            double v = p->vspeed() - p->gravity * pull_sin;
            p->speed = trig::hypot(h, v);
            if (p->speed != 0) p->direction = trig::fmod_360(trig::atan2_degrees(-v, h) + 360.0);
        }
        if (p->speed != 0) {
            p->x += p->hspeed();
            p->y += p->vspeed();
        }
    }

    run_overlaps();
    world.sweep();
    run_view_and_animation();
    world.sweep();

    if (world.restart_requested()) {
        if (room_start_log) room_start_log();
        world.carry_out_restart();
    }
    if (sound.backend()) sound.backend()->advance_tick();
    ticking_ = false;
    if (tick_log) tick_log(tick_count);
}

void engine::run_overlaps() {
    // Both kinds come from the room's per-kind lists. The second kind's instances are taken
    // as they stand when the pair starts: one that a handler destroys is still skipped, and
    // instances created or changed into that kind during the pass are not added. Collision
    // boxes depend on nothing but the instance, so each is worked out once per span (a span
    // ends with every handler run) and shared by every pair and by the view pass after.
    ++pass_span_;
    // NaN meets nothing: every comparison of the overlap test is false.
    constexpr double never = std::numeric_limits<double>::quiet_NaN();
    auto other_box = [&](const instance& b) {
        bool collides = false;
        const box& bb = pass_box(b, collides);
        return collides && !b.destroyed() ? bb : box{never, never, never, never};
    };
    for (overlap_pair& pair : overlaps_) {
        if (!pair.first) pair.first = kinds.find(pair.kind);
        if (!pair.second) pair.second = kinds.find(pair.other);
        if (!pair.first || !pair.second) continue;
        overlap_others_.clear();
        for (instance* b : world.members_of(pair.second))
            overlap_others_.push_back({b, other_box(*b)});
        gather_others();
        // Nothing of the second kind can meet anything: no handler runs, and boxes have no
        // effects to leave out.
        if (!others_meet_) continue;
        // Rows whose box misses the box around the others run nothing: the pass starts at the
        // first that meets it, or not at all.
        const std::vector<instance*>& firsts = world.members_of(pair.first);
        std::size_t from = 0;
        for (; from < firsts.size(); ++from) {
            const instance& a = *firsts[from];
            if (a.destroyed()) continue;
            // A box has no effects: asking it of one without collision changes nothing.
            bool collides = false;
            if (pass_box(a, collides).overlaps(others_around_) && collides) break;
        }
        if (from == firsts.size()) continue;
        world.each_of(
            pair.first,
            [&](instance& a) {
                bool collides = false;
                box a_box = pass_box(a, collides);
                if (!collides || !a_box.overlaps(others_around_)) return;
                // Only this pass changes the list, and not in this loop: its place and length
                // hold across the handlers.
                const overlap_other* others = overlap_others_.data();
                const std::size_t count = overlap_others_.size();
                for (std::size_t j = 0; j < count; ++j) {
                    const overlap_other& o = others[j];
                    if (!a_box.overlaps(o.b) || o.inst == &a) continue;
                    a.on_overlap(*o.inst);
                    ++pass_span_;
                    if (a.destroyed()) break;
                    a_box = pass_box(a, collides);
                    for (overlap_other& r : overlap_others_)
                        r.b = other_box(*r.inst);
                    gather_others();
                }
            },
            from);
    }
}

void engine::gather_others() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    box& u = others_around_;
    u = {inf, inf, -inf, -inf};
    // A NaN side takes no part (its comparisons fail), and a box with one meets nothing anyway.
    for (const overlap_other& o : overlap_others_) {
        const box& b = o.b;
        if (b.left < u.left) u.left = b.left;
        if (b.top < u.top) u.top = b.top;
        if (b.right > u.right) u.right = b.right;
        if (b.bottom > u.bottom) u.bottom = b.bottom;
    }
    // Meeting anything takes a left side below some right side: none is NaN or infinite here.
    others_meet_ = u.left < inf;
}

void engine::run_view_and_animation() {
    box view = cam.view();
    pass_walk walk(world.instances());
    for (std::size_t i = 0; i < walk.count(); ++i) {
        instance* p = walk.at(i);
        if (!p) break;
        if (p->destroyed() || !p->kind_->watches_view) continue;
        bool collides = false;
        const box& pb = pass_box(*p, collides);
        const box b = collides ? pb : box{p->x, p->y, p->x, p->y};
        bool outside = b.right < view.left || b.left > view.right || b.bottom < view.top ||
                       b.top > view.bottom;
        if (outside) {
            p->on_outside_view();
            walk.handler_ran();
            ++pass_span_;
        }
    }
    ++pass_span_;
    walk.handler_ran();
    for (std::size_t i = 0; i < walk.count(); ++i) {
        instance* p = walk.at(i);
        if (!p) break;
        if (p->destroyed() || p->held_ || p->frame_speed == 0) continue;
        int count = p->frame_count();
        if (count <= 0) continue;
        p->frame += p->frame_speed;
        if (p->frame >= count) {
            p->frame -= count * std::floor(p->frame / count);
            p->on_animation_end();
            walk.handler_ran();
        } else if (p->frame < 0) {
            p->frame += count * std::ceil(-p->frame / count);
            if (p->frame >= count) p->frame = 0;
            p->on_animation_end();
            walk.handler_ran();
        }
    }
}

void engine::draw_scene(canvas& c) {
    struct item {
        double depth;
        std::uint64_t order;
        const tile_layer* tiles;
        instance* inst;
    };
    std::vector<item> items;
    if (const room_layout* l = world.layout()) {
        std::uint64_t k = 0;
        for (const tile_layer& t : l->tiles)
            items.push_back({t.depth, k++, &t, nullptr});
    }
    for (auto& p : world.instances())
        if (!p->destroyed() && p->visible) items.push_back({p->depth, 0, nullptr, p.get()});
    std::stable_sort(items.begin(), items.end(), [](const item& a, const item& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return (a.tiles != nullptr) > (b.tiles != nullptr); // layers before instances of the depth
    });
    box view = cam.view();
    for (const item& it : items) {
        if (it.tiles) {
            const tile_layer& t = *it.tiles;
            const sprite* s = t.pic;
            if (!s || s->width <= 0) continue;
            double x0 = std::max(t.x1, t.x1 + std::floor((view.left - t.x1) / s->width) * s->width);
            double y0 =
                std::max(t.y1, t.y1 + std::floor((view.top - t.y1) / s->height) * s->height);
            for (double ty = y0; ty < t.y2 && ty < view.bottom; ty += s->height)
                for (double tx = x0; tx < t.x2 && tx < view.right; tx += s->width)
                    c.sprite(s, t.frame, tx + s->origin_x, ty + s->origin_y);
        } else {
            it.inst->on_draw(c);
        }
    }
}

void engine::draw(renderer& r) {
    r.begin_frame(black);
    canvas c(r, cam, sprites);
    draw_scene(c);
    r.end_frame();
}

} // namespace rf
