// Rate limits by key (a token's hash, an address): a bucket of `burst` requests that refills at
// `per_second`.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rf::scores {

class rate_limiter {
  public:
    rate_limiter(double per_second, double burst);
    // 0 when the request may go on; otherwise the whole seconds to wait (at least 1), for
    // Retry-After.
    int take(const std::string& key, std::chrono::steady_clock::time_point now);

  private:
    struct bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    struct shard {
        std::mutex mutex;
        std::unordered_map<std::string, bucket> buckets;
    };
    static constexpr std::size_t shards = 16;
    double rate_, burst_;
    shard shards_[shards];
};

} // namespace rf::scores
