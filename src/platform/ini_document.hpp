// INI text held in memory: sections and keys in the file's order, found through a map each.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rf {

// Reading is forgiving:
// - a byte-order mark is skipped; CR, CRLF and LF all end a line; a final newline is optional;
// - keys before any section belong to the unnamed section "" and are written back first;
// - a repeated section continues the first one; a repeated key keeps its first value (the
//   later duplicates are dropped when the document is written back);
// - comments (';' or '#') and blank lines are skipped;
// - other lines that are neither a section nor a key=value pair are skipped too, and counted;
// - a value in double quotes loses its quotes; surrounding blanks are trimmed.
class ini_document {
  public:
    // What parse met that a save written by the game never holds.
    struct damage {
        int unusable_lines = 0; // neither a section, a key=value pair, a comment nor blank
        bool not_utf8 = false;
        bool nul_bytes = false;
        bool utf16 = false; // starts with a UTF-16 byte-order mark
        bool any() const { return unusable_lines > 0 || not_utf8 || nul_bytes || utf16; }
    };

    // Replaces the document with the keys of `text`.
    damage parse(std::string_view text);
    std::string serialise() const;

    bool key_exists(std::string_view section, std::string_view key) const;
    // The stored text, or nullptr when the key is absent.
    const std::string* find(std::string_view section, std::string_view key) const;
    std::string read_text(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    // Stores a value (characters that would break the file's lines are left out); true when the
    // document changed.
    bool write_text(std::string_view section, std::string_view key, std::string_view value);

    // Calls fn(section, key, value) for every key, in the file's order.
    template <class F> void for_each(F&& fn) const {
        for (const section& s : sections_)
            for (const entry& e : s.entries)
                fn(s.name, e.key, e.value);
    }

    std::size_t key_count() const;

  private:
    struct text_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using index = std::unordered_map<std::string, std::size_t, text_hash, std::equal_to<>>;
    struct entry {
        std::string key, value;
    };
    struct section {
        std::string name;
        std::vector<entry> entries;
        index keys; // key -> place in entries
    };
    std::size_t section_at(std::string_view name); // its place; made at the end when absent
    const section* find_section(std::string_view name) const;

    std::vector<section> sections_;
    index section_index_;
};

} // namespace rf
