// The rounds' verification: a replay's bytes to a verdict, and the workers that take queued
// rounds, play them again and record what they found.
#pragma once

#include "metrics.hpp"
#include "store.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace rf::scores {

// Plays the replay again through the game's own simulation: verified (with what the round
// gave, and whether autoplay played it), rejected (the first differing digest's tick, the
// result that differs) or unverifiable (not a replay, another format or play version).
verdict judge(std::string_view replay);

// Worker threads over one store. A round whose claim expires (its worker was killed) is taken
// again once `lease_seconds` have passed. The threads play rounds side by side: a game keeps its
// state in itself, and what the simulation shares between games is read-only once made (the
// embedded assets, the kinds' type slots), behind a lock (the rendered sounds' cache, the save's
// names for the page) or atomic. A ThreadSanitizer build of serve with four workers over
// autoplay rounds found no race at d699054.
class verifier {
  public:
    verifier(store& s, metrics& m, int threads, int lease_seconds);
    ~verifier();
    verifier(const verifier&) = delete;
    verifier& operator=(const verifier&) = delete;

    void start();
    void stop();
    // A round was queued: a sleeping worker looks at once.
    void wake();

  private:
    void work();

    store& store_;
    metrics& metrics_;
    int threads_, lease_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable woken_;
    std::vector<std::thread> workers_;
};

} // namespace rf::scores
