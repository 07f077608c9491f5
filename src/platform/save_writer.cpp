// The save writer's thread and its atomic replace; in the browser, the same replace at once.
#include "platform/save_writer.hpp"

#include "platform/browser_page.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#if !defined(RF_BROWSER)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace rf {
namespace {

namespace fs = std::filesystem;

// Replaces a file's contents through temporaries, keeps copies of damaged files and clears
// leftover temporaries. In the threaded build the public calls only fill slots under a mutex and
// wake one detached thread, which empties them in a fixed order: sweep, copy, write. The counters
// in `st` tell callers how far it has come. In the browser build the same helpers run inside the
// call, so no lock is needed. In both, a failed copy blocks the writes after it.
void sweep(const std::string& path) {
    std::vector<std::string> files{path};
    // Writes go through the link, so their temporaries lie beside the target, perhaps in another
    // folder.
    if (std::string target = resolve_links(path); target != path) files.push_back(target);
    for (const std::string& f : files) {
        std::string prefix = name_of(f) + ".tmp-";
        std::error_code ec;
        // A failed removal does not end the scan: increment() clears `ec` when it succeeds, before
        // the loop tests it.
        for (fs::directory_iterator it(folder_of(f), ec), end; !ec && it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            // The exact length, as well as the prefix, spares files that merely begin like a
            // temporary.
            if (n.size() == prefix.size() + temp_tag_length && n.starts_with(prefix))
                fs::remove(it->path(), ec);
        }
    }
}

// Names compared with runs of digits as numbers, so that "x-9" comes before "x-10".
bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t i2 = i, j2 = j;
            while (i2 < a.size() && a[i2] == '0')
                ++i2;
            while (j2 < b.size() && b[j2] == '0')
                ++j2;
            std::size_t ie = i2, je = j2;
            while (ie < a.size() && digit(a[ie]))
                ++ie;
            while (je < b.size() && digit(b[je]))
                ++je;
            // With leading zeros skipped, the longer run is the larger number, and equal lengths
            // compare as text. Nothing is converted, so long runs cannot overflow. For "x-9" and
            // "x-10" the lengths are 1 and 2, so "x-9" is less.
            if (ie - i2 != je - j2) return ie - i2 < je - j2;
            if (int c = a.compare(i2, ie - i2, b, j2, je - j2); c != 0) return c < 0;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name has run out; the one with less left comes first. Remainders are compared, not whole
    // lengths, because skipped zeros can put i and j apart: "x-007" and "x-7" count as equal.
    return a.size() - i < b.size() - j;
}

struct copy_job {
    std::string bytes, name, family;
    int keep = 0;
};

// The copy of a damaged file, then the oldest copies beyond `keep` removed.
int keep_copy_of(const std::string& path, const copy_job& job) {
    std::string dir = folder_of(path);
    int e = replace_file(dir + "/" + job.name, {job.bytes}, {.sync = true});
    // Returning here leaves the older copies alone when the new one could not be made.
    if (e != 0) return e;
    std::vector<std::string> copies;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (std::string n = it->path().filename().string(); n.starts_with(job.family))
            copies.push_back(n);
    std::sort(copies.begin(), copies.end(), natural_less); // the names carry their time
    // With 5 copies and keep 3, indexes 0 and 1 go. The new copy counts among them if its name
    // starts with the family.
    for (std::size_t i = 0; i + job.keep < copies.size(); ++i)
        fs::remove(dir + "/" + copies[i], ec);
    return 0;
}

int replace(const std::string& path, const std::string& bytes) {
    return replace_file(resolve_links(path), {bytes}, {.sync = true, .keep_mode = true});
}

} // namespace

#if defined(RF_BROWSER)

// The browser's file system is in memory, so a write costs no frame a wait: each is made at once,
// on the game's thread, and the page is told so that it copies the folder to its storage.
struct save_writer::shared {
    std::string path;
    status st;
};

save_writer::save_writer(std::string path) : shared_(std::make_shared<shared>()) {
    shared_->path = std::move(path);
}

save_writer::~save_writer() = default;

void save_writer::sweep_temporaries() {
    sweep(shared_->path);
}

void save_writer::keep_copy(std::string bytes, std::string copy_name, std::string family,
                            int keep) {
    const int e = keep_copy_of(shared_->path,
                               {std::move(bytes), std::move(copy_name), std::move(family), keep});
    shared_->st.copied = e == 0;
    shared_->st.copy_failed = e != 0;
    shared_->st.copy_error = e;
    if (e == 0) browser_page::save_written();
}

