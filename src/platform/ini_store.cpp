// INI reading, writing and the atomic save.
#include "platform/ini_store.hpp"

#include "platform/folder_sync.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace rf {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

void ini_store::parse(std::string_view text) {
    sections_.clear();
    sections_.push_back({"", {}});
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    section* cur = &sections_.front();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trim(text.substr(start, nl - start));
        start = nl + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            std::string name(trim(line.substr(1, close - 1)));
            cur = find_section(name);
            if (!cur) {
                sections_.push_back({name, {}});
                cur = &sections_.back();
            }
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key.empty()) continue;
        bool dup = false;
        for (auto& e : cur->entries)
            if (e.key == key) dup = true;
        if (!dup) cur->entries.push_back({key, std::string(value)});
    }
}

std::string ini_store::serialise() const {
    std::string out;
    // A key that begins with the bytes of a byte-order mark must not stand first in the file,
    // where reading strips them: an empty first line keeps it whole.
    if (!sections_.empty() && !sections_.front().entries.empty() &&
        sections_.front().entries.front().key.starts_with("\xEF\xBB\xBF"))
        out += '\n';
    for (const section& s : sections_) {
        if (s.name.empty() && s.entries.empty()) continue;
        if (!s.name.empty()) {
            if (!out.empty()) out += '\n';
            out += '[' + s.name + "]\n";
        }
        for (const entry& e : s.entries) {
            out += e.key;
            out += '=';
            // Quoted so that leading or trailing blanks and quote marks survive a round trip.
            auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
            bool quote = !e.value.empty() && (blank(e.value.front()) || blank(e.value.back()) ||
                                              e.value.front() == '"');
            if (quote)
                out += '"' + e.value + '"';
            else
                out += e.value;
            out += '\n';
        }
    }
    return out;
}

// Temporary files of a save that was cut short (a crash or a kill mid-write) are left over;
// the next open of that file clears them away.
static void remove_stale_temporaries(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::string prefix = p.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            fs::remove(it->path(), ec);
    }
}

void ini_store::open(const std::string& path) {
    if (path != cleaned_path_) {
        remove_stale_temporaries(path);
        cleaned_path_ = path;
    }
    path_ = path;
    open_ = true;
    changed_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parse("");
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    parse(ss.str());
}

bool ini_store::close() {
    if (!open_) return true;
    open_ = false;
    if (!changed_) return true;
    changed_ = false;
    std::string data = serialise();
    std::string dir = ".";
    if (auto slash = path_.rfind('/'); slash != std::string::npos) dir = path_.substr(0, slash);
    std::string tmp = path_ + ".tmp-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = true;
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0 && ok) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0)
            ok = false;
        else {
            p += w;
            left -= static_cast<std::size_t>(w);
        }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::fchmod(fd, 0644) != 0) { /* the default mode of mkstemp is fine too */
    }
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(name.data(), path_.c_str()) != 0) ok = false;
    if (!ok) {
        std::remove(name.data());
        return false;
    }
    // The new file's data is on the disk and the rename is done, so whatever happens from here
    // on (a kill, a crash of the game, a power cut) leaves either the old file or the new one,
    // whole. Syncing the folder only makes the rename itself survive a power cut; it waits for
    // the disk as long as the file's sync did, so it happens off the game's thread.
    sync_folder_later(dir);
    return true;
}

ini_store::section* ini_store::find_section(std::string_view name) {
    for (auto& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

const ini_store::section* ini_store::find_section(std::string_view name) const {
    for (auto& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

bool ini_store::key_exists(std::string_view section, std::string_view key) const {
    if (const auto* s = find_section(section))
        for (auto& e : s->entries)
            if (e.key == key) return true;
    return false;
}

std::string ini_store::read_text(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
    if (const auto* s = find_section(section))
        for (auto& e : s->entries)
            if (e.key == key) return e.value;
    return std::string(fallback);
}

void ini_store::write_text(std::string_view section, std::string_view key, std::string_view value) {
    // Keys and section names cannot hold the characters that structure the file.
    auto clean = [](std::string_view s) {
        std::string out;
        for (char c : s)
            if (c != '\n' && c != '\r' && c != '=' && c != '[' && c != ']') out += c;
        return out;
    };
    std::string sec = clean(section), k = clean(key);
    std::string v;
    for (char c : value)
        if (c != '\n' && c != '\r') v += c;
    auto* s = find_section(sec);
    if (!s) {
        sections_.push_back({sec, {}});
        s = &sections_.back();
    }
    for (auto& e : s->entries)
        if (e.key == k) {
            if (e.value != v) changed_ = true;
            e.value = v;
            return;
        }
    s->entries.push_back({k, v});
    changed_ = true;
}

} // namespace rf
