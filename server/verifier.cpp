// Verdicts on replays, and the workers' loop.
#include "verifier.hpp"

#include "replay/replay.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace rf::scores {

// Turns queued rounds into recorded verdicts. Each worker claims a round from the store, has
// judge() play its replay without a lock held, then records the verdict and looks for the next.
// Meanwhile the keeper extends the claims listed in held_, and the listener turns store signals
// into wake-ups. mutex_ guards wakes_ and the changes of the stop flags behind the shared
// condition; claims_mutex_ guards held_. Shutdown has an order: listener and workers end first,
// the keeper last.
verdict judge(std::string_view replay) {
    verdict v;
    replay_check c;
    // A throw becomes a verdict, so the round is finished; let through to work(), it would leave
    // the round queued to fail again.
    try {
        c = check_replay(replay);
    } catch (const std::exception& e) {
        v.status = "unverifiable";
        v.reason = std::string("the replay could not be played: ") + e.what();
        return v;
    }
    // Asked before `verified`, so that a replay that could not be checked is not reported as
    // rejected.
    if (c.unverifiable) {
        v.status = "unverifiable";
        v.reason = c.reason;
        return v;
    }
    if (!c.verified) {
        v.status = "rejected";
        v.reason = c.reason;
        return v;
    }
    v.status = "verified";
    const auto a = c.header.find("autoplay");
    v.autoplay = a != c.header.end() && a->is_boolean() && a->get<bool>();
    // A missing or non-numeric result counts as 0 and does not undo the verdict.
    auto number = [&](const char* key) {
        const auto it = c.results.find(key);
        return it != c.results.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    v.values = {number("points"), number("round_time"), number("bots_deactivated"),
                number("coins_collected")};
    return v;
}

namespace {

// Wall-clock time, since claims are kept in the store and compared across processes; a steady
// clock's origin means nothing outside its own machine's run.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

verifier::verifier(store& s, metrics& m, int threads, std::int64_t lease_ms)
    : store_(s), metrics_(m), threads_(threads), lease_ms_(lease_ms) {}

// Destroying a thread that is still joinable ends the process. A second stop() finds nothing left
// to join.
verifier::~verifier() {
    stop();
}

// A lease of 30000 ms gives a beat of 10000. A lease of 2 divides to 0 and is raised to 1, or the
// keeper would spin.
std::chrono::milliseconds verifier::renewal_interval(std::int64_t lease_ms) {
    return std::chrono::milliseconds(std::max<std::int64_t>(1, lease_ms / 3));
}

void verifier::start() {
    if (threads_ <= 0) return;
    // Fetched before a thread exists, so a throw leaves nothing to join. Once the listener runs,
    // signal_ is its own.
    signal_ = store_.round_signals();
    for (int i = 0; i < threads_; ++i)
        workers_.emplace_back([this] { work(); });
    keeper_ = std::thread([this] { keep_claims(); });
    if (signal_) listener_ = std::thread([this] { listen(); });
}

void verifier::stop() {
    {
        // Set under the mutex: otherwise the notify could fall between a worker's test of the flag
        // and its sleep, and be lost.
        const std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    woken_.notify_all();
    if (listener_.joinable()) listener_.join();
    for (auto& t : workers_)
        t.join();
    workers_.clear();
    // The keeper holds the claims of the rounds the workers finished on their way out.
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        workers_gone_ = true;
    }
    woken_.notify_all();
    if (keeper_.joinable()) keeper_.join();
}

void verifier::wake() {
    if (threads_ > 0) woken("request");
}

void verifier::woken(const char* by) {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        ++wakes_;
    }
    metrics_.worker_woken(by);
    // All: the keeper and the listener wait on the same condition, and one of them woken alone
    // would leave the workers asleep.
    woken_.notify_all();
}

void verifier::work() {
    while (!stopping_) {
        std::uint64_t seen = 0;
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            // Read before the claim is tried. If seen is 7, the claim finds nothing and a round is
            // then queued, wakes_ becomes 8 and the wait below returns at once.
            seen = wakes_;
        }
        std::optional<claimed_round> r;
        try {
            r = store_.claim_round(now_ms(), lease_ms_);
            if (r) {
                {
                    const std::lock_guard<std::mutex> hold(claims_mutex_);
                    held_[r->id] =
                        claimed_round{r->id, r->player, r->received_at, {}, r->claimed_until};
                }
                const verdict v = judge(r->replay);
                {
                    const std::lock_guard<std::mutex> hold(claims_mutex_);
                    // Erased before finishing, so the keeper's next beat does not renew a round
                    // that is done.
                    held_.erase(r->id);
                }
                // False when the round was no longer queued, as after a lost claim; the metric
                // then skips it.
                if (store_.finish_round(r->id, v)) metrics_.round_finished(v.status);
                continue;
            }
        } catch (const std::exception& e) {
            // Set when the failure came after the claim. Left in held_, the round would be renewed
            // forever and not retried.
            if (r) {
                const std::lock_guard<std::mutex> hold(claims_mutex_);
                held_.erase(r->id);
            }
            // The round stays queued; its claim expires and it is tried again.
            std::fprintf(stderr, "rivetfall-scores: verifying: %s\n", e.what());
        }
        // Nothing queued (or the database failed): sleep until a round comes or a claim may
        // have expired.
        std::unique_lock<std::mutex> hold(mutex_);
        // False means the time ran out with neither a stop nor a new wake-up, which is what counts
        // as a poll.
        if (!woken_.wait_for(hold, idle_poll, [&] { return stopping_ || wakes_ != seen; })) {
            hold.unlock();
            metrics_.worker_woken("poll");
        }
    }
}

