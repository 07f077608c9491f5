// The room: every instance in creation order, the placed layout, and restarts.
#pragma once

#include "platform/instance.hpp"
#include "platform/ref.hpp"
#include "platform/registry.hpp"
#include "platform/room_layout.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace rf {

class engine;

class room {
  public:
    explicit room(engine& e) : eng_(e) {}

    instance* create(std::string_view kind, double x, double y);
    template <class K> K& create(double x, double y);

    // Runs the destruction handler now; the instance stops receiving handlers at once and is
    // removed at the end of the phase.
    void destroy(instance& i);
    // Gives `i` a new kind in place: same id, place in the order and position; runs the new
    // kind's creation. Returns the new object (the old one is gone at the end of the tick).
    instance* change_kind(instance& i, std::string_view kind);

    instance* get(instance_ref r) const;
    template <class K> K* get(instance_ref r) const { return as<K>(get(r)); }
    template <class K> K* get(ref<K> r) const { return as<K>(get(instance_ref(r))); }
    // Counts the events after which get() may answer differently for some reference
    // (creations, destructions, changes of kind), for lookups that remember their answer.
    std::uint64_t changes() const { return changes_; }

    // `p` as a K, or nullptr: what dynamic_cast answers, asked once per kind. K may also be a
    // face some kinds show besides instance (a struct they derive from as well).
    template <class K> static K* as(instance* p) {
        if (!p) return nullptr;
        if (!p->kind_) return dynamic_cast<K*>(p);
        if (!p->kind_->template makes<K>(p)) return nullptr;
        if constexpr (std::is_base_of_v<instance, K>)
            return static_cast<K*>(p);
        else
            return dynamic_cast<K*>(p);
    }

    // Instances of K and of every kind derived from it, in creation order, live ones only.
    template <class K, class F> void each(F&& fn) {
        std::size_t n = list_.size();
        for (std::size_t i = 0; i < n && i < list_.size(); ++i) {
            instance* p = list_[i].get();
            if (p->destroyed_) continue;
            if (K* k = as<K>(p)) fn(*k);
        }
    }
    template <class F> void each_of(std::string_view kind, F&& fn) { each_of(find_kind(kind), fn); }
    // The live instances of the kind and the kinds derived from it, in creation order, each as
    // it stands when reached: instances created meanwhile wait, and a change of kind counts
    // from where in the order it happens on. `from` skips the first members_of(kind), as if
    // they had been reached and nothing done.
    template <class F> void each_of(const kind_info* kind, F&& fn, std::size_t from = 0);
    // The same instances as they stand now, destroyed ones not yet removed included; good until
    // the next creation, change of kind or sweep.
    const std::vector<instance*>& members_of(const kind_info* kind) const {
        return kind && kind->index < members_.size() ? members_[kind->index] : no_members_;
    }
    // The first live instance that is a K. Kinds ask for the player and the fence many times a
    // tick: the answer is kept until the room next changes (changes()), as nothing else moves it.
    template <class K> K* first() const {
        const std::size_t slot = detail::type_slot<K>();
        if (slot >= firsts_.size()) firsts_.resize(slot + 1);
        kept_first& kept = firsts_[slot];
        if (kept.at != changes_) {
            kept.found = nullptr;
            for (auto& p : list_)
                if (!p->destroyed_)
                    if (K* k = as<K>(p.get())) {
                        kept.found = k;
                        break;
                    }
            kept.at = changes_;
        }
        return static_cast<K*>(kept.found);
    }
    instance* first_of(std::string_view kind) const;
    template <class K> int count() const {
        int n = 0;
        for (auto& p : list_)
            if (!p->destroyed_ && as<K>(p.get())) ++n;
        return n;
    }
    // Live instances of the kind and the kinds derived from it; kept as they come and go.
    int count_of(std::string_view kind) const;
    int count_of(const kind_info* kind) const {
        return kind && kind->index < live_.size() ? live_[kind->index] : 0;
    }

    // Asks for a restart at the end of this tick: every instance that is not persistent goes
    // without its destruction handler, the layout is placed again, and the persistent instances
    // get on_room_start.
    void request_restart() { restart_requested_ = true; }
    bool restart_requested() const { return restart_requested_; }
    void enter(const room_layout* layout); // places the layout now and runs on_room_start
    void carry_out_restart();

    // Removes destroyed instances; called by the engine between phases.
    void sweep();

    const std::vector<std::unique_ptr<instance>>& instances() const { return list_; }
    // The id and creation order the next instance takes: a replay that starts at a room start
    // carries them, so that the instances the room places get the ids they had.
    std::int64_t next_id() const { return next_id_; }
    std::uint64_t next_order() const { return next_order_; }
    void continue_numbering(std::int64_t id, std::uint64_t order) {
        next_id_ = id;
        next_order_ = order;
    }
    const room_layout* layout() const { return layout_; }
    double width() const { return layout_ ? layout_->width : 0; }
    double height() const { return layout_ ? layout_->height : 0; }

  private:
    const kind_info* find_kind(std::string_view name) const;
    void count_live(const kind_info* k, int change);
    void join_members(instance* p);
    void leave_members(instance* p);
    instance* adopt(std::unique_ptr<instance> p, const kind_info* k, double x, double y);
    void place_layout();

    engine& eng_;
    std::vector<std::unique_ptr<instance>> list_;
    std::unordered_map<std::int64_t, instance*> by_id_;
    std::vector<std::unique_ptr<instance>> retired_; // replaced by a change of kind
    std::int64_t next_id_ = 100000;
    std::uint64_t next_order_ = 0;
    const room_layout* layout_ = nullptr;
    bool restart_requested_ = false;
    bool dirty_ = false;
    std::vector<int> live_; // by kind index: live instances of the kind or one derived from it
    std::vector<std::vector<instance*>> members_;           // by kind index, in creation order
    inline static const std::vector<instance*> no_members_; // of a kind never seen
    std::vector<std::size_t> pruned_; // the sweep's member lists to clear, kept for its storage
    std::uint64_t reshuffles_ = 0;    // member lists whose places moved (changes of kind, sweeps)
    std::uint64_t changes_ = 0;
    // first<K>'s answers by K's slot (detail::type_slot), each with the changes() it stands for.
    struct kept_first {
        void* found = nullptr;
        std::uint64_t at = ~std::uint64_t{0};
    };
    mutable std::vector<kept_first> firsts_;
};

template <class F> void room::each_of(const kind_info* kind, F&& fn, std::size_t from) {
    if (!kind) return;
    const std::uint64_t made_before = next_order_;
    std::uint64_t reshuffles = reshuffles_;
    const std::vector<instance*>& at_start = members_of(kind);
    from = std::min(from, at_start.size());
    std::uint64_t last = from > 0 ? at_start[from - 1]->order_ : 0;
    bool started = from > 0;
    std::size_t i = from;
    for (;;) {
        const std::vector<instance*>& m = members_of(kind);
        if (reshuffles != reshuffles_) {
            reshuffles = reshuffles_;
            i = started ? static_cast<std::size_t>(
                              std::upper_bound(m.begin(), m.end(), last,
                                               [](std::uint64_t o, const instance* p) {
                                                   return o < p->order_;
                                               }) -
                              m.begin())
                        : 0;
        }
        if (i >= m.size() || m[i]->order_ >= made_before) return;
        instance* p = m[i++];
        last = p->order_;
        started = true;
        if (!p->destroyed_) fn(*p);
    }
}

template <class K> K& room::create(double x, double y) {
    return *static_cast<K*>(create(K::kind_name_v, x, y));
}

} // namespace rf
