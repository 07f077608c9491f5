// Room: instance bookkeeping and restarts.
#include "platform/room.hpp"

#include "platform/engine.hpp"

#include <algorithm>
#include <cstdio>

namespace rf {

// Owns the room's instances in list_ and keeps the id table, the member lists and the live counts
// in step with it. Destroying an instance only marks it and lowers the counts; sweep later unlinks
// and frees it, so lookups have to skip marked instances until then. A change of kind puts a new
// object under the old id, and a restart marks what is not persistent, sweeps and enters the
// layout again.
const kind_info* room::find_kind(std::string_view name) const {
    return eng_.kinds.find(name);
}

// An instance counts for its own kind and for each base. Counts fall when it is marked, not when
// it is swept, so each marking must lower them exactly once.
void room::count_live(const kind_info* k, int change) {
    for (; k; k = k->base) {
        if (k->index >= live_.size()) live_.resize(k->index + 1, 0);
        live_[k->index] += change;
    }
}

void room::join_members(instance* p) {
    for (const kind_info* k = p->kind_; k; k = k->base) {
        if (k->index >= members_.size()) members_.resize(k->index + 1);
        auto& m = members_[k->index];
        // Only a change of kind brings an instance in behind the newest one.
        auto at =
            std::upper_bound(m.begin(), m.end(), p->order_,
                             [](std::uint64_t o, const instance* q) { return o < q->order_; });
        // Keeps the list in creation order: order 3 joining 1 and 5 goes between them.
        m.insert(at, p);
    }
}

void room::leave_members(instance* p) {
    for (const kind_info* k = p->kind_; k; k = k->base)
        if (k->index < members_.size()) std::erase(members_[k->index], p);
}

instance* room::adopt(std::unique_ptr<instance> p, const kind_info* k, double x, double y) {
    p->eng_ = &eng_;
    p->kind_ = k;
    p->id_ = next_id_++;
    p->order_ = next_order_++;
    p->x = p->xstart = x;
    p->y = p->ystart = y;
    instance* raw = p.get();
    by_id_[raw->id_] = raw;
    list_.push_back(std::move(p));
    join_members(raw);
    count_live(k, 1);
    ++changes_;
    // Runs last, so the handler can already find its instance by id or kind. It may create others
    // and make list_ reallocate; raw stays good because the object itself does not move.
    raw->on_create();
    return raw;
}

instance* room::create(std::string_view kind, double x, double y) {
    const kind_info* k = eng_.kinds.find(kind);
    if (!k || !k->make) {
        std::fprintf(stderr, "rivetfall: cannot create unknown kind '%.*s'\n",
                     static_cast<int>(kind.size()), kind.data());
        return nullptr;
    }
    return adopt(k->make(), k, x, y);
}

void room::destroy(instance& i) {
    if (i.destroyed_) return;
    // Marked before the handler runs, so a second destroy from inside it returns at once.
    i.destroyed_ = true;
    dirty_ = true;
    count_live(i.kind_, -1);
    ++changes_;
    i.on_destroy();
}

instance* room::change_kind(instance& old, std::string_view kind) {
    const kind_info* k = eng_.kinds.find(kind);
    // A refused change returns the old object, so callers go on with the returned pointer either
    // way.
    if (!k || !k->make || old.destroyed_) return &old;
    auto it = std::find_if(list_.begin(), list_.end(), [&](auto& p) { return p.get() == &old; });
    if (it == list_.end()) return &old;
    std::unique_ptr<instance> fresh = k->make();
    fresh->eng_ = &eng_;
    fresh->kind_ = k;
    // Only the fields copied here carry over; speed, frame, timers and the rest start as the new
    // object has them.
    fresh->id_ = old.id_;
    fresh->order_ = old.order_;
    fresh->x = old.x;
    fresh->y = old.y;
    fresh->xstart = old.xstart;
    fresh->ystart = old.ystart;
    fresh->persistent = old.persistent;
    instance* raw = fresh.get();
    old.destroyed_ = true; // the old object receives nothing more
    count_live(old.kind_, -1);
    count_live(k, 1);
    ++changes_;
    // Sweep looks only through list_, which the old object is about to leave, so its member
    // entries must go now.
    leave_members(&old);
    join_members(raw);
    ++reshuffles_;
    // Kept until the next sweep, so a handler of the old object that asked for the change can
    // still finish.
    retired_.push_back(std::move(*it));
    *it = std::move(fresh);
    by_id_[raw->id_] = raw;
    eng_.animations.forget(&old);
    raw->on_create();
    return raw;
}

instance* room::get(instance_ref r) const {
    if (r.id < 0) return nullptr;
    auto it = by_id_.find(r.id);
    if (it == by_id_.end() || it->second->destroyed_) return nullptr;
    return it->second;
}

instance* room::first_of(std::string_view kind) const {
    for (instance* p : members_of(find_kind(kind)))
        if (!p->destroyed_) return p;
    return nullptr;
}

int room::count_of(std::string_view kind) const {
    return count_of(find_kind(kind));
}

void room::sweep() {
    if (!dirty_ && retired_.empty()) return;
    for (auto& p : list_)
        if (p->destroyed_) {
            by_id_.erase(p->id_);
            eng_.animations.forget(p.get());
            for (const kind_info* k = p->kind_; k; k = k->base)
                pruned_.push_back(k->index);
        }
    // Three destroyed instances of one kind push its index three times; each list needs only one
    // pass.
    std::sort(pruned_.begin(), pruned_.end());
    pruned_.erase(std::unique(pruned_.begin(), pruned_.end()), pruned_.end());
    // Must come before list_ is pruned: the test reads destroyed_ through pointers to objects that
    // list_ frees.
    for (std::size_t k : pruned_)
        std::erase_if(members_[k], [](const instance* p) { return p->destroyed_; });
    pruned_.clear();
    ++reshuffles_;
    std::erase_if(list_, [](auto& p) { return p->destroyed_; });
    retired_.clear();
    dirty_ = false;
}

void room::place_layout() {
    if (!layout_) return;
    for (const placed_instance& pi : layout_->instances) {
        instance* i = create(pi.kind, pi.x, pi.y);
        if (!i) continue;
        // Settings arrive after on_create has run, so that handler still sees the defaults.
        for (auto& [field, value] : pi.settings)
            set_field(*i, field, value);
        // A setting is part of the layout; some kinds read theirs when the room starts.
    }
}

void room::enter(const room_layout* layout) {
    layout_ = layout;
    place_layout();
    // The count is fixed first, so instances added by these handlers are not visited, and indexing
    // still works if list_ reallocates.
    std::size_t n = list_.size();
    for (std::size_t i = 0; i < n && i < list_.size(); ++i) {
        instance* p = list_[i].get();
        if (!p->destroyed_ && p->persistent) p->on_room_start();
    }
}

void room::carry_out_restart() {
    // Cleared first, so a restart requested while the layout is being entered is kept.
    restart_requested_ = false;
    for (auto& p : list_)
        if (!p->persistent && !p->destroyed_) {
            p->destroyed_ = true; // no destruction handler on a restart
            dirty_ = true;
            count_live(p->kind_, -1);
            ++changes_;
        }
    sweep();
    enter(layout_);
}

} // namespace rf
