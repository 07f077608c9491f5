// The folder of kept replays (`replays/` beside the save): files written, synced and renamed into
// place off the game's thread, and the folder pruned to the rounds worth keeping.
#pragma once

#include "platform/replay_file.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace rf {

// How many rounds the folder keeps: the newest, and besides them the best by points.
inline constexpr int replays_kept_newest = 20;
inline constexpr int replays_kept_best = 5;

// One writer for one folder. Every call returns at once; the folder is made, each file written
// whole (a temporary synced and renamed over it) and the folder pruned on the writer's own
// thread, in the order handed over. Pruning keeps the newest `replays_kept_newest` replays by
// name (a name starts with its UTC time), the `replays_kept_best` with the most points (read
// from each file's header line). It removes nothing else but the temporaries writes cut short.
// A folder that cannot be written loses the replay, says so once on standard error, and the
// game plays on. In the browser (no threads) each call does its work before it returns.
class replay_folder {
  public:
    explicit replay_folder(std::string dir);
    ~replay_folder(); // waits at most two seconds for what is in flight, then leaves it
    replay_folder(const replay_folder&) = delete;
    replay_folder& operator=(const replay_folder&) = delete;

    // The replay is put into its file's bytes (deflated) on the writer's thread too.
    void keep(std::string name, nlohmann::json header, replay::body body);
    // Told the path of each replay once it is on disk, on the writer's thread (in the browser,
    // before keep returns): a front end hands it on to a scores service. The call must return
    // at once; none comes once the folder is gone.
    void on_written(std::function<void(const std::string& path)> told);
    // Waits until everything handed over is written or given up, at most `limit`; true when
    // nothing is left.
    bool wait(std::chrono::milliseconds limit);
    // The files written so far, and the first failure in plain words (empty: none).
    struct status {
        int written = 0, failed = 0;
        std::string first_failure;
    };
    status state() const;
    const std::string& dir() const;

  private:
    struct shared;
    std::shared_ptr<shared> shared_;
};

} // namespace rf
