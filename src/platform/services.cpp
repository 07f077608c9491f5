// Local stand-ins for the games service, the ad network, analytics and the browser.
#include "platform/services.hpp"

#include <cstring>

namespace rf {

namespace {

// The packed form of a json value: a tag byte, then the value. Numbers keep their exact type
// and bits, so that an entry unpacks to the value it was (and dumps to the same text).
enum class packed : std::uint8_t {
    null,
    no,
    yes,
    integer,
    unsigned_integer,
    floating,
    string,
    array,
    object,
    binary
};

template <class T> void put(std::vector<std::uint8_t>& out, T v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

void put_size(std::vector<std::uint8_t>& out, std::size_t n) {
    for (; n >= 0x80; n >>= 7)
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
    out.push_back(static_cast<std::uint8_t>(n));
}

void put_text(std::vector<std::uint8_t>& out, const std::string& s) {
    put_size(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
}

void pack(const nlohmann::json& j, std::vector<std::uint8_t>& out) {
    using t = nlohmann::json::value_t;
    switch (j.type()) {
    case t::boolean:
        out.push_back(static_cast<std::uint8_t>(j.get<bool>() ? packed::yes : packed::no));
        break;
    case t::number_integer:
        out.push_back(static_cast<std::uint8_t>(packed::integer));
        put(out, j.get<std::int64_t>());
        break;
    case t::number_unsigned:
        out.push_back(static_cast<std::uint8_t>(packed::unsigned_integer));
        put(out, j.get<std::uint64_t>());
        break;
    case t::number_float:
        out.push_back(static_cast<std::uint8_t>(packed::floating));
        put(out, j.get<double>());
        break;
    case t::string:
        out.push_back(static_cast<std::uint8_t>(packed::string));
        put_text(out, j.get_ref<const std::string&>());
        break;
    case t::array:
        out.push_back(static_cast<std::uint8_t>(packed::array));
        put_size(out, j.size());
        for (const nlohmann::json& v : j)
            pack(v, out);
        break;
    case t::object:
        out.push_back(static_cast<std::uint8_t>(packed::object));
        put_size(out, j.size());
        for (const auto& [k, v] : j.items()) {
            put_text(out, k);
            pack(v, out);
        }
        break;
    case t::binary: {
        const nlohmann::json::binary_t& b = j.get_binary();
        out.push_back(static_cast<std::uint8_t>(packed::binary));
        put_size(out, b.size());
        out.insert(out.end(), b.begin(), b.end());
        out.push_back(b.has_subtype() ? 1 : 0);
        put(out, b.has_subtype() ? b.subtype() : std::uint64_t{0});
        break;
    }
    default: // null, and the parser's discarded value, which never reaches a log
        out.push_back(static_cast<std::uint8_t>(packed::null));
        break;
    }
}

template <class T> T take(const std::uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

std::size_t take_size(const std::uint8_t*& p) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = *p++;
        n |= static_cast<std::size_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return n;
    }
}

std::string take_text(const std::uint8_t*& p) {
    const std::size_t n = take_size(p);
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
}

nlohmann::json unpack(const std::uint8_t*& p) {
    switch (static_cast<packed>(*p++)) {
    case packed::no:
        return false;
    case packed::yes:
        return true;
    case packed::integer:
        return take<std::int64_t>(p);
    case packed::unsigned_integer:
        return take<std::uint64_t>(p);
    case packed::floating:
        return take<double>(p);
    case packed::string:
        return take_text(p);
    case packed::array: {
        nlohmann::json a = nlohmann::json::array();
        for (std::size_t n = take_size(p); n > 0; --n)
            a.push_back(unpack(p));
        return a;
    }
    case packed::object: {
        nlohmann::json o = nlohmann::json::object();
        for (std::size_t n = take_size(p); n > 0; --n) {
            std::string k = take_text(p);
            o[std::move(k)] = unpack(p);
        }
        return o;
    }
    case packed::binary: {
        const std::size_t n = take_size(p);
        nlohmann::json::binary_t b(std::vector<std::uint8_t>(p, p + n));
        p += n;
        const bool has_subtype = *p++ != 0;
        const auto subtype = take<std::uint64_t>(p);
        if (has_subtype) b.set_subtype(subtype);
        return nlohmann::json::binary(std::move(b));
    }
    case packed::null:
        break;
    }
    return nullptr;
}

} // namespace

nlohmann::json call_log::add(const nlohmann::json& entry) {
    nlohmann::json e = nlohmann::json::object();
    e["tick"] = *tick_;
    for (auto& [k, v] : entry.items())
        e[k] = v;
    if (starts_.size() >= 2 * keep) {
        // Halving in one go spreads the cost of trimming thinly over the additions.
        const std::size_t cut = starts_.size() - keep;
        const std::uint32_t from = starts_[cut];
        bytes_.erase(bytes_.begin(), bytes_.begin() + from);
        starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(cut));
        for (std::uint32_t& s : starts_)
            s -= from;
        dropped_ += static_cast<std::int64_t>(cut);
    }
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    pack(e, bytes_);
    return e;
}

const nlohmann::json& call_log::entries() const {
    const std::int64_t kept = static_cast<std::int64_t>(starts_.size());
    std::int64_t view_end = view_from_ + static_cast<std::int64_t>(view_.size());
    if (view_end <= dropped_) {
        view_ = nlohmann::json::array();
        view_from_ = view_end = dropped_;
    } else if (view_from_ < dropped_) {
        view_.erase(view_.begin(), view_.begin() + (dropped_ - view_from_));
        view_from_ = dropped_;
    }
    for (std::int64_t i = view_end - dropped_; i < kept; ++i) {
        const std::uint8_t* p = bytes_.data() + starts_[static_cast<std::size_t>(i)];
        view_.push_back(unpack(p));
    }
    return view_;
}

void games_service::login() {
    log.add({{"op", "login"}});
}
void games_service::post_achievement(const std::string& id, double percent) {
    log.add({{"op", "achievement"}, {"id", id}, {"value", percent}});
}
void games_service::post_score(const std::string& id, double value) {
    log.add({{"op", "score"}, {"id", id}, {"value", value}});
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
    loaded_at_ = *tick_;
    log.add({{"op", "interstitial_load"}});
}
std::string ad_service::interstitial_status() const {
    if (ready_after_ >= 0 && loaded_at_ >= 0 && *tick_ - loaded_at_ >= ready_after_) return "Ready";
    return "Not ready";
}
void ad_service::interstitial_show() {
    loaded_at_ = -1; // shown: the next one must be loaded again
    log.add({{"op", "interstitial_show"}});
}

bool analytics_service::open_file(const std::string& path) {
    file_ = std::make_unique<std::ofstream>(path, std::ios::app);
    return file_->good();
}
void analytics_service::write(const nlohmann::json& j) {
    if (file_) *file_ << j.dump() << '\n' << std::flush;
}
void analytics_service::init(const std::string& property, int option) {
    write({{"init", property}, {"option", option}});
}
void analytics_service::screen_view(const std::string& name) {
    write(log.add({{"screen", name}}));
}
void analytics_service::event(const std::string& category, const std::string& action,
                              const std::string& label, double value) {
    write(
        log.add({{"category", category}, {"action", action}, {"label", label}, {"value", value}}));
}

void web_browser::open(const std::string& url) {
    log.add({{"url", url}});
}

} // namespace rf
