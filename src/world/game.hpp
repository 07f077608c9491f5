// The game as a whole: the engine plus the game's globals, save store and shared tables.
#pragma once

#include "platform/engine.hpp"
#include "world/globals.hpp"
#include "world/round_state.hpp"
#include "world/save_store.hpp"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace rf {

class game : public engine {
  public:
    explicit game(const engine_options& opt);

    // Loads the assets and the play room, once every kind is registered (register_all_kinds in
    // src/kinds.cpp). False with *error when an asset is broken or no kind is registered.
    bool load(std::string* error);
    // Creates the director, which runs the start-up sequence and enters the play room.
    void start();

    // The director; null while there is none.
    round_owner* director() const {
        if (director_id_ == director_ref.id && director_at_ == world.changes()) return director_;
        return find_director();
    }
    // The round state the director owns; null while there is no director.
    round_state* round() const {
        round_owner* d = director();
        // The director's round state, once made, stays where it is for the director's life.
        if (!round_ && d) round_ = d->owned_round();
        return round_;
    }
    // The director's pause flag: while it is 1 the kinds of play stand still.
    bool paused() const override {
        const int* f = pause_flag();
        return f && *f == 1;
    }
    // The flag stays where it is for the director's life, and the director changes only with
    // the room (it records itself in director_ref as it is created).
    const int* pause_flag() const override {
        const round_state* r = round();
        return r ? &r->pause : nullptr;
    }
    void focus_lost() override {
        if (round_owner* d = director()) d->on_focus_lost();
    }
    // What the music controller is told; null while there is none.
    music_cues* music() const { return world.get(audio_ref); }

    // State that belongs to one subsystem (the roster, the achievement tables, ...): one T per
    // game, made on first use, so no subsystem needs a global.
    template <class T> T& part() {
        auto& slot = parts_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    rf::globals glob;
    save_store save;
    ref<round_owner> director_ref; // the director, seen as the owner of the round state
    ref<music_cues> audio_ref;     // the music controller, seen as what it is told

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
    round_owner* find_director() const;
    // Kinds ask for the round state many times a tick: the director is kept until the room
    // changes.
    mutable round_owner* director_ = nullptr;
    mutable std::int64_t director_id_ = -1;
    mutable std::uint64_t director_at_ = ~std::uint64_t{0};
    mutable round_state* round_ = nullptr; // the kept director's, once it has one
};

inline game& game_of(const instance& i) {
    return static_cast<game&>(i.eng());
}

} // namespace rf
