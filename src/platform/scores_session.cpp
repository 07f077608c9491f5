// The scores client's logic: what to send next, what an answer means, and the queue and the
// log-in on disk.
#include "platform/scores_session.hpp"

#include "platform/browser_page.hpp"
#include "platform/file_reader.hpp"
#include "platform/files.hpp"
#include "platform/percent_encode.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace rf {

namespace {

namespace fs = std::filesystem;

// The service takes no round over 256 KB; a file much larger than that is no replay.
constexpr std::size_t round_read_limit = 4u << 20;
constexpr int board_rows = 10;
// A screen may ask for its boards every frame: a board is fetched again no sooner than this.
constexpr auto board_fresh_for = std::chrono::seconds(5);

// Twelve zero-padded digits make the order of the names the order of the numbers: 7 with "post"
// gives "000000000007.post". queue_seq reads the same shape back.
std::string queue_name(std::uint64_t seq, const char* ext) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%012llu.%s", static_cast<unsigned long long>(seq), ext);
    return buf;
}

// "000000000012.post" -> 12; anything else is no queue item.
std::optional<std::uint64_t> queue_seq(const std::string& name) {
    // A name without a dot gives npos, which is not 12 either, so this one test refuses it too.
    // With twelve digits at most, the sum below cannot overflow 64 bits.
    const auto dot = name.find('.');
    if (dot != 12) return std::nullopt;
    const std::string ext = name.substr(dot + 1);
    if (ext != "post" && ext != "round") return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(name[i] - '0');
    }
    return v;
}

// A queued post's path was made by this client; one read back from disk is sent only if it still
// looks so.
bool plain_path(const std::string& p) {
    if (!p.starts_with("/v1/") || p.find("..") != std::string::npos) return false;
    return std::all_of(p.begin(), p.end(), [](char c) {
        // char may be signed, so a byte above 0x7f could compare as negative; the cast makes the
        // range test hold for it. A '?' or '#' would start a query or a fragment, which no post
        // has.
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '?' && c != '#';
    });
}

// The log-in holds the token: written only by its owner's eyes (mkstemp makes it 0600), synced,
// and renamed over the old one, so that a cut leaves the old log-in or the new, never half.
int write_private_file(const std::string& path, const std::string& bytes) {
    // The temporary lies beside the target, so the rename stays within one file system. Its name
    // starts with the log-in's own, by which load() finds a leftover.
    std::string tmpl = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return errno;
    int e = 0;
    // write() may take only part of the bytes, so the loop goes on from `done`; an EINTR leaves
    // `done` and `e` as they were and the same piece is tried again.
    for (std::size_t done = 0; done < bytes.size() && e == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) e = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // The bytes must reach the disk before the rename, or a power cut could leave the final name
    // on a file whose contents were never written.
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(tmpl.c_str());
        return e;
    }
    // Syncing the folder makes the rename itself last. A failure here is not reported, since the
    // new file is already in place.
    if (const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Without a status the transport's own error is the reason. Otherwise the first string found under
// the three keys follows the code: a 404 with {"error":"no board"} reads "HTTP 404: no board". A
// body that is no JSON object leaves just the code.
std::string plain_words(const scores_answer& a) {
    if (a.status == 0) return a.error;
    std::string why = "HTTP " + std::to_string(a.status);
    const auto j = nlohmann::json::parse(a.body, nullptr, false);
    if (j.is_object()) {
        for (const char* k : {"reason", "error", "message"})
            if (j.contains(k) && j[k].is_string())
                return why.append(": ").append(j[k].get<std::string>());
    }
    return why;
}

// A missing key, a value of another type and a discarded parse all come back as "", so callers
// need only test for an empty string.
std::string text_of(const nlohmann::json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

// False means that there is no "entries" array at all; an empty array is a good answer with no
// rows. Entries that are no objects are skipped, and a field of the wrong type keeps its default
// in board_entry.
bool board_rows_of(const nlohmann::json& j, std::vector<board_entry>& out) {
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
    for (const auto& e : j["entries"]) {
        if (!e.is_object()) continue;
        board_entry b;
        if (e.contains("rank") && e["rank"].is_number()) b.rank = e["rank"].get<std::int64_t>();
        if (e.contains("name") && e["name"].is_string()) b.name = e["name"].get<std::string>();
        if (e.contains("value") && e["value"].is_number()) b.value = e["value"].get<double>();
        out.push_back(std::move(b));
    }
    return true;
}

// The key is the board and its period. The path already has its query, so next() can append
// "&around=me" for the second request.
std::string board_path(const std::pair<std::string, std::string>& key) {
    return "/v1/leaderboards/" + percent_encode(key.first) +
           "?period=" + percent_encode(key.second) + "&limit=" + std::to_string(board_rows);
}

// Whole numbers (every score the game keeps) are sent as integers.
nlohmann::json number(double v) {
    // Below 9.0e15 a double still holds each whole number exactly and the cast fits in 64 bits. So
    // 1200.0 is sent as 1200, while 12.5 stays a double.
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9.0e15)
        return static_cast<std::int64_t>(v);
    return v;
}

} // namespace

