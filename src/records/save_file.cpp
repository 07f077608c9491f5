// The save store over the INI store.
#include "records/save_file.hpp"

#include "platform/num.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace rf {

save_value sc_parse(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    bool digit = false;
    // One digit anywhere makes the text count as a number, so "abc12" goes on to read_real while
    // "nan" and "inf" stay texts.
    for (char c : t)
        if (c >= '0' && c <= '9') digit = true;
    save_value v;
    if (!digit) {
        v.is_text = true;
        v.text = std::string(t);
        return v;
    }
    std::string_view number = t;
    // read_real gets "3" for "+3". Only one plus is taken off.
    if (number.starts_with('+')) number.remove_prefix(1);
    v.number = num::read_real(number).value_or(0);
    return v;
}

// The bracket's two halves. The close keeps a function of its own, never inlined: the cost
// measure (scripts/bench) counts what runs inside it by this name.
[[gnu::noinline]] void sc_close(save_store& s) {
    s.ini.close();
}

void sc_open(save_store& s, std::string_view base) {
    // Brackets are never meant to nest; if one does, the changes made so far are written first
    // rather than dropped by reading the file again (the outer bracket's end then finds the file
    // closed already).
    if (s.ini.is_open()) sc_close(s);
    s.ini.open(s.path_for(base));
}

sc_bracket::sc_bracket(save_store& s, std::string_view base) : s_(s) {
    sc_open(s_, base);
}

// Closing in the destructor means an early return or an exception inside the bracket still ends
// it.
sc_bracket::~sc_bracket() {
    sc_close(s_);
}

namespace {

// Why progress is not being saved, as a player would put it.
std::string not_saving_because(const ini_store::health& h) {
    // The system's error number only matters for no_lock and write_failed; the other problems have
    // one wording each. The case none leaves the switch and gives an empty text, and notices_of
    // asks only when saving is off.
    switch (h.why) {
    case ini_store::problem::unreadable:
        return "the save file could not be read";
    case ini_store::problem::taken:
        return "Rivetfall is already running with this save folder";
    case ini_store::problem::no_lock:
        return h.error == ENOENT ? "the save folder does not exist"
                                 : "the save folder cannot be written";
    case ini_store::problem::copy_failed:
        return "the damaged save file could not be copied";
    case ini_store::problem::write_failed:
        // A used-up quota and a file over the size limit are told as a full disk too, since the
        // player's remedy is much the same.
        if (h.error == ENOSPC || h.error == EDQUOT || h.error == EFBIG) return "the disk is full";
        if (h.error == EACCES || h.error == EPERM || h.error == EROFS)
            return "the save folder cannot be written";
        return "the save file could not be written";
    case ini_store::problem::none:
        break;
    }
    return {};
}

} // namespace

namespace {

struct notice {
    std::string words, detail;
};

// Both notices can stand together, the damaged copy first: a save may have been copied aside and a
// later write may then have failed. Only the second carries the system's detail.
std::vector<notice> notices_of(const save_store& s) {
    std::vector<notice> out;
    ini_store::health h = s.ini.state();
    if (!h.damaged_copy.empty())
        out.push_back(
            {"Your save file was damaged; a copy was kept as " + h.damaged_copy + ".", ""});
    if (!h.saving())
        out.push_back({"Progress is not being saved: " + not_saving_because(h) + ".", h.detail});
    return out;
}

} // namespace

std::vector<std::string> sc_notices(const save_store& s) {
    std::vector<std::string> out;
    // The loop variable is a plain reference so that the words can be moved out of the temporary
    // list, which lives until the loop ends.
    for (notice& n : notices_of(s))
        out.push_back(std::move(n.words));
    return out;
}

void sc_tell_notices(save_store& s) {
    for (const notice& n : notices_of(s)) {
        // Notices are told apart by their words alone, so the same problem with another system
        // detail is not printed a second time.
        if (std::find(s.told.begin(), s.told.end(), n.words) != s.told.end()) continue;
        s.told.push_back(n.words);
        std::fprintf(stderr, "rivetfall: %s (%s%s%s)\n", n.words.c_str(),
                     s.path_for("rivetfall").c_str(), n.detail.empty() ? "" : ": ",
                     n.detail.c_str());
    }
}

bool sc_flush(save_store& s) {
    return s.ini.flush();
}

void sc_storage_failed(save_store& s, int error, std::string detail) {
    s.ini.writes_lost(error, std::move(detail));
}

std::string sc_import_refusal(std::string_view bytes) {
    // The size is checked before parsing, so an oversized file costs no parse.
    if (bytes.size() > ini_store::size_limit) return "it is far larger than any save";
    ini_document doc;
    const ini_document::damage d = doc.parse(bytes);
    // The encoding is judged before the lines, because a file that is not text would otherwise be
    // described by a meaningless count of unusable lines.
    if (d.utf16 || d.nul_bytes || d.not_utf8) return "it is not a text file";
    if (d.unusable_lines > 0)
        return std::string("it is not a Rivetfall save (")
            .append(std::to_string(d.unusable_lines))
            .append(d.unusable_lines == 1 ? " line" : " lines")
            .append(" of it could not be read)");
    // An empty file passes every check above, having no damaged line, and is refused here.
    if (doc.key_count() == 0) return "it holds no saved progress";
    return {};
}

save_value sc_get(const save_store& s, std::string_view section, std::string_view key) {
    // A missing key gives the default value, the number 0 and not a text, which is what lets
    // sc_inc start counting from nothing.
    if (!s.ini.key_exists(section, key)) return {};
    return sc_parse(s.ini.read_text(section, key));
}

double sc_set(save_store& s, std::string_view section, std::string_view key, double value) {
    s.ini.write_text(section, key, num::to_exact_text(value));
    return value;
}

std::string sc_set(save_store& s, std::string_view section, std::string_view key,
                   std::string_view value) {
    s.ini.write_text(section, key, value);
    return std::string(value);
}

double sc_inc(save_store& s, std::string_view section, std::string_view key, double amount) {
    // With 40 stored, an amount of 0 gives 41 and an amount of 2.5 gives 42.5. A stored text
    // counts as 0, so the sum replaces it.
    if (amount == 0) amount = 1;
    double sum = sc_get(s, section, key).as_number() + amount;
    sc_set(s, section, key, sum);
    return sum;
}

double sc_inc(save_store& s, std::string_view section, std::string_view key,
              std::string_view amount) {
    // An amount without a digit, such as "abc", reads as 0 and therefore adds 1.
    return sc_inc(s, section, key, sc_parse(amount).as_number());
}

} // namespace rf
