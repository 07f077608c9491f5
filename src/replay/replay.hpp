// Rounds as replays: the recorder that rides along a running game, and the check that plays a
// replay again headless, tick by tick, against its digests and results.
#pragma once

#include "platform/engine.hpp"
#include "platform/replay_file.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace rf {

class game;

// Raised, with the golden determinism hashes, by every change meant to alter play: a replay of
// another play version is not played again (its rounds would not be the same).
constexpr int play_version = 1;
// A digest of the simulation every this many ticks.
constexpr std::int64_t replay_digest_every = 300;

// The simulation's state in memory as one number: the tick, the camera, the generator's next
// draw, the globals and every live instance's fields in creation order.
std::uint64_t state_digest(game& g);

// Records the game from its launch to the end of its first round (the game-over panel) and then
// writes the replay into `folder` through a writer of its own, off the game's thread. Made
// before game::start, with the options the game was made with and the save's text as it was at
// launch; the game must outlive it.
class replay_recorder {
  public:
    replay_recorder(game& g, const engine_options& made_with, std::string save_text,
                    std::string folder, bool autoplay);
    ~replay_recorder();
    replay_recorder(const replay_recorder&) = delete;
    replay_recorder& operator=(const replay_recorder&) = delete;

    // A script wrote a field outside play: this round is not kept.
    void spoil() { spoiled_ = true; }
    // Waits (at most two seconds) until the replay written is on disk; false when writing it
    // failed, with the reason in *why.
    bool finish(std::string* why);
    // The replay's file once it was handed to its writer (empty: none).
    const std::string& written() const { return written_; }

  private:
    void after_tick(std::int64_t tick);
    void write(std::int64_t tick);

    game& g_;
    nlohmann::json header_;
    replay::body body_;
    std::string folder_;
    bool spoiled_ = false;
    bool done_ = false;
    std::string written_; // the file's path once handed to the writer
    struct pending_write; // the writer and its outcome
    std::unique_ptr<pending_write> out_;
};

// Plays the replay at `path` again without drawing or mixing and prints one JSON line on `out`:
// {"verified":true|false,"ticks":N,"points":P,"tick":T,"reason":"..."}. Returns 0 when every
// digest and result agree, 1 when one differs (`tick` is the first differing digest's, or null
// when a result differs), 2 when the file cannot be read or played here (the reason on stderr).
int verify_replay(const std::string& path, std::FILE* out);

} // namespace rf