scores_post scores_score_post(const std::string& board, double value) {
    return {"/v1/scores/" + percent_encode(board), {{"value", number(value)}}};
}

scores_post scores_achievement_post(const std::string& id, double percent) {
    return {"/v1/achievements/" + percent_encode(id), {{"percent", number(percent)}}};
}

scores_session::scores_session(scores_client_options options) : o_(std::move(options)) {
    // Request paths start with a slash, so the base must not end in one. The trimmed form is also
    // what the log-in file records as its server, so adding a slash to the address does not cost
    // the player the log-in.
    base_ = o_.url;
    while (base_.ends_with('/'))
        base_.pop_back();
}

std::string scores_session::folder_path(const std::string& name) const {
    return (fs::path(o_.folder) / name).string();
}

std::string scores_session::queue_path(const std::string& name) const {
    return (fs::path(o_.folder) / scores_queue_folder / name).string();
}

void scores_session::note(const std::string& text) {
    if (o_.note) o_.note(text);
}

// The key, not the text, decides whether a note was already told. heard() removes "silent" again
// when the service answers, so the next outage gets its own note.
void scores_session::note_once(const std::string& key, const std::string& text) {
    if (told_.insert(key).second) note(text);
}

void scores_session::folder_changed() {
#if defined(RF_BROWSER)
    browser_page::save_written();
#endif
}

// Must run before anything is added: until the old files are counted, numbering starts at 1 and a
// new item could take the name of one still waiting.
void scores_session::load() {
    std::error_code ec;
    fs::create_directories(fs::path(o_.folder) / scores_queue_folder, ec);
    // Temporaries of writes cut short.
    for (const fs::path& dir : {fs::path(o_.folder), fs::path(o_.folder) / scores_queue_folder})
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string n = it->path().filename().string();
            // In the queue folder any temporary goes. The outer folder is shared with the save, so
            // there only those that start with the log-in's name are removed.
            if (n.find(".tmp-") != std::string::npos &&
                (dir != fs::path(o_.folder) || n.starts_with(scores_login_file)))
                fs::remove(it->path(), ec);
        }
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (fs::directory_iterator it(fs::path(o_.folder) / scores_queue_folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (auto seq = queue_seq(n)) found.emplace_back(*seq, n);
    }
    // A directory is listed in no promised order; sorting by number restores the order in which
    // the items were added.
    std::sort(found.begin(), found.end());
    for (auto& [seq, n] : found)
        queue_.push_back(n);
    // Numbering goes on after the highest found, not after the count: with items 3 and 7 left, the
    // next is 8, which neither overwrites a file nor sorts before one.
    if (!found.empty()) next_seq_ = found.back().first + 1;

    // A log-in that is missing, unreadable or malformed is no error here: logged_in stays false
    // and next() begins by asking for a new player.
    const file_read r = read_file_bounded(folder_path(scores_login_file), 64u << 10);
    if (r.result == file_read::outcome::read) {
        const auto j = nlohmann::json::parse(r.bytes, nullptr, false);
        // A log-in with another service is no log-in with this one.
        if (j.is_object() && text_of(j, "server") == base_ && !text_of(j, "token").empty()) {
            token_ = text_of(j, "token");
            player_id_ = text_of(j, "id");
            public_.name = text_of(j, "name");
            public_.logged_in = true;
        }
    }
    public_.queued = queue_.size();
    public_.loaded = true;
    changed();
}

