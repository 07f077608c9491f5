// Watching a replay as it was played: the game made as it was recorded, on a save of its own in
// memory, and the recorded inputs fed at their ticks in place of the player's, at a speed the
// viewer picks and with a pause of its own.
#pragma once

#include "platform/engine.hpp"
#include "platform/replay_file.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rf {

class game;

class replay_watch {
  public:
    // The replay in `bytes` (a file's whole content), or nothing with the reason in *why: not a
    // replay, another version of the game's play, or a header without what the game is made with.
    static std::optional<replay_watch> open(std::string_view bytes, std::string* why);

    // What the game must be made with to play the round again (no save folder: the save is the
    // replay's own, in memory).
    const engine_options& options() const { return options_; }
    // Puts the replay's save in place of the game's: call before game::start. Nothing the
    // watched game saves goes anywhere.
    void prepare(game& g) const;
    // After game::start: a round recorded from a room start gets the state it started from, and
    // its room starts again as it did then. False, with the reason, when that state is damaged.
    bool begin(game& g, std::string* why);
    // Queues the recorded inputs of the tick that runs next: call before every game::tick.
    void before_tick(game& g);
    // The recorded round has been played to its last tick (the ticks after it run on with no
    // input, so that the game-over panel comes in as it did).
    bool at_end(const game& g) const;
    // The round's results against the header's: empty when they agree, else what differs. Once
    // the end is reached.
    std::string results_differ(game& g) const;

    // The replay as read: its header and body.
    const replay::file& file() const { return file_; }

    // The viewer's controls: ticks a frame (1, 2, 4 or 8) and the pause.
    int speed() const { return speed_; }
    void step_speed() { speed_ = speed_ >= 8 ? 1 : speed_ * 2; }
    bool paused() const { return paused_; }
    void toggle_pause() { paused_ = !paused_; }

  private:
    replay::file file_;
    engine_options options_;
    std::size_t next_event_ = 0;
    std::int64_t base_ = 0; // the game's tick at the replay's start
    int speed_ = 1;
    bool paused_ = false;
};

} // namespace rf
