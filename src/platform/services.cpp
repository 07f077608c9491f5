// Local stand-ins for the games service, the ad network, analytics and the browser.
#include "platform/services.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace rf {

namespace {

// MessagePack as nlohmann::json::to_msgpack writes it, for the value types a log_field holds:
// the shortest form of each, numbers big-endian.
void pack_number(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    // Highest byte first: 0x1234 in two bytes goes out as 0x12, then 0x34. The cast drops bits
    // above the asked width, which lets pack_whole hand over a sign-extended negative.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void pack_text(std::vector<std::uint8_t>& out, std::string_view s) {
    const std::size_t n = s.size();
    if (n <= 31) {
        // A short text's length shares the byte with the tag: the three bytes of "url" follow
        // 0xa3.
        out.push_back(static_cast<std::uint8_t>(0xa0 | n));
    } else if (n <= 0xff) {
        out.push_back(0xd9);
        pack_number(out, n, 1);
    } else if (n <= 0xffff) {
        out.push_back(0xda);
        pack_number(out, n, 2);
    } else {
        out.push_back(0xdb);
        pack_number(out, n, 4);
    }
    out.insert(out.end(), s.begin(), s.end());
}

void pack_whole(std::vector<std::uint8_t>& out, std::int64_t v) {
    // The conversion keeps the two's complement bits, so a negative number's low bytes are already
    // its encoding at any width that holds it: -100 goes out as 0xd0 0x9c.
    const auto u = static_cast<std::uint64_t>(v);
    // Values from zero up take the unsigned forms, which reach further at each width: 200 fits one
    // byte after the tag, 0xcc 0xc8.
    if (v >= 0) {
        if (u < 128) {
            out.push_back(static_cast<std::uint8_t>(u));
        } else if (u <= 0xff) {
            out.push_back(0xcc);
            pack_number(out, u, 1);
        } else if (u <= 0xffff) {
            out.push_back(0xcd);
            pack_number(out, u, 2);
        } else if (u <= 0xffffffff) {
            out.push_back(0xce);
            pack_number(out, u, 4);
        } else {
            out.push_back(0xcf);
            pack_number(out, u, 8);
        }
    } else if (v >= -32) {
        // From -32 to -1 the low byte is tag and value at once: -1 is 0xff and -32 is 0xe0.
        out.push_back(static_cast<std::uint8_t>(u));
    } else if (v >= INT8_MIN) {
        out.push_back(0xd0);
        pack_number(out, u, 1);
    } else if (v >= INT16_MIN) {
        out.push_back(0xd1);
        pack_number(out, u, 2);
    } else if (v >= INT32_MIN) {
        out.push_back(0xd2);
        pack_number(out, u, 4);
    } else {
        out.push_back(0xd3);
        pack_number(out, u, 8);
    }
}

// The range is tested before the cast because converting a double outside a float's range is
// undefined. With its tag, 0.5 takes five bytes; 0.1 takes nine, since rounding it to a float
// changes it.
void pack_real(std::vector<std::uint8_t>& out, double v) {
    // A value a float holds exactly goes as a float (NaN never compares equal, so it never does).
    const bool as_float = v >= static_cast<double>(std::numeric_limits<float>::lowest()) &&
                          v <= static_cast<double>(std::numeric_limits<float>::max()) &&
                          static_cast<double>(static_cast<float>(v)) == v;
    if (as_float) {
        std::uint32_t b;
        const float f = static_cast<float>(v);
        std::memcpy(&b, &f, sizeof b);
        out.push_back(0xca);
        pack_number(out, b, 4);
    } else {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        out.push_back(0xcb);
        pack_number(out, b, 8);
    }
}

} // namespace

