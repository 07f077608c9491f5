// The engine layer: kinds, the room, the tick, camera, input, sound, services and drawing.
#pragma once

#include "platform/animation.hpp"
#include "platform/camera.hpp"
#include "platform/canvas.hpp"
#include "platform/embedded_assets.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/room.hpp"
#include "platform/services.hpp"
#include "platform/sound.hpp"
#include "platform/sprite.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace rf {

// What the running system looks like to the game (the real one, or the one --profile names).
struct system_info {
    std::string name = "linux"; // "windows", "linux", "macosx", "ios", "android", "psp", "none"
    int display_width = 1080, display_height = 1920; // physical display in pixels
};

struct engine_options {
    std::uint64_t seed = 0;
    system_info system;
    bool games_service_available = true;
    std::int64_t ads_ready_after = -1;
    std::string save_dir = ".";
    embedded_assets content; // the game's sprites, fonts, sounds and rooms
};

class engine {
  public:
    static constexpr double tick_rate = 60;

    explicit engine(const engine_options& opt);
    virtual ~engine() = default;
    engine(const engine&) = delete;
    engine& operator=(const engine&) = delete;

    // Loads the sprites and fonts of options.content; false with *error when an asset is broken.
    bool load_assets(std::string* error);
    // Parses the room of that name among options.content; false with *error when it is broken.
    bool load_room(const std::string& name, std::string* error);
    // Enters the named room now: places it and runs the persistent instances' on_room_start.
    void goto_room(const std::string& name);

    // Baddie-like kinds get on_overlap(other) for every overlapping instance of `other` each tick.
    void add_overlap(std::string kind, std::string other);

    // Input changes delivered by a front end; they take effect in the next tick that runs.
    void queue_input(const input_event& e) { pending_.push_back(e); }
    // What a front end hears from outside (the focus lost, the games service coming and going):
    // queued like the player's input and applied by the next tick's input, never in between, so
    // that a replay holds it and a tick sees one answer throughout. The one way in for a network
    // client's news as well: post it from the game's thread, between ticks.
    void post_outside(outside what) {
        pending_.push_back({input_event::type::outside, static_cast<int>(what), 0, 0, key::count});
    }
    // Told of every input as the tick that applies it takes it up (for a replay's recorder).
    std::function<void(std::int64_t tick, const input_event&)> input_log;
    // Told at the end of every tick, with the tick's number.
    std::function<void(std::int64_t tick)> tick_log;
    // Told as a room is about to start (entered, or restarted at a tick's end), before anything
    // of it is placed: what outlives the room start stands as it will when the room begins.
    std::function<void()> room_start_log;
    // Whether a tick is running (a room start inside one is followed by the tick's sound).
    bool ticking() const { return ticking_; }

    // The input as it carries over from one tick to the next: positions, what is held, and the
    // capture of a modal screen.
    struct input_carry {
        input_state seen, real; // what the kinds see, and the whole state while captured
        bool captured = false;
        instance_ref owner;
    };
    input_carry carried_input() const { return {input, owner_input_, captured_, input_owner}; }
    void restore_input(const input_carry& c) {
        input = c.seen;
        owner_input_ = c.real;
        captured_ = c.captured;
        input_owner = c.owner;
    }

    // Input capture for a modal screen. From the next tick on, while `input_owner` names a live
    // instance, only that instance gets the primary pointer's press and release handlers, and
    // `input` shows everyone else no edges and nothing held (positions stay); the owner reads the
    // whole state through input_for. A gone owner ends the capture by itself.
    instance_ref input_owner;
    const input_state& input_for(const instance& i) const {
        return captured_ && i.id() == input_owner.id ? owner_input_ : input;
    }
    bool input_captured() const { return captured_; }

    // The focus was lost (outside::focus_lost), as the tick's input applies it: the game decides
    // what that pauses.
    virtual void focus_lost() {}

    // Whether the game is paused now, as the game says: kinds held in pause stand still while it
    // is (instance::held_in_pause). Asked as each such instance's step comes up.
    virtual bool paused() const { return false; }
    // Where paused() reads its answer when that is one flag, 1 while paused, that stays where it
    // is until the room next changes (room::changes()); null when there is none to read. The
    // step pass reads it there for each held instance instead of asking paused() each time.
    virtual const int* pause_flag() const { return nullptr; }

    // One whole tick of the game, without drawing.
    void tick();
    // Draws the current state through `r` (one frame of the logical screen).
    void draw(renderer& r);
    // Draws the tile layers and instances (between begin and end frame), for custom targets.
    void draw_scene(canvas& c);

    double room_width() const { return world.width(); }
    double room_height() const { return world.height(); }

    engine_options options;
    std::int64_t tick_count = 0;
    registry kinds;
    sprite_library sprites;
    room world{*this};
    camera cam;
    input_state input;
    animator animations;
    random_source rng;
    sound_system sound{&tick_count};
    games_service games;
    ad_service ads;
    analytics_service analytics{&tick_count};
    std::unique_ptr<web_browser> browser;
    has_fields* globals = nullptr; // the game's globals, for the dump and scripted writes

  private:
    void apply_input();
    void run_overlaps();
    void run_view_and_animation();
    // `p`'s collision box (collision_box(), whether or not it has one) and in `collides` whether
    // it has one, worked out once per span.
    // Inline in every pass (about a hundred a tick): a call costs as much as the box.
    [[gnu::always_inline]] const box& pass_box(const instance& p, bool& collides) const {
        if (p.pass_box_at_ != pass_span_) {
            const bool c = p.has_collision();
            p.pass_box_ = p.kind_->own_box ? p.collision_box()
                          : c              ? p.sprite_box_of_collider()
                                           : box{p.x, p.y, p.x, p.y};
            p.pass_collides_ = c;
            p.pass_box_at_ = pass_span_;
        }
        collides = p.pass_collides_;
        return p.pass_box_;
    }

    std::map<std::string, room_layout> rooms_;
    struct overlap_pair {
        std::string kind, other;
        const kind_info* first = nullptr; // found once registered; a kind is never dropped
        const kind_info* second = nullptr;
    };
    struct overlap_other {
        instance* inst;
        box b; // its collision box while it is live and has one; else a box that meets nothing
    };
    std::vector<overlap_pair> overlaps_;
    std::vector<overlap_other> overlap_others_; // kept between ticks for its storage
    // A box around every one of overlap_others_ that can meet anything, and whether there may be
    // one: a box that misses it misses each of them, since the test is strict on every side.
    box others_around_;
    bool others_meet_ = false;
    void gather_others();
    // Collision boxes are kept from the start of the overlap pass to the end of the view pass
    // (nothing but the room's sweep comes between them), and a handler run in either starts a
    // new span: it may move, change or destroy anything.
    std::uint64_t pass_span_ = 0;
    std::deque<input_event> pending_;
    bool ticking_ = false;
    bool captured_ = false;   // this tick's `input` is the blanked view of owner_input_
    input_state owner_input_; // the whole state while captured
};

} // namespace rf
