// Local stand-ins for the games service, the ad network, analytics and the browser.
#include "platform/services.hpp"

namespace rf {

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
    nlohmann::json::to_msgpack(e, bytes_); // appends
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
        const auto at = static_cast<std::size_t>(i);
        const std::uint8_t* from = bytes_.data() + starts_[at];
        const std::uint8_t* to = at + 1 < starts_.size() ? bytes_.data() + starts_[at + 1]
                                                         : bytes_.data() + bytes_.size();
        view_.push_back(nlohmann::json::from_msgpack(from, to, true, true));
    }
    return view_;
}

void games_service::login() {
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