// Takes the next number, writes the file, then enters the same name in the queue and the memory
// copy. The bytes are moved only after the write has used them.
void scores_session::keep(std::string bytes, const char* ext) {
    const std::string n = queue_name(next_seq_++, ext);
    if (int e = replace_file(queue_path(n), {bytes}, {.sync = true}); e != 0) {
        // Kept in memory alone: it is sent while the game runs, or lost with it.
        note_once("queue-write", "the scores queue " + queue_path("") + " cannot be written (" +
                                     error_words(e) +
                                     "); what is not sent before the game ends is lost");
    } else {
        folder_changed();
    }
    // A file that could not be written is sent all the same, from memory.
    pending_bytes_.emplace(n, std::move(bytes));
    queue_.push_back(n);
    public_.queued = queue_.size();
    changed();
}

// Path and body are stored as one JSON object, which send_front() takes apart again; the body
// alone goes to the service.
void scores_session::add_post(const scores_post& post) {
    keep(nlohmann::json{{"path", post.path}, {"body", post.body}}.dump(), "post");
}

// A replay that cannot be read is noted and nothing is queued, so it uses up no number.
void scores_session::add_round(const std::string& path) {
    file_read r = read_file_bounded(path, round_read_limit);
    if (r.result != file_read::outcome::read) {
        note("the round " + path + " is not uploaded: " +
             (r.result == file_read::outcome::missing ? std::string("there is no such file")
                                                      : r.why));
        return;
    }
    keep(std::move(r.bytes), "round");
}

void scores_session::want(const std::string& board, const std::string& period,
                          clock_type::time_point now) {
    auto key = std::make_pair(board, period);
    // fetched_at_ is set only once both halves of a board have arrived. A board completed at 10 s
    // is not wanted again at 14 s but is at 15 s. Repeated wishes before that merge in the set.
    if (auto it = fetched_at_.find(key);
        it != fetched_at_.end() && now - it->second < board_fresh_for)
        return;
    wanted_.insert(std::move(key));
}

scores_session::clock_type::time_point scores_session::due() const {
    if (flight_) return clock_type::time_point::max();
    // near_for_ counts as work because a board's second request is still owed.
    const bool work = !public_.logged_in || near_for_ || !queue_.empty() || !wanted_.empty();
    // While the reach is unknown or silent, even an idle session is due at retry_at_, so the
    // backoff sets the pace of the probes. retry_at_ starts at the clock's epoch, which makes the
    // first request due at once.
    if (work || public_.reach != scores_public::reach::answers) return retry_at_;
    // Idle and answered, the session waits for the probe: with the last answer at 100 s and the
    // default 30 s, it is due at 130 s.
    return std::max(retry_at_, last_answer_ + o_.probe_every);
}

// The order matters: the log-in comes first because the other work carries its token, then the
// second half of a begun board, the queue, a new board, and the probe when nothing else is left.
// Each branch that returns a request sets flight_, so answered() must be called before another can
// go out.
std::optional<scores_request> scores_session::next(clock_type::time_point now) {
    if (flight_ || now < due()) return std::nullopt;
    if (!public_.logged_in) {
        flight_ = flight{purpose::log_in, "", {}, ""};
        return scores_request{"POST", "/v1/players", "{}", "application/json", ""};
    }
    if (near_for_) {
        const auto key = *near_for_;
        // Cleared on sending, while the key stays in wanted_. If this request gets no answer, the
        // board starts over with its top rows.
        near_for_.reset();
        flight_ = flight{purpose::board_near, "", key, ""};
        return scores_request{"GET", board_path(key) + "&around=me", "", "", token_};
    }
    if (!queue_.empty()) return send_front();
    if (!wanted_.empty()) {
        const auto key = *wanted_.begin();
        flight_ = flight{purpose::board_top, "", key, ""};
        return scores_request{"GET", board_path(key), "", "", token_};
    }
    flight_ = flight{purpose::probe, "", {}, ""};
    return scores_request{"GET", "/healthz", "", "", ""};
}