void save_writer::write(std::string bytes) {
    status& st = shared_->st;
    ++st.handed;
    // After a failed copy the file is left untouched and the write reports the copy's error.
    const int e = st.copy_failed ? st.copy_error : replace(shared_->path, bytes);
    st.written = e == 0 ? st.handed : st.written;
    st.failing = e != 0;
    st.error = e;
    // Settled even on failure, so idle() holds after every call.
    st.settled = st.handed;
    if (e == 0) browser_page::save_written();
}

bool save_writer::wait(std::chrono::milliseconds) {
    return true;
}

save_writer::status save_writer::state() const {
    return shared_->st;
}

#else

struct save_writer::shared {
    // Set before the thread starts and not changed after, so it is read without the mutex; the
    // mutex guards the members below.
    std::string path;
    std::mutex mutex;
    std::condition_variable wake, settled;
    bool sweep_asked = false;
    std::optional<copy_job> copy;
    std::optional<std::string> pending;
    // Covers the time when a job has left its slot but is unfinished; without it quiet() would be
    // true in the middle of a write.
    bool busy = false;
    bool stopping = false;
    bool started = false;
    status st;

    bool quiet() const { return !busy && !sweep_asked && !copy && !pending; }

    // The caller holds the mutex, so only one thread is ever started. A writer that is never asked
    // for anything starts none.
    void start_locked(const std::shared_ptr<shared>& self) {
        if (started) return;
        started = true;
        // Detached, and holding the shared state itself: a write stalled on a dead disk may
        // outlive the writer, never the state it works on.
        std::thread([self] { self->run(); }).detach();
    }

    // Does one job per pass and drops the lock during disk work, so callers can fill the slots
    // meanwhile. A waiting sweep or copy goes before a write, whatever order they were asked in.
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !quiet(); });
            if (quiet()) return; // stopping, with nothing left to do
            busy = true;
            if (sweep_asked) {
                sweep_asked = false;
                lock.unlock();
                sweep(path);
                lock.lock();
            } else if (copy) {
                copy_job job = std::move(*copy);
                copy.reset();
                lock.unlock();
                int e = keep_copy_of(path, job);
                lock.lock();
                st.copied = e == 0;
                st.copy_failed = e != 0;
                st.copy_error = e;
            } else {
                std::string bytes = std::move(*pending);
                pending.reset();
                // Taken before unlocking, because write() may raise `handed` during the replace.
                // If 3 is being written when a fourth arrives, settled becomes 3 while handed is
                // 4: the writer is not idle and the next pass writes the fourth.
                std::uint64_t generation = st.handed;
                int e = st.copy_error;
                if (!st.copy_failed) {
                    lock.unlock();
                    e = replace(path, bytes);
                    lock.lock();
                }
                st.written = e == 0 ? generation : st.written;
                st.failing = e != 0;
                st.error = e;
                st.settled = generation;
            }
            busy = false;
            settled.notify_all();
        }
    }
};

save_writer::save_writer(std::string path) : shared_(std::make_shared<shared>()) {
    shared_->path = std::move(path);
}

// Stopping does not cancel work: run() empties its slots before it returns. If the wait times out,
// the thread goes on with its own hold on the shared state.
save_writer::~save_writer() {
    wait(std::chrono::seconds(2));
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
}

void save_writer::sweep_temporaries() {
    std::lock_guard lock(shared_->mutex);
    shared_->sweep_asked = true;
    shared_->start_locked(shared_);
    shared_->wake.notify_all();
}

void save_writer::keep_copy(std::string bytes, std::string copy_name, std::string family,
                            int keep) {
    std::lock_guard lock(shared_->mutex);
    shared_->copy = copy_job{std::move(bytes), std::move(copy_name), std::move(family), keep};
    shared_->start_locked(shared_);
    shared_->wake.notify_all();
}

void save_writer::write(std::string bytes) {
    std::lock_guard lock(shared_->mutex);
    shared_->pending = std::move(bytes); // a newer state replaces one that has not started
    ++shared_->st.handed;
    shared_->start_locked(shared_);
    shared_->wake.notify_all();
}

bool save_writer::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    // quiet() covers sweeps and copies, which the counters in `st` do not track.
    return shared_->settled.wait_for(lock, limit,
                                     [this] { return shared_->quiet() && shared_->st.idle(); });
}

save_writer::status save_writer::state() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->st;
}

#endif

} // namespace rf
