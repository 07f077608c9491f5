// Token buckets, in shards so that requests seldom wait for each other.
#include "rate_limit.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace rf::scores {

rate_limiter::rate_limiter(double per_second, double burst) : rate_(per_second), burst_(burst) {}

int rate_limiter::take(const std::string& key, std::chrono::steady_clock::time_point now) {
    shard& s = shards_[std::hash<std::string>{}(key) % shards];
    const std::lock_guard<std::mutex> hold(s.mutex);
    auto refill = [&](bucket& b) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + seconds * rate_);
        b.at = now;
    };
    // Forget the keys that have been quiet long enough to be full again: the map stays as large
    // as the keys active in the last burst / rate seconds.
    if (s.buckets.size() > 100000) {
        for (auto it = s.buckets.begin(); it != s.buckets.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? s.buckets.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = s.buckets.try_emplace(key, bucket{burst_, now});
    bucket& b = it->second;
    if (!fresh) refill(b);
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
}

} // namespace rf::scores