// The caller must append exactly one entry's bytes right after this, since the next start is taken
// as this entry's end.
void call_log::start_entry() {
    if (starts_.size() >= 2 * keep) {
        // Halving in one go spreads the cost of trimming thinly over the additions.
        const std::size_t cut = starts_.size() - keep;
        // With 2000 entries held, cut is 1000: entries 0 to 999 go, and starts_[1000] is the
        // offset where the kept bytes begin. It is read before the erase below shifts starts_.
        const std::uint32_t from = starts_[cut];
        bytes_.erase(bytes_.begin(), bytes_.begin() + from);
        starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(cut));
        // The kept bytes moved to the front of the buffer, so each offset moves down by the same
        // amount and the first becomes 0.
        for (std::uint32_t& s : starts_)
            s -= from;
        // An entry's lasting number is dropped_ plus its position in starts_; entries() relies on
        // this to match its view to the buffer after a trim.
        dropped_ += static_cast<std::int64_t>(cut);
    }
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

nlohmann::json call_log::add(const nlohmann::json& entry) {
    nlohmann::json e = nlohmann::json::object();
    // Set before the copy, so a "tick" in the given entry would replace this one.
    e["tick"] = *tick_;
    for (auto& [k, v] : entry.items())
        e[k] = v;
    // Must come before the packing: it notes the buffer's present end as this entry's start.
    start_entry();
    nlohmann::json::to_msgpack(e, bytes_); // appends
    return e;
}

void call_log::add_fields(std::initializer_list<log_field> fields) {
    // A json object keeps its keys sorted, the tick's among them; a map of up to 15 has its
    // count in its first byte.
    constexpr std::size_t most = 15;
    const log_field tick("tick", *tick_);
    std::array<const log_field*, most> order{};
    std::size_t n = 0;
    order[n++] = &tick;
    for (const log_field& f : fields) {
        // The tick holds one of the 15 places, so a fifteenth field leads here. Nothing has been
        // written to bytes_ yet, so add() can record the whole entry from the start.
        if (n == most) {
            nlohmann::json j = nlohmann::json::object();
            for (const log_field& g : fields)
                switch (g.kind()) {
                case log_field::type::text:
                    j[std::string(g.name())] = std::string(g.text());
                    break;
                case log_field::type::whole:
                    j[std::string(g.name())] = g.whole();
                    break;
                case log_field::type::truth:
                    j[std::string(g.name())] = g.truth();
                    break;
                case log_field::type::real:
                    j[std::string(g.name())] = g.real();
                    break;
                }
            add(j);
            return;
        }
        order[n++] = &f;
    }
    // Sorting pointers leaves the fields in place. Names must differ from each other and from
    // "tick": a json object would merge duplicates, this would write both.
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
              [](const log_field* a, const log_field* b) { return a->name() < b->name(); });
    start_entry();
    // The count sits in the low four bits: the tick and one field give 0x82.
    bytes_.push_back(static_cast<std::uint8_t>(0x80 | n));
    for (std::size_t i = 0; i < n; ++i) {
        const log_field& f = *order[i];
        pack_text(bytes_, f.name());
        switch (f.kind()) {
        case log_field::type::text:
            pack_text(bytes_, f.text());
            break;
        case log_field::type::whole:
            pack_whole(bytes_, f.whole());
            break;
        case log_field::type::truth:
            bytes_.push_back(f.truth() ? 0xc3 : 0xc2);
            break;
        case log_field::type::real:
            pack_real(bytes_, f.real());
            break;
        }
    }
}

const nlohmann::json& call_log::entries() const {
    // The buffer holds entries numbered from dropped_ up to dropped_ + kept, and view_ those from
    // view_from_ up to view_end. The steps below drop what was trimmed from the view, then unpack
    // only what is new.
    const std::int64_t kept = static_cast<std::int64_t>(starts_.size());
    std::int64_t view_end = view_from_ + static_cast<std::int64_t>(view_.size());
    // Nothing in the view is still kept, or it is empty: start again at the oldest kept entry.
    if (view_end <= dropped_) {
        view_ = nlohmann::json::array();
        view_from_ = view_end = dropped_;
    } else if (view_from_ < dropped_) {
        // Only the front was trimmed: a view of entries 0 to 1499 with 1000 dropped loses its
        // first 1000 and keeps the other 500.
        view_.erase(view_.begin(), view_.begin() + (dropped_ - view_from_));
        view_from_ = dropped_;
    }
    // Starts at the first entry not yet unpacked: with view_end at 1500 and 1000 dropped, that is
    // position 500.
    for (std::int64_t i = view_end - dropped_; i < kept; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::uint8_t* from = bytes_.data() + starts_[at];
        // The last entry has no successor, so it runs to the end of the buffer.
        const std::uint8_t* to = at + 1 < starts_.size() ? bytes_.data() + starts_[at + 1]
                                                         : bytes_.data() + bytes_.size();
        // The first flag demands that the entry fill its range exactly, the second makes a
        // mismatch throw.
        view_.push_back(nlohmann::json::from_msgpack(from, to, true, true));
    }
    return view_;
}

