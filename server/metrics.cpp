// Counting requests and rounds, and writing them out.
#include "metrics.hpp"

namespace rf::scores {

// Requests are counted per route and status, but timed per route alone, so all statuses of a route
// share one histogram.
void metrics::request(const std::string& route, int status, double seconds) {
    // text() takes the same mutex, so a scrape never sees a bucket raised without its count and
    // sum.
    const std::lock_guard<std::mutex> hold(mutex_);
    ++requests_[{route, status}];
    histogram& h = latency_[route];
    // Buckets are cumulative, as Prometheus expects: 0.003 s raises the six from 0.005 up to 0.5.
    // A request slower than 0.5 s raises none and shows only in count.
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i]) ++h.le[i];
    ++h.count;
    h.sum += seconds;
}

// "queued" counts arrivals and is not lowered when a round finishes; the current backlog is the
// separate gauge that text() is given.
void metrics::round_received() {
    const std::lock_guard<std::mutex> hold(mutex_);
    ++rounds_["queued"];
}

// Any status is stored, but text() writes only those in its own list, so a new one must be added
// there too.
void metrics::round_finished(const std::string& status) {
    const std::lock_guard<std::mutex> hold(mutex_);
    ++rounds_[status];
}

void metrics::worker_woken(const std::string& by) {
    const std::lock_guard<std::mutex> hold(mutex_);
    ++wakeups_[by];
}

std::string metrics::text(std::int64_t queue_depth) const {
    // These must match bounds in value and order. The array's size rejects a label too many, but
    // one too few would leave a null pointer.
    static constexpr std::array<const char*, bounds.size()> labels = {
        "0.0005", "0.001", "0.0025", "0.005", "0.01", "0.025", "0.05", "0.1", "0.5"};
    const std::lock_guard<std::mutex> hold(mutex_);
    std::string t;
    t.append("# HELP rivetfall_requests_total Requests answered, by route and status.\n");
    t.append("# TYPE rivetfall_requests_total counter\n");
    for (const auto& [key, n] : requests_)
        t.append("rivetfall_requests_total{route=\"")
            .append(key.first)
            .append("\",status=\"")
            .append(std::to_string(key.second))
            .append("\"} ")
            .append(std::to_string(n))
            .append("\n");
    t.append("# HELP rivetfall_request_seconds Time to answer a request, by route.\n");
    t.append("# TYPE rivetfall_request_seconds histogram\n");
    for (const auto& [route, h] : latency_) {
        // Left open inside the le value; each bucket line below adds its bound and closes the
        // quote.
        const std::string head = "rivetfall_request_seconds_bucket{route=\"" + route + "\",le=\"";
        for (std::size_t i = 0; i < bounds.size(); ++i)
            t.append(head)
                .append(labels[i])
                .append("\"} ")
                .append(std::to_string(h.le[i]))
                .append("\n");
        // The +Inf bucket must equal the count, as it also holds requests above the last bound.
        t.append(head).append("+Inf\"} ").append(std::to_string(h.count)).append("\n");
        t.append("rivetfall_request_seconds_sum{route=\"" + route + "\"} ")
            .append(std::to_string(h.sum))
            .append("\n");
        t.append("rivetfall_request_seconds_count{route=\"" + route + "\"} ")
            .append(std::to_string(h.count))
            .append("\n");
    }
    t.append("# HELP rivetfall_queue_depth Rounds waiting for verification.\n");
    t.append("# TYPE rivetfall_queue_depth gauge\n");
    t.append("rivetfall_queue_depth ").append(std::to_string(queue_depth)).append("\n");
    t.append("# HELP rounds_total Rounds this process received (queued) and finished, by "
             "status.\n");
    t.append("# TYPE rounds_total counter\n");
    // A fixed list, so that each series is written as 0 before its first event.
    for (const char* s : {"queued", "verified", "rejected", "unverifiable"}) {
        const auto it = rounds_.find(s);
        t.append("rounds_total{status=\"")
            .append(s)
            .append("\"} ")
            .append(std::to_string(it == rounds_.end() ? 0 : it->second))
            .append("\n");
    }
    t.append("# HELP rivetfall_worker_wakeups_total Idle workers woken, by what woke them.\n");
    t.append("# TYPE rivetfall_worker_wakeups_total counter\n");
    for (const char* by : {"notification", "request", "poll"}) {
        // find, as operator[] would insert and cannot be used in a const method.
        const auto it = wakeups_.find(by);
        t.append("rivetfall_worker_wakeups_total{by=\"")
            .append(by)
            .append("\"} ")
            .append(std::to_string(it == wakeups_.end() ? 0 : it->second))
            .append("\n");
    }
    return t;
}

} // namespace rf::scores
