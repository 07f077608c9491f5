// Loading the store, handing its changes to the writer, and what it says of its health.
#include "platform/ini_store.hpp"

#include "platform/browser_page.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

namespace rf {
namespace {

namespace fs = std::filesystem;

// `path`.damaged-YYYYMMDD-HHMMSS; when copies of that second are there already, a number after
// it, one past the highest, so that the newest copy always sorts last.
std::string free_copy_name(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = name_of(path) + ".damaged-" + stamp;
    std::string folder = path.substr(0, path.size() - name_of(path).size());
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n == base)
            highest = std::max(highest, 1);
        else if (n.starts_with(base + "-"))
            highest = std::max(highest, std::atoi(n.c_str() + base.size() + 1));
    }
    return highest == 0 ? base : base + "-" + std::to_string(highest + 1);
}

} // namespace

void ini_store::load(const std::string& path) {
    writer_.reset(); // a store moved to another file finishes with the first
    lock_.release();
    doc_.parse("");
    path_ = path;
    loaded_ = true;
    changed_ = false;
    off_ = problem::none;
    off_detail_.clear();
    off_error_ = 0;
    copy_name_.clear();
    writer_ = std::make_unique<save_writer>(path);

    file_read r = read_file_bounded(path, size_limit);
#if defined(RF_BROWSER)
    // The page reads the save folder back from the browser's storage before the game starts;
    // when it could not, the file here is not what the player had.
    if (!browser_page::save_facts_now().readable) {
        r = file_read{};
        r.result = file_read::outcome::unreadable;
        r.why = "the browser's storage could not be read";
    }
#endif
    folder_lock::outcome lock = lock_.acquire(path + ".lock");
    if (r.result == file_read::outcome::unreadable) {
        off_ = problem::unreadable;
        off_detail_ = r.why;
        off_error_ = r.error;
    } else if (lock == folder_lock::outcome::taken) {
        off_ = problem::taken;
    } else if (lock == folder_lock::outcome::unavailable) {
        off_ = problem::no_lock;
        off_error_ = lock_.error();
        off_detail_ = error_words(off_error_);
    }
    // Leftovers of writes cut short are cleared only by the game that holds the lock: another
    // game's temporary may be a write in flight.
    if (lock_.held()) writer_->sweep_temporaries();
    if (r.result != file_read::outcome::read) return;
    ini_document::damage d = doc_.parse(r.bytes);
    if (d.any() && off_ == problem::none) {
        copy_name_ = free_copy_name(path);
        writer_->keep_copy(std::move(r.bytes), copy_name_, name_of(path) + ".damaged-", 3);
    }
}

void ini_store::open(const std::string& path) {
    if (!loaded_ || path != path_) load(path);
    open_ = true;
}

void ini_store::close() {
    if (!open_) return;
    open_ = false;
    if (!changed_ || off_ != problem::none) return;
    changed_ = false;
    writer_->write(doc_.serialise());
}

void ini_store::writes_lost(int error, std::string detail) {
    if (off_ != problem::none) return;
    off_ = problem::write_failed;
    off_error_ = error;
    off_detail_ = std::move(detail);
}

bool ini_store::flush(std::chrono::milliseconds limit) {
    return !writer_ || writer_->wait(limit);
}

save_writer::status ini_store::writer_state() const {
    return writer_ ? writer_->state() : save_writer::status{};
}

ini_store::health ini_store::state() const {
    health h;
    save_writer::status w = writer_state();
    // Said from the start: the copy is the writer's first job, and a copy that fails turns this
    // into copy_failed below.
    if (!w.copy_failed) h.damaged_copy = copy_name_;
    if (off_ != problem::none) {
        h.why = off_;
        h.detail = off_detail_;
        h.error = off_error_;
    } else if (w.copy_failed) {
        h.why = problem::copy_failed;
        h.error = w.copy_error;
        h.detail = error_words(w.copy_error);
    } else if (w.failing) {
        h.why = problem::write_failed;
        h.error = w.error;
        h.detail = error_words(w.error);
    }
    return h;
}

file_read ini_store::read_on_disk(const std::string& path) {
    flush();
    return read_file_bounded(path, size_limit);
}

} // namespace rf
