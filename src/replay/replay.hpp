// Rounds as replays: the recorder that rides along a running game, and the check that plays a
// replay again headless, tick by tick, against its digests and results.
#pragma once

#include "platform/engine.hpp"
#include "platform/replay_file.hpp"
#include "replay/replay_folder.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The state a round starts from when it starts at a room start: everything that outlives the
// room's restart (the director's lasting fields and timers, the music controller's, the globals,
// the roster and achievement tables, the tick, the next instance id, the input held, the mixer's
// voices, the generator's draws (its seed is the header's), the services' answers, the camera,
// and the save's text as it stands in memory), as one JSON text. Taken just before the room
// starts.
std::string room_start_state(game& g);
// Puts that state back into `g` (a game started from the same header) and starts the room as it
// started then; false, with *why, when the state does not fit this game.
bool start_room_from(game& g, std::string_view state, std::string* why);

// What a game must be made with to play the replay whose header is `header` again (no save
// folder: the replay brings its save), or nothing, with the reason, for another play version or
// a header without the profile, the display or the seed.
std::optional<engine_options> replay_options(const nlohmann::json& header, std::string* why);
// Whether the replay starts at a room start (with the state that outlived it), rather than at
// the game's launch, as the first replays did.
bool from_room_start(const nlohmann::json& header);

// A round's results as its replay's header holds them: points, round_time, bots_deactivated and
// coins_collected, as the round's end wrote them to the save when that came after the engine's
// tick `since` (the replay's start), else as they stand.
nlohmann::json round_results(const game& g, std::int64_t since);
// What differs between results played and the header's claim, in plain words ("points is 5.0,
// not 7.0"); empty when they agree.
std::string results_differ(const nlohmann::json& played, const nlohmann::json& header);

// Records every round the game plays, each from the room start that leads to it (the launch's
// entry into the play room, or the restart from the game-over panel) to its game-over panel, and
// hands each replay to the folder's writer (replay/replay_folder.hpp), which writes and prunes it
// off the game's thread. A room start before the game-over panel (the back button) drops the
// round in progress; so does leaving the game before it.
//
// To use it in a front end: make it before game::start, with the options the game was made with
// and the folder (`replays/` beside the save); run the game; call finish() before the game goes.
// Each kept round's file name is in kept(). A front end that uploads rounds hears of each one
// written through on_kept(); the uploader copies it into a queue of its own, which pruning never
// touches.
class replay_recorder {
  public:
    replay_recorder(game& g, const engine_options& made_with, std::string folder, bool autoplay);
    ~replay_recorder();
    replay_recorder(const replay_recorder&) = delete;
    replay_recorder& operator=(const replay_recorder&) = delete;

    // A script wrote a field outside play: the round in progress and every one after it are not
    // kept.
    void spoil() { spoiled_ = true; }
    // Told the path of each kept replay once it is on disk, off the game's thread
    // (replay_folder::on_written).
    void on_kept(std::function<void(const std::string& path)> told);
    // The file names handed to the writer so far, oldest first.
    const std::vector<std::string>& kept() const { return kept_; }
    // Waits (at most two seconds) until every replay handed over is on disk; false when one
    // could not be written (the writer has said why on standard error; *why is then empty) or
    // is still being written (*why says so).
    bool finish(std::string* why);

  private:
    void room_starts();
    void after_tick(std::int64_t tick);
    void write(std::int64_t tick);

    game& g_;
    nlohmann::json header_;
    replay::body body_;
    std::int64_t start_tick_ = 0; // the engine's tick at the room start
    bool recording_ = false;      // a room start was seen and its round has not ended
    bool first_digest_ = false;   // the room started inside a tick: its end is the first digest
    bool played_ = false;         // a tick since the room start ended out of the game-over panel
    bool spoiled_ = false;
    std::vector<std::string> kept_;
    std::unique_ptr<replay_folder> out_;
};

// What playing a replay again found. `verified` with an empty reason when every digest and
// result agree; otherwise `reason` in plain words, and `unverifiable` when the bytes are not a
// replay this build can play (unreadable, another format or play version) rather than one that
// plays differently.
struct replay_check {
    bool verified = false;
    bool unverifiable = false;
    std::int64_t ticks = 0;                  // the ticks played
    nlohmann::json header;                   // the header as read (an object), or null
    nlohmann::json results;                  // what the round played gave: points, round_time, ...
    std::optional<std::uint32_t> differs_at; // the first digest that differs
    std::string reason;
};

// Plays a replay's bytes again without drawing or mixing, on the calling thread alone: games in
// other threads may play at the same time.
replay_check check_replay(std::string_view bytes);

// Plays the replay at `path` again without drawing or mixing and prints one JSON line on `out`:
// {"verified":true|false,"ticks":N,"points":P,"tick":T,"reason":"..."}. Returns 0 when every
// digest and result agree, 1 when one differs (`tick` is the first differing digest's, or null
// when a result differs), 2 when the file cannot be read or played here (the reason on stderr).
int verify_replay(const std::string& path, std::FILE* out);

} // namespace rf