void verifier::keep_claims() {
    const auto every = renewal_interval(lease_ms_);
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(mutex_);
            // Waits on workers_gone_, not stopping_, because a worker may still be playing a long
            // round during shutdown. Other wake-ups do not shorten the beat.
            if (woken_.wait_for(hold, every, [this] { return workers_gone_.load(); })) return;
        }
        // Copied so that the store is called without claims_mutex_, which workers need to take up
        // and drop rounds.
        std::vector<claimed_round> held;
        {
            const std::lock_guard<std::mutex> hold(claims_mutex_);
            for (const auto& [id, r] : held_)
                held.push_back(r);
        }
        for (const claimed_round& r : held) {
            std::optional<std::int64_t> until;
            try {
                until = store_.renew_claim(r, now_ms(), lease_ms_);
            } catch (const std::exception& e) {
                // Tried again at the next beat, while the claim still holds.
                std::fprintf(stderr, "rivetfall-scores: renewing a claim: %s\n", e.what());
                continue;
            }
            const std::lock_guard<std::mutex> hold(claims_mutex_);
            const auto it = held_.find(r.id);
            if (it == held_.end()) continue; // finished meanwhile
            if (until) {
                it->second.claimed_until = *until;
            } else {
                // Taken again after the claim ran out: the other worker's verdict stands, and
                // this one's finish finds the round no longer queued.
                std::fprintf(stderr, "rivetfall-scores: lost the claim on round %lld\n",
                             static_cast<long long>(r.id));
                held_.erase(it);
            }
        }
    }
}

void verifier::listen() {
    while (!stopping_) {
        try {
            if (!signal_) signal_ = store_.round_signals();
            // The short wait bounds how long stop() waits for this thread.
            if (signal_->wait(std::chrono::milliseconds(250))) woken("notification");
        } catch (const std::exception& e) {
            // The slow poll goes on meanwhile.
            std::fprintf(stderr, "rivetfall-scores: listening for rounds: %s\n", e.what());
            // Dropped so that the next pass asks the store for a new signal, after a pause of a
            // second that stop() cuts short.
            signal_.reset();
            std::unique_lock<std::mutex> hold(mutex_);
            woken_.wait_for(hold, std::chrono::seconds(1), [this] { return stopping_.load(); });
        }
    }
}

} // namespace rf::scores
