// Watching a replay: the header read into the game's options, and the inputs fed by tick.
#include "replay/replay_watch.hpp"

#include "platform/num.hpp"
#include "replay/replay.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <cstdlib>

namespace rf {

std::optional<replay_watch> replay_watch::open(std::string_view bytes, std::string* why) {
    std::optional<replay::file> f = replay::read_file(bytes, why);
    if (!f) return std::nullopt;
    const nlohmann::json& h = f->header;
    auto text = [&](const char* key) {
        auto it = h.find(key);
        return it != h.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!h.contains("play") || !h["play"].is_number_integer() || h["play"] != play_version) {
        if (why)
            *why = std::string("it was recorded by play version ")
                       .append(h.contains("play") ? h["play"].dump() : "(none)")
                       .append("; this game plays version ")
                       .append(std::to_string(play_version));
        return std::nullopt;
    }
    replay_watch w;
    engine_options& eo = w.options_;
    eo.system.name = text("profile");
    const std::string display = text("display");
    const std::size_t x = display.find('x');
    const auto seed = num::parse_digits(text("seed"));
    if (eo.system.name.empty() || x == std::string::npos || !seed) {
        if (why) *why = "its header lacks the profile, the display or the seed";
        return std::nullopt;
    }
    eo.seed = *seed;
    eo.system.display_width = std::atoi(display.c_str());
    eo.system.display_height = std::atoi(display.c_str() + x + 1);
    eo.games_service_available = h.value("games_service", true);
    eo.ads_ready_after = h.value("ads_ready_after", std::int64_t(-1));
    eo.save_dir = "";
    w.file_ = std::move(*f);
    return w;
}

void replay_watch::prepare(game& g) const {
    g.save.ini.load_detached(file_.b.start);
}

void replay_watch::before_tick(game& g) {
    const auto& events = file_.b.events;
    const auto tick = static_cast<std::uint32_t>(g.tick_count + 1);
    while (next_event_ < events.size() && events[next_event_].tick <= tick)
        g.queue_input(events[next_event_++].in);
}

bool replay_watch::at_end(const game& g) const {
    return g.tick_count >= file_.b.ticks;
}

std::string replay_watch::results_differ(game& g) const {
    const round_state* r = g.round();
    if (!r || !r->state.is(game_state::game_over))
        return "the round was not over at tick " + std::to_string(g.tick_count);
    const nlohmann::json played = {{"points", r->points},
                                   {"round_time", r->round_time},
                                   {"bots_deactivated", r->bots_deactivated},
                                   {"coins_collected", r->coins_collected}};
    const nlohmann::json claimed = file_.header.value("results", nlohmann::json::object());
    for (const auto& [k, v] : played.items())
        if (!claimed.contains(k) || claimed[k] != v)
            return k + " is " + v.dump() + ", not " +
                   (claimed.contains(k) ? claimed[k].dump() : std::string("missing"));
    return "";
}

} // namespace rf