// Builds a request from the oldest item but leaves it queued; only answered() removes it, after
// the service has decided. An exit before that leaves the file for the next launch to send again.
// Items that cannot be used are dropped on the way to the first good one.
std::optional<scores_request> scores_session::send_front() {
    while (!queue_.empty()) {
        const std::string n = queue_.front();
        std::string bytes;
        // This launch's items come from memory, which is the only copy if the write failed. They
        // are copied, not moved, because a retry needs them again. Items of earlier launches are
        // read from disk.
        if (auto it = pending_bytes_.find(n); it != pending_bytes_.end()) {
            bytes = it->second;
        } else {
            file_read r = read_file_bounded(queue_path(n), round_read_limit);
            if (r.result != file_read::outcome::read) {
                note("the queued " + queue_path(n) + " cannot be read (" +
                     (r.result == file_read::outcome::missing ? std::string("it is gone") : r.why) +
                     "); it is dropped");
                // The reason was noted just above, so none is passed; the loop then looks at the
                // new front.
                drop_front("");
                continue;
            }
            bytes = std::move(r.bytes);
        }
        if (n.ends_with(".round")) {
            flight_ = flight{purpose::send, n, {}, "the round queued as " + n};
            return scores_request{"POST", "/v1/rounds", std::move(bytes),
                                  "application/octet-stream", token_};
        }
        const auto j = nlohmann::json::parse(bytes, nullptr, false);
        // The file may have changed on disk, so its shape and path are checked again before the
        // token is sent along with it.
        if (!j.is_object() || !plain_path(text_of(j, "path")) || !j.contains("body")) {
            note("the queued " + queue_path(n) + " is no post of this game; it is dropped");
            drop_front("");
            continue;
        }
        const std::string path = text_of(j, "path");
        flight_ = flight{purpose::send, n, {}, "the post to " + path};
        return scores_request{"POST", path, j["body"].dump(), "application/json", token_};
    }
    return std::nullopt; // everything queued was unreadable; the next call finds other work
}

void scores_session::answered(const scores_answer& a, clock_type::time_point now) {
    if (!flight_) return;
    // The flight is taken out and cleared before its answer is handled, so every early return
    // below leaves next() free to make another request.
    const flight f = std::move(*flight_);
    flight_.reset();
    switch (f.what) {
    case purpose::log_in:
        logged_in(a, now);
        break;
    case purpose::send:
        // Silence, a 5xx, a 429 and a 401 say nothing against the item itself, so it keeps its
        // place at the front. After a 401 it goes out under the new player's token.
        if (!heard(a, now) || a.status == 429 || a.status == 401) return; // it waits
        if (queue_.empty() || queue_.front() != f.item) return;
        if (a.status >= 200 && a.status < 300) {
            if (f.item.ends_with(".round")) {
                const auto j = nlohmann::json::parse(a.body, nullptr, false);
                // The id may be a string or an integer; either is kept as text. An answer without
                // one still counts as taken and leaves last_round as it was.
                if (j.is_object() && j.contains("id") &&
                    (j["id"].is_number_integer() || j["id"].is_string()))
                    public_.last_round = j["id"].is_string()
                                             ? j["id"].get<std::string>()
                                             : std::to_string(j["id"].get<std::int64_t>());
            }
            drop_front("");
        } else {
            // Whatever is left here is an answer below 500 that is no success; keeping the item
            // would block everything queued behind it.
            drop_front("the scores service refused " + f.described + " (" + plain_words(a) +
                       "); it is dropped");
        }
        break;
    case purpose::board_top:
    case purpose::board_near:
        board_answered(f.what == purpose::board_near, f.board, a, now);
        break;
    case purpose::probe:
        heard(a, now);
        break;
    }
}

bool scores_session::heard(const scores_answer& a, clock_type::time_point now) {
    // A 5xx counts as silence, just like no answer: 404 and 429 are answers, 503 is not.
    const bool answered = a.status != 0 && a.status < 500;
    // The old reach is kept because the overwritten value could no longer show that the service
    // has just come back, which the note about the waiting queue depends on.
    const auto was = public_.reach;
    public_.reach = answered ? scores_public::reach::answers : scores_public::reach::silent;
    if (public_.reach != was) changed();
    if (answered && was != scores_public::reach::answers && !queue_.empty())
        note("the scores service answers: the " + std::to_string(queue_.size()) +
             " posts and rounds waiting for it go out now");
    if (answered) {
        last_answer_ = now;
        told_.erase("silent");
    } else {
        note_once("silent", "the scores service at " + base_ + " does not answer (" +
                                plain_words(a) + "); what the game posts waits in " +
                                queue_path(""));
    }
    // Returns true because the service did answer, so callers must test for 429 themselves. A
    // Retry-After of 7 puts the next request at now + 7 s; without one it is 1 s. The backoff is
    // left alone.
    if (a.status == 429) {
        retry_at_ = now + std::chrono::seconds(a.retry_after.value_or(1));
        return true;
    }
    if (!answered) {
        wait_longer(now);
        return false;
    }
    // An answer ends the backoff and makes the next request due at once, so a waiting queue goes
    // out one item after another without pauses.
    backoff_ = std::chrono::milliseconds(0);
    retry_at_ = now;
    // Without a token there is no log-in to give up, as when the log-in request itself gets the
    // 401. Clearing logged_in makes next() ask for a new player first; the queue is untouched.
    if (a.status == 401 && !token_.empty()) {
        // The service does not know this token (its players were reset): a new player.
        note("the scores service does not know this player any more; logging in as a new one");
        token_.clear();
        public_.logged_in = false;
        changed();
    }
    return true;
}

