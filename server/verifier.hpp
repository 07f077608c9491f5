// The rounds' verification: a replay's bytes to a verdict, and the workers that take queued
// rounds, play them again and record what they found.
#pragma once

#include "metrics.hpp"
#include "store.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace rf::scores {

// Plays the replay again through the game's own simulation: verified (with what the round
// gave, and whether autoplay played it), rejected (the first differing digest's tick, the
// result that differs) or unverifiable (not a replay, another format or play version).
verdict judge(std::string_view replay);

// Worker threads over one store. A worker holds its claim on the round it plays for as long as
// it lives: a keeper thread renews every claim held well before it would run out, so that a
// round longer than the lease is never taken by a second worker, and a round whose worker was
// killed is taken again once its lease (`lease_ms`) has passed. Idle workers sleep until a round
// comes: told by the store's round signal where other processes queue rounds (PostgreSQL's
// notifications), by wake() where this process's API does; a slow poll finds the claims that
// expired. The threads play rounds side by side: a game keeps its state in itself, and what the
// simulation shares between games is read-only once made (the embedded assets, the kinds' type
// slots), behind a lock (the rendered sounds' cache, the save's names for the page) or atomic. A
// ThreadSanitizer build of serve with four workers over autoplay rounds found no race at d699054.
class verifier {
  public:
    verifier(store& s, metrics& m, int threads, std::int64_t lease_ms);
    ~verifier();
    verifier(const verifier&) = delete;
    verifier& operator=(const verifier&) = delete;

    // Throws store_error when the store's round signal cannot be had.
    void start();
    // Each worker finishes the round it holds first.
    void stop();
    // A round was queued: a sleeping worker looks at once.
    void wake();

    // How often the keeper renews claims: three times a lease, so that a renewal late by as much
    // as two thirds of it still comes in time.
    static std::chrono::milliseconds renewal_interval(std::int64_t lease_ms);
    // The safety net's interval: what no signal reaches (an expired claim) waits this long.
    static constexpr std::chrono::seconds idle_poll{5};

  private:
    void work();
    void keep_claims();
    void listen();
    void woken(const char* by);

    store& store_;
    metrics& metrics_;
    int threads_;
    std::int64_t lease_ms_;
    std::atomic<bool> stopping_{false}, workers_gone_{false};
    std::mutex mutex_;
    std::condition_variable woken_;
    std::uint64_t wakes_ = 0; // under mutex_: a wake-up that comes before a worker sleeps counts
    std::mutex claims_mutex_;
    std::map<std::int64_t, claimed_round> held_; // by round id, without the replays
    std::unique_ptr<round_signal> signal_;
    std::vector<std::thread> workers_;
    std::thread keeper_, listener_;
};

} // namespace rf::scores