void games_service::login() {
    // Logged first, and whether or not a backend is set.
    log.add({{"op", "login"}});
    if (backend_) backend_->login();
}
void games_service::post_achievement(const std::string& id, double percent) {
    log.add({{"op", "achievement"}, {"id", id}, {"value", percent}});
    if (backend_) backend_->post_achievement(id, percent);
}
void games_service::post_score(const std::string& id, double value) {
    log.add({{"op", "score"}, {"id", id}, {"value", value}});
    if (backend_) backend_->post_score(id, value);
}
void games_service::show_achievements() {
    log.add({{"op", "show_achievements"}});
}

void ad_service::init(const std::string& unit) {
    log.add({{"op", "init"}, {"unit", unit}});
}
void ad_service::banner_add(const std::string& unit, int size_code) {
    log.add({{"op", "banner_add"}, {"unit", unit}, {"size", size_code}});
}
void ad_service::banner_move(double x, double y) {
    log.add({{"op", "banner_move"}, {"x", x}, {"y", y}});
}
void ad_service::banner_remove() {
    log.add({{"op", "banner_remove"}});
}
void ad_service::interstitial_load() {
    // Asking again restarts the wait.
    loaded_at_ = *tick_;
    log.add({{"op", "interstitial_load"}});
}
std::string ad_service::interstitial_status() const {
    // With ready_after_ at 60 and a load at tick 100, this answers "Ready" from tick 160 on; at 0
    // it does so in the tick of the request.
    if (ready_after_ >= 0 && loaded_at_ >= 0 && *tick_ - loaded_at_ >= ready_after_) return "Ready";
    return "Not ready";
}
void ad_service::interstitial_show() {
    loaded_at_ = -1; // shown: the next one must be loaded again
    log.add({{"op", "interstitial_show"}});
}

bool analytics_service::open_file(const std::string& path, std::string* error) {
    return file_.open(path, error);
}
bool analytics_service::close_file(std::string* error) {
    return file_.close(error);
}
void analytics_service::write(const nlohmann::json& j) {
    // A label or a name can hold any bytes (a script sets them); bytes that are not UTF-8 are
    // written as U+FFFD so that every line stays valid JSON.
    if (file_.is_open())
        file_.append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
void analytics_service::init(const std::string& property, int option) {
    // Goes to the file alone, with no tick and no log entry.
    write({{"init", property}, {"option", option}});
}
void analytics_service::screen_view(const std::string& name) {
    // add() returns the entry with its tick, so the line and the log agree.
    write(log.add({{"screen", name}}));
}
// The log entry is packed without making json, so the file's line is built apart from it, and only
// while a file is open. A field added to one must be added to the other.
void analytics_service::event(const std::string& category, const std::string& action,
                              const std::string& label, double value) {
    log.add_fields(
        {{"category", category}, {"action", action}, {"label", label}, {"value", value}});
    // The file's line is the entry as the log keeps it, the tick in it.
    if (file_.is_open())
        write({{"category", category},
               {"action", action},
               {"label", label},
               {"value", value},
               {"tick", *tick_}});
}

void web_browser::open(const std::string& url) {
    // Only records the address; being virtual, the method can be overridden to do more.
    log.add({{"url", url}});
}

} // namespace rf
