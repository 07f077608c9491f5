// The game as a whole: the engine plus the game's globals, save store and shared tables.
#pragma once

#include "director/globals.hpp"
#include "platform/engine.hpp"
#include "records/save_store.hpp"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace rf {

class control_game;

class game : public engine {
  public:
    explicit game(const engine_options& opt);

    // Loads the assets and the play room, once every kind is registered (register_all_kinds in
    // src/kinds.cpp). False with *error when an asset is broken or no kind is registered.
    bool load(std::string* error);
    // Creates the director, which runs the start-up sequence and enters the play room.
    void start();

    control_game* director() const {
        if (director_id_ == director_ref.id && director_at_ == world.changes()) return director_;
        return find_director();
    }

    // State that belongs to one subsystem (the roster, the achievement tables, ...): one T per
    // game, made on first use, so no subsystem needs a global.
    template <class T> T& part() {
        auto& slot = parts_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    rf::globals glob;
    save_store save;
    instance_ref director_ref;
    instance_ref audio_ref;

  private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
    control_game* find_director() const;
    // Kinds ask for the director many times a tick: the answer is kept until the room changes.
    mutable control_game* director_ = nullptr;
    mutable std::int64_t director_id_ = -1;
    mutable std::uint64_t director_at_ = ~std::uint64_t{0};
};

inline game& game_of(const instance& i) {
    return static_cast<game&>(i.eng());
}

} // namespace rf
