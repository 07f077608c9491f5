// Watching a replay: the header read into the game's options, and the inputs fed by tick.
#include "replay/replay_watch.hpp"

#include "replay/replay.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

std::optional<replay_watch> replay_watch::open(std::string_view bytes, std::string* why) {
    std::optional<replay::file> f = replay::read_file(bytes, why);
    if (!f) return std::nullopt;
    const nlohmann::json& h = f->header;
    std::optional<engine_options> eo = replay_options(h, why);
    if (!eo) return std::nullopt;
    replay_watch w;
    w.options_ = *eo;
    w.file_ = std::move(*f);
    return w;
}

void replay_watch::prepare(game& g) const {
    // A round from a room start reads no file at the game's own start: its state brings the save.
    g.save.ini.load_detached(from_room_start(file_.header) ? std::string_view() : file_.b.start);
}

bool replay_watch::begin(game& g, std::string* why) {
    if (from_room_start(file_.header) && !start_room_from(g, file_.b.start, why)) return false;
    base_ = g.tick_count;
    return true;
}

void replay_watch::before_tick(game& g) {
    const auto& events = file_.b.events;
    const auto tick = static_cast<std::uint32_t>(g.tick_count - base_ + 1);
    while (next_event_ < events.size() && events[next_event_].tick <= tick)
        g.queue_input(events[next_event_++].in);
}

bool replay_watch::at_end(const game& g) const {
    return g.tick_count - base_ >= file_.b.ticks;
}

std::string replay_watch::results_differ(game& g) const {
    const round_state* r = g.round();
    if (!r || !r->state.is(game_state::game_over))
        return "the round was not over at tick " + std::to_string(g.tick_count);
    return rf::results_differ(round_results(g, base_), file_.header);
}

} // namespace rf
