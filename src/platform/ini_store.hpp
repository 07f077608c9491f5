// An INI file kept in memory for the whole run and written back off the game's thread.
#pragma once

#include "platform/file_reader.hpp"
#include "platform/folder_lock.hpp"
#include "platform/ini_document.hpp"
#include "platform/save_writer.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace rf {

// The first open of a file reads it (bounded, never blocking) and takes a lock on a file beside
// it (`path`.lock) for as long as the store lives; from then on the store in memory is the
// authority and later opens read nothing. A close that changed something hands the whole text
// to a save_writer. The file is never written over when
// - it exists but could not be read in full, or (in the browser) the page could not read the
//   save folder back (saving is off for the run),
// - another store holds the lock (saving is off),
// - it held lines the reader could not use and no copy of it could be kept (before the first
//   write the original bytes are copied to `path`.damaged-YYYYMMDD-HHMMSS; three are kept).
// A write that fails leaves the file as it was and is tried again at the next changed close.
class ini_store {
  public:
    // Why changes are not reaching the disk.
    enum class problem {
        none,
        unreadable,   // the file is there but could not be read in full
        taken,        // another game holds the lock
        no_lock,      // the lock file could not be made: the folder cannot be written
        write_failed, // the latest write failed (a full disk, a folder made read-only, ...)
        copy_failed   // a damaged file could not be copied, so it is not written over
    };
    struct health {
        problem why = problem::none;
        std::string detail;       // in plain words: "permission denied", "it is a folder", ...
        int error = 0;            // the errno behind it, where there is one
        std::string damaged_copy; // the name of the copy kept of a damaged file
        bool saving() const { return why == problem::none; }
    };
    static constexpr std::size_t size_limit = 4 * 1024 * 1024; // far above any real save

    ini_store() = default;
    ~ini_store() = default; // the writer's own end waits at most two seconds for it
    ini_store(const ini_store&) = delete;
    ini_store& operator=(const ini_store&) = delete;

    void open(const std::string& path);
    void close();
    bool is_open() const { return open_; }

    bool key_exists(std::string_view section, std::string_view key) const {
        return doc_.key_exists(section, key);
    }
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const {
        return doc_.read_text(section, key, fallback);
    }
    void write_text(std::string_view section, std::string_view key, std::string_view value) {
        if (doc_.write_text(section, key, value)) changed_ = true;
    }
    const ini_document& document() const { return doc_; }
    // Takes `text` as though it had been read from the file, touching no file (for tests and
    // the fuzzer).
    ini_document::damage parse(std::string_view text) { return doc_.parse(text); }

    // The medium behind the file lost writes it had taken (the browser's storage refused to keep
    // the folder: its quota was reached): saving is off for the run, as after a write that
    // failed, and nothing more is handed to the writer. The first reason given is kept.
    void writes_lost(int error, std::string detail);

    // Waits until every close so far is on disk (or its write failed), at most `limit`.
    bool flush(std::chrono::milliseconds limit = std::chrono::seconds(2));
    health state() const;
    // The writer's counters (the fault tests follow writes with them).
    save_writer::status writer_state() const;
    // `path` as it stands on disk, through the same reader as the first open; waits for the
    // writer first, so that what it shows is what this store has written.
    file_read read_on_disk(const std::string& path);
    const std::string& path() const { return path_; }

  private:
    void load(const std::string& path);

    ini_document doc_;
    std::string path_; // the file loaded
    bool loaded_ = false;
    bool open_ = false;
    bool changed_ = false; // since the last close that handed a write over
    problem off_ = problem::none;
    std::string off_detail_;
    int off_error_ = 0;
    std::string copy_name_;
    folder_lock lock_;
    std::unique_ptr<save_writer> writer_;
};

} // namespace rf
