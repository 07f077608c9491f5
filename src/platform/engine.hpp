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
    // Told of every input as the tick that applies it takes it up (for a replay's recorder).
    std::function<void(std::int64_t tick, const input_event&)> input_log;
    // Told at the end of every tick, with the tick's number.
    std::function<void(std::int64_t tick)> tick_log;

    // Input capture for a modal screen. From the next tick on, while `input_owner` names a live
    // instance, only that instance gets the primary pointer's press and release handlers, and
    // `input` shows everyone else no edges and nothing held (positions stay); the owner reads the
    // whole state through input_for. A gone owner ends the capture by itself.
    instance_ref input_owner;
    const input_state& input_for(const instance& i) const {
        return captured_ && i.id() == input_owner.id ? owner_input_ : input;
    }
    bool input_captured() const { return captured_; }

    // Whether the game is paused now, as the game says: kinds held in pause stand still while it
    // is (instance::held_in_pause). Asked as each such instance's step comes up.
    virtual bool paused() const { return false; }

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
    const box& pass_box(const instance& p, bool& collides) const {
        if (p.pass_box_at_ != pass_span_) {
            p.pass_collides_ = p.has_collision();
            p.pass_box_ = p.collision_box();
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
    // Collision boxes are kept from the start of the overlap pass to the end of the view pass
    // (nothing but the room's sweep comes between them), and a handler run in either starts a
    // new span: it may move, change or destroy anything.
    std::uint64_t pass_span_ = 0;
    std::deque<input_event> pending_;
    bool captured_ = false;   // this tick's `input` is the blanked view of owner_input_
    input_state owner_input_; // the whole state while captured
};

} // namespace rf
