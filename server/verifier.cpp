// Verdicts on replays, and the workers' loop.
#include "verifier.hpp"

#include "replay/replay.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace rf::scores {

verdict judge(std::string_view replay) {
    verdict v;
    replay_check c;
    try {
        c = check_replay(replay);
    } catch (const std::exception& e) {
        v.status = "unverifiable";
        v.reason = std::string("the replay could not be played: ") + e.what();
        return v;
    }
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
    auto number = [&](const char* key) {
        const auto it = c.results.find(key);
        return it != c.results.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    v.values = {number("points"), number("round_time"), number("bots_deactivated"),
                number("coins_collected")};
    return v;
}

verifier::verifier(store& s, metrics& m, int threads, int lease_seconds)
    : store_(s), metrics_(m), threads_(threads), lease_(lease_seconds) {}

verifier::~verifier() {
    stop();
}

void verifier::start() {
    for (int i = 0; i < threads_; ++i)
        workers_.emplace_back([this] { work(); });
}

void verifier::stop() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    woken_.notify_all();
    for (auto& t : workers_)
        t.join();
    workers_.clear();
}

void verifier::wake() {
    woken_.notify_one();
}

void verifier::work() {
    while (!stopping_) {
        std::optional<claimed_round> r;
        try {
            r = store_.claim_round(std::time(nullptr), lease_);
            if (r) {
                const verdict v = judge(r->replay);
                if (store_.finish_round(r->id, v)) metrics_.round_finished(v.status);
                continue;
            }
        } catch (const std::exception& e) {
            // The round stays queued; its claim expires and it is tried again.
            std::fprintf(stderr, "rivetfall-scores: verifying: %s\n", e.what());
        }
        // Nothing queued (or the database failed): sleep until a round comes or a claim may
        // have expired.
        std::unique_lock<std::mutex> hold(mutex_);
        woken_.wait_for(hold, std::chrono::milliseconds(500), [this] { return stopping_.load(); });
    }
}

} // namespace rf::scores
