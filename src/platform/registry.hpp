// The kinds of the game: names, base kinds and factories.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace rf {

class instance;
struct box;

struct kind_info {
    std::string name;
    const kind_info* base = nullptr;
    std::size_t index = 0; // registration order: a kind's slot in per-kind tables
    std::function<std::unique_ptr<instance>()> make; // empty for abstract kinds
    // False when the kind keeps the base's empty on_outside_view: the view test is skipped.
    bool watches_view = true;
    // True when the kind has a collision box of its own (an override of collision_box): the
    // engine's passes then ask it, and work out instance's box inline for every other kind.
    bool own_box = true;
    // True when the kind stands still while the game is paused (instance::held_in_pause); bit n
    // of timers_in_pause set when its timer n counts on all the same.
    bool held_in_pause = false;
    std::uint16_t timers_in_pause = 0;

    bool is_a(std::string_view other) const {
        for (const kind_info* k = this; k; k = k->base)
            if (k->name == other) return true;
        return false;
    }
    bool is_a(const kind_info* other) const {
        for (const kind_info* k = this; k; k = k->base)
            if (k == other) return true;
        return false;
    }

    // Whether this kind's objects are a C++ K, asked of the type system once per kind and K:
    // every object of a kind comes from its one factory, so the answer never changes.
    template <class K> bool makes(const instance* sample) const;

  private:
    enum : std::int8_t { unknown = -1, no = 0, yes = 1 };
    mutable std::vector<std::int8_t> makes_;
};

namespace detail {
std::size_t next_type_slot();
template <class K> std::size_t type_slot() {
    static const std::size_t slot = next_type_slot();
    return slot;
}
} // namespace detail

template <class K> bool kind_info::makes(const instance* sample) const {
    std::size_t slot = detail::type_slot<K>();
    if (slot >= makes_.size()) makes_.resize(slot + 1, unknown);
    std::int8_t& known = makes_[slot];
    if (known == unknown) known = dynamic_cast<const K*>(sample) ? yes : no;
    return known == yes;
}

class registry {
  public:
    // Registers K under `name`, derived from the already registered `base` (or none).
    template <class K> void add(std::string name, std::string_view base = {}) {
        traits t;
        // Without an override of its own or of a base, the handler's address is instance's.
        t.watches_view = !std::is_same_v<decltype(&K::on_outside_view), void (instance::*)()>;
        t.own_box = !std::is_same_v<decltype(&K::collision_box), box (instance::*)() const>;
        t.held_in_pause = K::held_in_pause;
        t.timers_in_pause = K::timers_in_pause;
        add_info(
            std::move(name), base, [] { return std::unique_ptr<instance>(new K()); }, t);
    }
    void add_abstract(std::string name, std::string_view base = {});
    const kind_info* find(std::string_view name) const;
    std::size_t size() const { return kinds_.size(); }

  private:
    struct traits {
        bool watches_view = true;
        bool own_box = true;
        bool held_in_pause = false;
        std::uint16_t timers_in_pause = 0;
    };
    void add_info(std::string name, std::string_view base,
                  std::function<std::unique_ptr<instance>()> make, traits t);
    // Scripts and rooms name kinds: a hash, found without a string copy.
    struct name_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<kind_info>, name_hash, std::equal_to<>> kinds_;
};

} // namespace rf
