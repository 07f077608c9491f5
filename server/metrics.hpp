// The service's counts for /metrics, in Prometheus's text format.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace rf::scores {

class metrics {
  public:
    void request(const std::string& route, int status, double seconds);
    void round_received();
    void round_finished(const std::string& status);
    // An idle worker woken: by a notification from the database, a request of this process, or
    // its poll's timer.
    void worker_woken(const std::string& by);
    std::string text(std::int64_t queue_depth) const;

  private:
    static constexpr std::array<double, 9> bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                     0.025,  0.05,  0.1,    0.5};
    struct histogram {
        std::array<std::uint64_t, bounds.size()> le{};
        std::uint64_t count = 0;
        double sum = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, histogram> latency_;
    std::map<std::string, std::uint64_t> rounds_;
    std::map<std::string, std::uint64_t> wakeups_;
};

} // namespace rf::scores
