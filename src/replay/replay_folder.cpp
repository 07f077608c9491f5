// The replay folder's writer thread: write, sync, rename, prune.
#include "replay/replay_folder.hpp"

#include "platform/browser_page.hpp"
#include "platform/files.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#if !defined(RF_BROWSER)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace rf {
namespace {

namespace fs = std::filesystem;

// Turns finished rounds into files on disk and keeps the folder from growing without bound. A
// round handed to keep becomes a job; carry_out makes the folder, writes the file and prunes, and
// settle then counts the outcome and tells the listener. With threads, jobs wait in a queue that
// one detached thread drains in order, and a single mutex guards the queue, the flags, the counts
// and the listener. In the browser the same two steps run inside keep itself.
struct job {
    std::string name;
    nlohmann::json header;
    replay::body body;
};

// The size test turns away a file named just ".rfr". Temporaries fail too, as their tag comes
// after the extension.
bool is_replay(const std::string& name) {
    return name.size() > 4 && name.ends_with(".rfr");
}

// The points a replay's header line claims; 0 for a file whose header says none.
double points_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    line.reserve(1024);
    char c = 0;
    // Reads no further than the header line, so ranking the folder never loads the replay bodies.
    // A line cut at 64 KiB no longer parses as JSON and ranks as 0 points.
    while (line.size() < 64 * 1024 && in.get(c) && c != '\n')
        line.push_back(c);
    // With exceptions off, bad JSON gives a discarded value, which is not an object, so a damaged
    // file counts as 0 instead of ending the prune.
    const nlohmann::json h = nlohmann::json::parse(line, nullptr, false);
    if (!h.is_object()) return 0;
    const auto r = h.find("results");
    if (r == h.end() || !r->is_object()) return 0;
    const auto p = r->find("points");
    return p != r->end() && p->is_number() ? p->get<double>() : 0;
}

// Removes the replays that are neither among the newest nor among the best, and the temporaries
// that writes cut short.
void prune(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // The 9 is the length of ".rfr.tmp-". The name must end exactly one tag later, so a longer
        // or shorter name that merely contains this text is left alone.
        if (const auto t = n.find(".rfr.tmp-");
            t != std::string::npos && n.size() == t + 9 + temp_tag_length)
            fs::remove(it->path(), ec);
        else if (is_replay(n))
            names.push_back(n);
    }
    // The names start with their time, YYYYMMDD-HHMMSS, and then the run's tick: in order.
    std::sort(names.begin(), names.end());
    std::set<std::string> stays;
    // With 30 replays i runs from 10 to 29. With 20 or fewer it starts at 0 and nothing is
    // removed.
    for (std::size_t i = names.size() > replays_kept_newest ? names.size() - replays_kept_newest
                                                            : 0;
         i < names.size(); ++i)
        stays.insert(names[i]);
    // The best are picked from all the names, the newest included, so the two groups may overlap:
    // of 30 replays, between 20 and 25 stay.
    std::vector<std::pair<double, std::string>> by_points;
    for (const std::string& n : names)
        by_points.emplace_back(points_of(fs::path(dir) / n), n);
    // The most points first; of equals, the newer.
    std::sort(by_points.begin(), by_points.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    for (std::size_t i = 0; i < by_points.size() && i < replays_kept_best; ++i)
        stays.insert(by_points[i].second);
    for (const std::string& n : names)
        if (!stays.count(n)) fs::remove(fs::path(dir) / n, ec);
}

// Writes one replay and prunes; 0, or the errno that lost it.
int carry_out(const std::string& dir, const job& j) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return ec.value();
    const std::string bytes = replay::write_file(j.header, j.body);
    // On failure the folder is left unpruned, so a replay that could not be written costs no older
    // one its place.
    if (const int e = replace_file((fs::path(dir) / j.name).string(), {bytes}, {.sync = true}))
        return e;
    prune(dir);
    return 0;
}

} // namespace

struct replay_folder::shared {
    std::string dir;
    status st;
    std::function<void(const std::string&)> told;
    // In the threaded build this runs with the mutex held, so the listener must not call back into
    // the folder: state() or wait() would lock the same mutex again. Only the first failure is
    // worded and printed; later ones just raise the count.
    void settle(const job& j, int e) {
        if (e == 0) {
            ++st.written;
            if (told) told((fs::path(dir) / j.name).string());
            return;
        }
        ++st.failed;
        if (!st.first_failure.empty()) return;
        st.first_failure =
            "the replay " + j.name + " could not be kept in " + dir + ": " + std::strerror(e);
        std::fprintf(stderr, "rivetfall: %s\n", st.first_failure.c_str());
    }
#if !defined(RF_BROWSER)
    std::mutex mutex;
    std::condition_variable wake, settled;
    std::deque<job> jobs;
    bool busy = false, stopping = false, started = false;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Stopping alone does not end the thread: jobs still queued are written first.
            if (jobs.empty()) return;
            job j = std::move(jobs.front());
            jobs.pop_front();
            // Set before the lock is released, so that wait() does not take an empty queue for
            // finished work while this job is still being written.
            busy = true;
            lock.unlock();
            const int e = carry_out(dir, j);
            lock.lock();
            settle(j, e);
            busy = false;
            settled.notify_all();
        }
    }
#endif
};

replay_folder::replay_folder(std::string dir) : shared_(std::make_shared<shared>()) {
    shared_->dir = std::move(dir);
}

const std::string& replay_folder::dir() const {
    return shared_->dir;
}

#if defined(RF_BROWSER)

replay_folder::~replay_folder() = default;

void replay_folder::on_written(std::function<void(const std::string& path)> told) {
    shared_->told = std::move(told);
}

void replay_folder::keep(std::string name, nlohmann::json header, replay::body body) {
    job j{std::move(name), std::move(header), std::move(body)};
    const int e = carry_out(shared_->dir, j);
    shared_->settle(j, e);
    if (e == 0) browser_page::save_written();
}

bool replay_folder::wait(std::chrono::milliseconds) {
    return true;
}

replay_folder::status replay_folder::state() const {
    return shared_->st;
}

#else

replay_folder::~replay_folder() {
    wait(std::chrono::seconds(2));
    // settle calls the listener under this same mutex, so a call already running ends before the
    // listener is cleared.
    std::lock_guard lock(shared_->mutex);
    // A write still stalled tells no one once it ends: whoever listened may be gone.
    shared_->told = nullptr;
    shared_->stopping = true;
    shared_->wake.notify_all();
}

void replay_folder::on_written(std::function<void(const std::string& path)> told) {
    std::lock_guard lock(shared_->mutex);
    shared_->told = std::move(told);
}

void replay_folder::keep(std::string name, nlohmann::json header, replay::body body) {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back({std::move(name), std::move(header), std::move(body)});
    // The thread starts with the first replay; a folder that is never given one has no thread, and
    // its wait() returns true at once.
    if (!shared_->started) {
        shared_->started = true;
        // Detached, holding the shared state itself: a write stalled on a dead disk may outlive
        // the folder's writer, never the state it works on.
        std::thread([s = shared_] { s->run(); }).detach();
    }
    shared_->wake.notify_all();
}

bool replay_folder::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    return shared_->settled.wait_for(lock, limit,
                                     [this] { return shared_->jobs.empty() && !shared_->busy; });
}

replay_folder::status replay_folder::state() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->st;
}

#endif

} // namespace rf