void scores_session::wait_longer(clock_type::time_point now) {
    // The clamp turns the initial 0 into retry_first. With the defaults the waits run 500, 1000,
    // 2000 up to 16000 ms, then stay at 30000.
    backoff_ = std::clamp(backoff_ * 2, o_.retry_first, o_.retry_last);
    retry_at_ = now + backoff_;
}

void scores_session::logged_in(const scores_answer& a, clock_type::time_point now) {
    if (!heard(a, now) || a.status == 429) return;
    const auto j = nlohmann::json::parse(a.body, nullptr, false);
    if ((a.status != 200 && a.status != 201) || text_of(j, "token").empty()) {
        note_once("login", "the scores service refused a new player (" + plain_words(a) + ")");
        wait_longer(now);
        return;
    }
    token_ = text_of(j, "token");
    player_id_ = text_of(j, "id");
    const std::string n = text_of(j, "name");
    // The server is stored with the token so that load() can tell whether the log-in belongs to
    // the address now in use.
    const nlohmann::json kept{
        {"server", base_}, {"id", player_id_}, {"name", n}, {"token", token_}};
    // A failed write does not stop the log-in: the token is held in memory and serves until the
    // game ends.
    if (int e = write_private_file(folder_path(scores_login_file), kept.dump()); e != 0)
        note_once("login-write", "the scores log-in cannot be kept in " +
                                     folder_path(scores_login_file) + " (" + error_words(e) +
                                     "); the next launch logs in as a new player");
    else
        folder_changed();
    public_.name = n;
    public_.logged_in = true;
    changed();
}

// The queue must not be empty. The name is copied first because pop_front() destroys the string it
// came from.
void scores_session::drop_front(const std::string& why) {
    const std::string n = queue_.front();
    if (!why.empty()) note(why);
    std::error_code ec;
    // remove() gives false when there was no file, as for an item held only in memory, and then
    // there is nothing to copy to the browser's storage.
    if (fs::remove(queue_path(n), ec)) folder_changed();
    pending_bytes_.erase(n);
    queue_.pop_front();
    public_.queued = queue_.size();
    changed();
}

// Called twice for a board: the first answer fills partial_ and sets near_for_, the second adds
// the rows around the player and publishes the view. Until then the game keeps seeing the previous
// view whole.
void scores_session::board_answered(bool near, const std::pair<std::string, std::string>& key,
                                    const scores_answer& a, clock_type::time_point now) {
    if (!heard(a, now) || a.status != 200) {
        // A board the service does not have is not asked for again; a silent one is.
        if (!near && a.status != 0 && a.status != 429 && a.status < 500) {
            note_once("board " + key.first,
                      "the scores service has no board " + key.first + " (" + plain_words(a) + ")");
            wanted_.erase(key);
        }
        return;
    }
    const auto j = nlohmann::json::parse(a.body, nullptr, false);
    if (!near) {
        partial_ = {};
        if (!board_rows_of(j, partial_.top)) {
            wanted_.erase(key); // an answer of no board's shape: not asked for again at once
            return;
        }
        // Makes next() ask for the rows around the player before any other work, so partial_ is
        // not overwritten by another board's top in between.
        near_for_ = key;
        return;
    }
    board_view v = std::move(partial_);
    partial_ = {};
    // The result is not needed: without an entries array the rows around the player stay empty and
    // the top is still shown.
    board_rows_of(j, v.around);
    if (j.is_object() && j.contains("me") && j["me"].is_object()) {
        const auto& me = j["me"];
        v.has_me = true;
        if (me.contains("rank") && me["rank"].is_number())
            v.me.rank = me["rank"].get<std::int64_t>();
        if (me.contains("value") && me["value"].is_number()) v.me.value = me["value"].get<double>();
        v.me.name = public_.name;
    }
    if (!v.has_me) v.around.clear(); // entries without the player are no neighbourhood
    public_.views[key] = std::move(v);
    // Only now does the time in which want() ignores this board begin, and the wish itself is
    // settled.
    fetched_at_[key] = now;
    wanted_.erase(key);
    changed();
}

} // namespace rf
