// Parsing and writing INI text.
#include "platform/ini_document.hpp"

namespace rf {
namespace {

// Turns INI text into sections of ordered entries and back. parse() cuts the text into lines and
// files each key under the current section, write_text() changes or appends one value, and
// serialise() writes everything out in stored order. Lookups go through hash maps that hold
// positions in the vectors rather than pointers, so they stay right when a vector grows; entries
// are never removed singly, only all together by parse().
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        // Four lead bytes narrow this range: E0 and F0 raise its start to bar overlong forms, ED
        // lowers its end to bar surrogates, and F4 lowers it to stop at U+10FFFF. So E0 80 80
        // fails, as 80 is below A0.
        unsigned lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF)
            len = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else
            return false;
        if (i + len > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

} // namespace

ini_document::damage ini_document::parse(std::string_view text) {
    damage d;
    sections_.clear();
    section_index_.clear();
    // The unnamed section takes place 0, where cur starts, so keys ahead of any header have a
    // section to go to.
    section_at("");
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) d.utf16 = true;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    d.nul_bytes = text.find('\0') != std::string_view::npos;
    d.not_utf8 = !valid_utf8(text);
    std::size_t cur = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        // After the CR of a CRLF the next search starts on the LF and yields an empty line, which
        // is skipped, so the pair needs no case of its own.
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                ++d.unusable_lines;
                continue;
            }
            cur = section_at(trim(line.substr(1, close - 1)));
            continue;
        }
        std::size_t eq = line.find('=');
        // Only the first equals sign splits: "a=b=c" gives key "a" and value "b=c". A line without
        // one, or with nothing before it, ends up with an empty key and is counted as unusable.
        std::string_view key = eq == std::string_view::npos ? "" : trim(line.substr(0, eq));
        if (key.empty()) {
            ++d.unusable_lines;
            continue;
        }
        std::string_view value = trim(line.substr(eq + 1));
        // Trimming came first, so blanks inside the quotes stay. The size check stops a lone quote
        // mark from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        section& s = sections_[cur];
        if (s.keys.find(key) != s.keys.end()) continue; // the first of a repeated key holds
        s.keys.emplace(std::string(key), s.entries.size());
        s.entries.push_back({std::string(key), std::string(value)});
    }
    return d;
}

std::string ini_document::serialise() const {
    std::string out;
    // A key that begins with the bytes of a byte-order mark must not stand first in the file,
    // where reading strips them: an empty first line keeps it whole.
    if (!sections_.empty() && !sections_.front().entries.empty() &&
        sections_.front().entries.front().key.starts_with("\xEF\xBB\xBF"))
        out += '\n';
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    for (const section& s : sections_) {
        if (s.name.empty() && s.entries.empty()) continue;
        if (!s.name.empty()) {
            if (!out.empty()) out += '\n';
            out += '[';
            out += s.name;
            out += "]\n";
        }
        for (const entry& e : s.entries) {
            out += e.key;
            out += '=';
            // Quoted so that leading or trailing blanks and quote marks survive a round trip.
            bool quote = !e.value.empty() && (blank(e.value.front()) || blank(e.value.back()) ||
                                              e.value.front() == '"');
            // A value that is itself "a" with its quote marks goes out as ""a"", and parse() takes
            // off just the outer pair.
            if (quote) out += '"';
            out += e.value;
            if (quote) out += '"';
            out += '\n';
        }
    }
    return out;
}

std::size_t ini_document::section_at(std::string_view name) {
    if (auto it = section_index_.find(name); it != section_index_.end()) return it->second;
    // Recorded before the push, while size() still equals the new section's place. The push may
    // move the sections, so a reference to one must not be held across this call.
    section_index_.emplace(std::string(name), sections_.size());
    sections_.push_back({std::string(name), {}, {}});
    return sections_.size() - 1;
}

const ini_document::section* ini_document::find_section(std::string_view name) const {
    auto it = section_index_.find(name);
    return it == section_index_.end() ? nullptr : &sections_[it->second];
}

// The pointer leads into the stored entry: a later parse() or write_text() can change the text
// behind it or leave it dangling.
const std::string* ini_document::find(std::string_view section, std::string_view key) const {
    const auto* s = find_section(section);
    if (!s) return nullptr;
    auto it = s->keys.find(key);
    return it == s->keys.end() ? nullptr : &s->entries[it->second].value;
}

bool ini_document::key_exists(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

std::string ini_document::read_text(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    const std::string* v = find(section, key);
    return v ? *v : std::string(fallback);
}

bool ini_document::write_text(std::string_view section_name, std::string_view key,
                              std::string_view value) {
    // Keys and section names cannot hold the characters that structure the file.
    auto clean = [](std::string_view s, bool structural) {
        std::string out;
        for (char c : s)
            if (c != '\n' && c != '\r' && (!structural || (c != '=' && c != '[' && c != ']')))
                out += c;
        return out;
    };
    // Cleaning comes before the lookup, so writes to "a=b" and "ab" reach the same entry.
    std::string k = clean(key, true), v = clean(value, false);
    section& s = sections_[section_at(clean(section_name, true))];
    if (auto it = s.keys.find(k); it != s.keys.end()) {
        std::string& old = s.entries[it->second].value;
        // Storing equal text reports no change, which lets ini_store::close() skip a write to
        // disk.
        if (old == v) return false;
        old = std::move(v);
        return true;
    }
    s.keys.emplace(k, s.entries.size());
    // k is moved from only here, after the map has taken its own copy.
    s.entries.push_back({std::move(k), std::move(v)});
    return true;
}

std::size_t ini_document::key_count() const {
    std::size_t n = 0;
    for (const section& s : sections_)
        n += s.entries.size();
    return n;
}

} // namespace rf
