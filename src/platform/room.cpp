// Room: instance bookkeeping, layout parsing and restarts.
#include "platform/room.hpp"

#include "platform/engine.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace rf {

const kind_info* room::find_kind(std::string_view name) const {
    return eng_.kinds.find(name);
}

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
    i.destroyed_ = true;
    dirty_ = true;
    count_live(i.kind_, -1);
    ++changes_;
    i.on_destroy();
}

instance* room::change_kind(instance& old, std::string_view kind) {
    const kind_info* k = eng_.kinds.find(kind);
    if (!k || !k->make || old.destroyed_) return &old;
    auto it = std::find_if(list_.begin(), list_.end(), [&](auto& p) { return p.get() == &old; });
    if (it == list_.end()) return &old;
    std::unique_ptr<instance> fresh = k->make();
    fresh->eng_ = &eng_;
    fresh->kind_ = k;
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
    leave_members(&old);
    join_members(raw);
    ++reshuffles_;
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
    std::sort(pruned_.begin(), pruned_.end());
    pruned_.erase(std::unique(pruned_.begin(), pruned_.end()), pruned_.end());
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
        for (auto& [field, value] : pi.settings)
            set_field(*i, field, value);
        // A setting is part of the layout; some kinds read theirs when the room starts.
    }
}

void room::enter(const room_layout* layout) {
    layout_ = layout;
    place_layout();
    std::size_t n = list_.size();
    for (std::size_t i = 0; i < n && i < list_.size(); ++i) {
        instance* p = list_[i].get();
        if (!p->destroyed_ && p->persistent) p->on_room_start();
    }
}

void room::carry_out_restart() {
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

// --- layout file --------------------------------------------------------------------------

namespace {

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

bool to_double(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

bool parse_room(std::string_view name, std::string_view text, const engine& eng, room_layout& out,
                std::string* error) {
    out = room_layout{};
    out.name = std::string(name);
    std::size_t line_no = 0;
    std::size_t start = 0;
    auto bad = [&](const std::string& msg) {
        if (error)
            *error =
                "rooms/" + std::string(name) + ".room line " + std::to_string(line_no) + ": " + msg;
        return false;
    };
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        start = nl + 1;
        ++line_no;
        if (auto c = line.find(';'); c != std::string_view::npos) line = line.substr(0, c);
        auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "size") {
            if (w.size() != 3 || !to_double(w[1], out.width) || !to_double(w[2], out.height))
                return bad("size W H");
        } else if (w[0] == "tiles") {
            tile_layer t;
            double f = 0;
            if (w.size() != 8 || !to_double(w[2], f) || !to_double(w[3], t.x1) ||
                !to_double(w[4], t.y1) || !to_double(w[5], t.x2) || !to_double(w[6], t.y2) ||
                !to_double(w[7], t.depth))
                return bad("tiles SPRITE FRAME X1 Y1 X2 Y2 DEPTH");
            t.pic = eng.sprites.find(w[1]);
            if (!t.pic) return bad("unknown sprite '" + w[1] + "'");
            t.frame = static_cast<int>(f);
            out.tiles.push_back(t);
        } else if (w[0] == "instance") {
            placed_instance pi;
            if (w.size() < 4 || !to_double(w[2], pi.x) || !to_double(w[3], pi.y))
                return bad("instance KIND X Y [field=value ...]");
            pi.kind = w[1];
            const kind_info* k = eng.kinds.find(pi.kind);
            if (!k || !k->make) {
                // The room still opens; the line is reported so the missing kind is noticed.
                out.unknown_kinds.push_back(pi.kind);
                std::fprintf(stderr,
                             "rivetfall: rooms/%.*s.room line %zu: unknown kind '%s' left out\n",
                             static_cast<int>(name.size()), name.data(), line_no, pi.kind.c_str());
                continue;
            }
            for (std::size_t i = 4; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                if (eq == std::string::npos)
                    return bad("setting '" + w[i] + "' is not field=value");
                pi.settings.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
            out.instances.push_back(std::move(pi));
        } else {
            return bad("unknown line '" + w[0] + "'");
        }
    }
    return true;
}

namespace {

class setter final : public field_visitor {
  public:
    setter(std::string_view name, std::string_view value) : name_(name), value_(value) {
        if (value_.size() >= 2 && value_.front() == '"' && value_.back() == '"')
            value_ = value_.substr(1, value_.size() - 2);
    }
    bool found = false, ok = false;

    void field(std::string_view n, double& v) override {
        if (n != name_) return;
        found = true;
        ok = parse(v);
    }
    void field(std::string_view n, int& v) override {
        if (n != name_) return;
        found = true;
        double d = 0;
        ok = parse(d);
        if (ok) v = static_cast<int>(d);
    }
    void field(std::string_view n, std::string& v) override {
        if (n != name_) return;
        found = ok = true;
        v = std::string(value_);
    }
    void field(std::string_view n, color& v) override {
        if (n != name_) return;
        found = true;
        int r = 0, g = 0, b = 0;
        ok = std::sscanf(std::string(value_).c_str(), "%d,%d,%d", &r, &g, &b) == 3;
        if (ok)
            v = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                 static_cast<std::uint8_t>(b)};
    }
    void field(std::string_view n, instance_ref& v) override {
        if (n != name_) return;
        found = true;
        double d = 0;
        ok = parse(d);
        if (ok) v.id = static_cast<std::int64_t>(d);
    }
    void read_only(std::string_view n, double) override {
        if (n == name_) found = true;
    }
    void read_only(std::string_view n, const std::string&) override {
        if (n == name_) found = true;
    }

  private:
    bool parse(double& v) {
        double d = 0;
        auto [p, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), d);
        if (ec != std::errc() || p != value_.data() + value_.size()) return false;
        v = d;
        return true;
    }
    std::string_view name_;
    std::string_view value_;
};

} // namespace

bool set_field(has_fields& obj, std::string_view field, std::string_view value) {
    setter s(field, value);
    obj.fields(s);
    return s.found && s.ok;
}

} // namespace rf
