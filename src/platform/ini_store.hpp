// An INI file held in memory; closing writes it back atomically when something changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rf {

// The file as read: sections in order, keys in order. Reading is forgiving:
// - a byte-order mark, CR line ends and a missing final newline are accepted;
// - keys before any section belong to the unnamed section "" and are written back first;
// - a repeated section continues the first one; a repeated key keeps its first value (the
//   later duplicates are dropped when the file is written back);
// - lines that are neither a section, a key=value pair nor a comment are dropped;
// - a value in double quotes loses its quotes; surrounding blanks are trimmed.
class ini_store {
  public:
    // Reads `path`; a missing or unreadable file opens as empty.
    void open(const std::string& path);
    // Writes the whole file if something changed since open (temporary file in the same folder,
    // flushed and synced, renamed over the old one; the folder is synced in the background). Returns false when that write failed; the
    // old file is then untouched.
    bool close();
    bool is_open() const { return open_; }

    bool key_exists(std::string_view section, std::string_view key) const;
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    void write_text(std::string_view section, std::string_view key, std::string_view value);

    // Calls fn(section, key, value) for every key, in the file's order.
    template <class F> void for_each(F&& fn) const {
        for (const section& s : sections_)
            for (const entry& e : s.entries)
                fn(s.name, e.key, e.value);
    }

    // Parses INI text into the store (used by open; exposed for tests and the fuzzer).
    void parse(std::string_view text);
    std::string serialise() const;
    const std::string& path() const { return path_; }

  private:
    struct entry {
        std::string key, value;
    };
    struct section {
        std::string name;
        std::vector<entry> entries;
    };
    section* find_section(std::string_view name);
    const section* find_section(std::string_view name) const;

    std::vector<section> sections_;
    std::string path_;
    std::string cleaned_path_; // the file whose leftover temporaries were cleared
    bool open_ = false;
    bool changed_ = false;
};

} // namespace rf
