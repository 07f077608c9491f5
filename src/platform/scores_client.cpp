// The scores service's client: libcurl on a thread of its own, the queue and the log-in on disk.
#include "platform/scores_client.hpp"

#include "platform/file_reader.hpp"
#include "platform/files.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace rf {

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// The service takes no round over 256 KB; a file much larger than that is no replay.
constexpr std::size_t round_read_limit = 4u << 20;
constexpr std::size_t answer_limit = 1u << 20;
constexpr int board_rows = 10;
// A screen may ask for its boards every frame: a board is fetched again no sooner than this.
constexpr auto board_fresh_for = std::chrono::seconds(5);

// Ids and periods go into paths and queries: everything but the unreserved characters is escaped.
std::string escaped(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Whole numbers (every score the game keeps) are sent as integers.
nlohmann::json number(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9.0e15)
        return static_cast<std::int64_t>(v);
    return v;
}

std::string queue_name(std::uint64_t seq, const char* ext) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%012llu.%s", static_cast<unsigned long long>(seq), ext);
    return buf;
}

// "000000000012.post" -> 12; anything else is no queue item.
std::optional<std::uint64_t> queue_seq(const std::string& name) {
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
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '?' && c != '#';
    });
}

// The log-in holds the token: written only by its owner's eyes (mkstemp makes it 0600), synced,
// and renamed over the old one, so that a cut leaves the old log-in or the new, never half.
int write_private_file(const std::string& path, const std::string& bytes) {
    std::string tmpl = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return errno;
    int e = 0;
    for (std::size_t done = 0; done < bytes.size() && e == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) e = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(tmpl.c_str());
        return e;
    }
    if (const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

struct http_answer {
    long status = 0; // 0: no answer
    std::string body;
    std::optional<long> retry_after; // seconds
    std::string error;               // why there was no answer
};

std::string plain_words(const http_answer& a) {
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

} // namespace

struct scores_client::shared {
    scores_client_options o;
    std::string base; // the address without a trailing slash

    mutable std::mutex m;
    std::condition_variable wake;    // the thread waits on it
    std::condition_variable settled; // flush waits on it
    bool stop = false;
    bool loaded = false;          // the queue left by the last launch is counted
    std::atomic<bool> cut{false}; // a request in flight gives up

    // An item the game asked for, not yet on disk.
    struct asked {
        std::string path; // the service's path for a post; empty for a round
        nlohmann::json body;
        std::string round_file;
    };
    std::deque<asked> incoming;
    std::size_t on_disk = 0;
    std::set<std::pair<std::string, std::string>> wanted;
    std::map<std::pair<std::string, std::string>, board_view> views;
    std::map<std::pair<std::string, std::string>, clock_type::time_point> fetched_at;
    std::string name;
    enum class reach { unknown, answers, silent } reach = reach::unknown;
    bool logged_in = false;

    // The thread's own.
    std::string token, player_id;
    std::deque<std::string> queue;                    // file names, oldest first
    std::map<std::string, std::string> pending_bytes; // this launch's items, by file name
    std::uint64_t next_seq = 1;
    clock_type::time_point retry_at{};
    clock_type::time_point last_answer{};
    std::chrono::milliseconds backoff{0};
    std::set<std::string> told; // notes said once
    CURL* curl = nullptr;
    CURLM* multi = nullptr; // made and freed by the owner, so that it can wake it

    std::string folder_path(const std::string& name) const {
        return (fs::path(o.folder) / name).string();
    }
    std::string queue_path(const std::string& name) const {
        return (fs::path(o.folder) / scores_queue_folder / name).string();
    }
    void note(const std::string& text) {
        if (o.note) o.note(text);
    }
    void note_once(const std::string& key, const std::string& text) {
        if (told.insert(key).second) note(text);
    }

    void run();
    void load();
    void persist(std::deque<asked> fresh);
    // What the game asked for since goes to disk (also while a request is in flight).
    void take_in();
    // Wakes the thread, in its wait or in a request's.
    void poke();
    http_answer request(const std::string& method, const std::string& path, const std::string& body,
                        const char* type, bool with_token);
    // What an answer means for the client's state; true when the service answered.
    bool heard(const http_answer& a);
    void log_in();
    void send_front();
    void fetch(const std::pair<std::string, std::string>& key);
    void probe();
    void drop_front(const std::string& why);
};

void scores_client::shared::load() {
    std::error_code ec;
    fs::create_directories(fs::path(o.folder) / scores_queue_folder, ec);
    // Temporaries of writes cut short.
    for (const fs::path& dir : {fs::path(o.folder), fs::path(o.folder) / scores_queue_folder})
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string n = it->path().filename().string();
            if (n.find(".tmp-") != std::string::npos &&
                (dir != fs::path(o.folder) || n.starts_with(scores_login_file)))
                fs::remove(it->path(), ec);
        }
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (fs::directory_iterator it(fs::path(o.folder) / scores_queue_folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (auto seq = queue_seq(n)) found.emplace_back(*seq, n);
    }
    std::sort(found.begin(), found.end());
    for (auto& [seq, n] : found)
        queue.push_back(n);
    if (!found.empty()) next_seq = found.back().first + 1;

    const file_read r = read_file_bounded(folder_path(scores_login_file), 64u << 10);
    if (r.result == file_read::outcome::read) {
        const auto j = nlohmann::json::parse(r.bytes, nullptr, false);
        // A log-in with another service is no log-in with this one.
        if (j.is_object() && j.value("server", "") == base && j.contains("token") &&
            j["token"].is_string() && !j["token"].get<std::string>().empty()) {
            token = j["token"].get<std::string>();
            player_id = j.value("id", "");
            std::lock_guard l(m);
            name = j.value("name", "");
            logged_in = true;
        }
    }
    {
        std::lock_guard l(m);
        on_disk = queue.size();
        loaded = true;
    }
    settled.notify_all();
}

void scores_client::shared::take_in() {
    std::deque<asked> fresh;
    {
        std::lock_guard l(m);
        if (incoming.empty()) return;
        fresh.swap(incoming);
        on_disk += fresh.size(); // still pending to flush while they are written
    }
    persist(std::move(fresh));
}

void scores_client::shared::poke() {
    wake.notify_all();
    if (multi) curl_multi_wakeup(multi);
}

void scores_client::shared::persist(std::deque<asked> fresh) {
    for (asked& a : fresh) {
        std::string bytes;
        const char* ext = "post";
        if (a.path.empty()) {
            file_read r = read_file_bounded(a.round_file, round_read_limit);
            if (r.result != file_read::outcome::read) {
                note("the round " + a.round_file + " is not uploaded: " +
                     (r.result == file_read::outcome::missing ? std::string("there is no such file")
                                                              : r.why));
                continue;
            }
            bytes = std::move(r.bytes);
            ext = "round";
        } else {
            bytes = nlohmann::json{{"path", a.path}, {"body", a.body}}.dump();
        }
        const std::string n = queue_name(next_seq++, ext);
        if (int e = replace_file(queue_path(n), {bytes}, {.sync = true}); e != 0) {
            // Kept in memory alone: it is sent while the game runs, or lost with it.
            note_once("queue-write", "the scores queue " + queue_path("") + " cannot be written (" +
                                         error_words(e) +
                                         "); what is not sent before the game ends is lost");
        }
        // A file that could not be written is sent all the same, from memory.
        pending_bytes.emplace(n, std::move(bytes));
        queue.push_back(n);
    }
    std::lock_guard l(m);
    on_disk = queue.size();
}

namespace {

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* to) {
    auto* out = static_cast<std::string*>(to);
    if (out->size() + size * n > answer_limit) return 0; // no answer of this service is so long
    out->append(data, size * n);
    return size * n;
}

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* to) {
    auto* retry = static_cast<std::optional<long>*>(to);
    std::string line(data, size * n);
    constexpr std::string_view field = "retry-after:";
    if (line.size() > field.size()) {
        std::string head;
        for (std::size_t i = 0; i < field.size(); ++i)
            head.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(line[i]))));
        if (head == field) {
            // Seconds; a date (the other form) is taken as a minute.
            const char* v = line.c_str() + field.size();
            while (*v == ' ' || *v == '\t')
                ++v;
            char* end = nullptr;
            const long secs = std::strtol(v, &end, 10);
            *retry = end != v && secs >= 0 ? std::min(secs, 3600L) : 60L;
        }
    }
    return size * n;
}

} // namespace

http_answer scores_client::shared::request(const std::string& method, const std::string& path,
                                           const std::string& body, const char* type,
                                           bool with_token) {
    http_answer a;
    if (!curl) curl = curl_easy_init();
    if (!curl || !multi) {
        a.error = "libcurl could not start";
        return a;
    }
    CURL* c = curl;
    curl_easy_reset(c);
    const std::string url = base + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(o.total_timeout.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &a.retry_after);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "rivetfall");
    curl_slist* headers = nullptr;
    std::string auth;
    if (with_token && !token.empty()) {
        auth = "Authorization: Bearer " + token;
        headers = curl_slist_append(headers, auth.c_str());
    }
    if (method != "GET") {
        headers = curl_slist_append(headers, (std::string("Content-Type: ") + type).c_str());
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // Through the multi interface, so that leaving can wake the wait and cut the request off.
    CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
    curl_multi_add_handle(multi, c);
    for (int running = 1; running > 0 && !cut;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        take_in(); // a hung service keeps nothing from the disk
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) rc = msg->data.result;
    curl_multi_remove_handle(multi, c);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        a.status = 0;
        a.error = curl_easy_strerror(rc);
        return a;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
    return a;
}

bool scores_client::shared::heard(const http_answer& a) {
    if (cut) return false; // leaving: the request was cut off here, not by the service
    const auto now = clock_type::now();
    const bool answered = a.status != 0 && a.status < 500;
    bool back = false;
    {
        std::lock_guard l(m);
        back = answered && reach != reach::answers;
        reach = answered ? reach::answers : reach::silent;
    }
    settled.notify_all();
    if (back && !queue.empty())
        note("the scores service answers: the " + std::to_string(queue.size()) +
             " posts and rounds waiting for it go out now");
    if (answered) {
        last_answer = now;
        told.erase("silent");
    } else {
        note_once("silent", "the scores service at " + base + " does not answer (" +
                                plain_words(a) + "); what the game posts waits in " +
                                queue_path(""));
    }
    if (a.status == 429) {
        retry_at = now + std::chrono::seconds(a.retry_after.value_or(1));
        return true;
    }
    if (!answered) {
        backoff = std::clamp(backoff * 2, o.retry_first, o.retry_last);
        retry_at = now + backoff;
        return false;
    }
    backoff = std::chrono::milliseconds(0);
    retry_at = now;
    if (a.status == 401 && !token.empty()) {
        // The service does not know this token (its players were reset): a new player.
        note("the scores service does not know this player any more; logging in as a new one");
        token.clear();
        std::lock_guard l(m);
        logged_in = false;
    }
    return true;
}

void scores_client::shared::log_in() {
    const http_answer a = request("POST", "/v1/players", "{}", "application/json", false);
    if (!heard(a) || a.status == 429) return;
    const auto j = nlohmann::json::parse(a.body, nullptr, false);
    if ((a.status != 200 && a.status != 201) || !j.is_object() || !j.contains("token") ||
        !j["token"].is_string()) {
        note_once("login", "the scores service refused a new player (" + plain_words(a) + ")");
        backoff = std::clamp(backoff * 2, o.retry_first, o.retry_last);
        retry_at = clock_type::now() + backoff;
        return;
    }
    token = j["token"].get<std::string>();
    player_id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "";
    const std::string n =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    const nlohmann::json kept{{"server", base}, {"id", player_id}, {"name", n}, {"token", token}};
    if (int e = write_private_file(folder_path(scores_login_file), kept.dump()); e != 0)
        note_once("login-write", "the scores log-in cannot be kept in " +
                                     folder_path(scores_login_file) + " (" + error_words(e) +
                                     "); the next launch logs in as a new player");
    {
        std::lock_guard l(m);
        name = n;
        logged_in = true;
    }
    settled.notify_all();
}

void scores_client::shared::drop_front(const std::string& why) {
    const std::string n = queue.front();
    if (!why.empty()) note(why);
    std::error_code ec;
    fs::remove(queue_path(n), ec);
    pending_bytes.erase(n);
    queue.pop_front();
    {
        std::lock_guard l(m);
        on_disk = queue.size();
    }
    settled.notify_all();
}

void scores_client::shared::send_front() {
    const std::string n = queue.front();
    std::string bytes;
    if (auto it = pending_bytes.find(n); it != pending_bytes.end()) {
        bytes = it->second;
    } else {
        file_read r = read_file_bounded(queue_path(n), round_read_limit);
        if (r.result != file_read::outcome::read) {
            note("the queued " + queue_path(n) + " cannot be read (" +
                 (r.result == file_read::outcome::missing ? std::string("it is gone") : r.why) +
                 "); it is dropped");
            drop_front("");
            return;
        }
        bytes = std::move(r.bytes);
    }
    http_answer a;
    std::string what = "the round queued as " + n;
    if (n.ends_with(".round")) {
        a = request("POST", "/v1/rounds", bytes, "application/octet-stream", true);
    } else {
        const auto j = nlohmann::json::parse(bytes, nullptr, false);
        if (!j.is_object() || !j.contains("path") || !j["path"].is_string() ||
            !plain_path(j["path"].get<std::string>()) || !j.contains("body")) {
            note("the queued " + queue_path(n) + " is no post of this game; it is dropped");
            drop_front("");
            return;
        }
        what = "the post to " + j["path"].get<std::string>();
        a = request("POST", j["path"].get<std::string>(), j["body"].dump(), "application/json",
                    true);
    }
    if (!heard(a) || a.status == 429 || a.status == 401) return; // it waits
    if (a.status >= 200 && a.status < 300)
        drop_front("");
    else
        drop_front("the scores service refused " + what + " (" + plain_words(a) +
                   "); it is dropped");
}

void scores_client::shared::fetch(const std::pair<std::string, std::string>& key) {
    const std::string path = "/v1/leaderboards/" + escaped(key.first) +
                             "?period=" + escaped(key.second) +
                             "&limit=" + std::to_string(board_rows);
    auto rows = [](const nlohmann::json& j, std::vector<board_entry>& out) {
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
    };
    board_view v;
    const http_answer top = request("GET", path, "", nullptr, true);
    if (!heard(top) || top.status != 200) {
        if (top.status != 0 && top.status != 429 && top.status < 500) {
            note_once("board " + key.first, "the scores service has no board " + key.first + " (" +
                                                plain_words(top) + ")");
            std::lock_guard l(m);
            wanted.erase(key);
        }
        return;
    }
    if (!rows(nlohmann::json::parse(top.body, nullptr, false), v.top)) return;
    const http_answer near = request("GET", path + "&around=me", "", nullptr, true);
    if (!heard(near) || near.status != 200) return;
    const auto j = nlohmann::json::parse(near.body, nullptr, false);
    rows(j, v.around);
    std::lock_guard l(m);
    if (j.is_object() && j.contains("me") && j["me"].is_object()) {
        const auto& me = j["me"];
        v.has_me = true;
        if (me.contains("rank") && me["rank"].is_number())
            v.me.rank = me["rank"].get<std::int64_t>();
        if (me.contains("value") && me["value"].is_number()) v.me.value = me["value"].get<double>();
        v.me.name = name;
    }
    if (!v.has_me) v.around.clear(); // entries without the player are no neighbourhood
    views[key] = std::move(v);
    fetched_at[key] = clock_type::now();
    wanted.erase(key);
}

void scores_client::shared::probe() {
    heard(request("GET", "/healthz", "", nullptr, false));
}

void scores_client::shared::run() {
    load();
    for (;;) {
        std::deque<asked> fresh;
        std::optional<std::pair<std::string, std::string>> want_one;
        bool stopping = false;
        {
            std::unique_lock l(m);
            for (;;) {
                if (stop || !incoming.empty()) break;
                const bool work = !logged_in || !queue.empty() || !wanted.empty();
                const auto until =
                    work ? retry_at
                         : std::max(retry_at, reach == reach::answers ? last_answer + o.probe_every
                                                                      : retry_at);
                if (clock_type::now() >= until) break;
                wake.wait_until(l, until);
            }
            stopping = stop;
            fresh.swap(incoming);
            on_disk += fresh.size(); // still pending to flush while they are written
            if (!wanted.empty()) want_one = *wanted.begin();
        }
        persist(std::move(fresh));
        if (stopping) break;
        if (clock_type::now() < retry_at) continue;
        bool logged;
        {
            std::lock_guard l(m);
            logged = logged_in;
        }
        if (!logged)
            log_in();
        else if (!queue.empty())
            send_front();
        else if (want_one)
            fetch(*want_one);
        else
            probe();
    }
    if (curl) curl_easy_cleanup(curl);
    curl = nullptr;
}

scores_client::scores_client(scores_client_options options) : shared_(std::make_shared<shared>()) {
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    shared_->o = std::move(options);
    shared_->multi = curl_multi_init();
    shared_->base = shared_->o.url;
    while (shared_->base.ends_with('/'))
        shared_->base.pop_back();
    thread_ = std::thread([s = shared_] { s->run(); });
}

scores_client::~scores_client() {
    {
        std::lock_guard l(shared_->m);
        shared_->stop = true;
    }
    shared_->cut = true;
    shared_->wake.notify_all();
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
    thread_.join();
    if (shared_->multi) curl_multi_cleanup(shared_->multi);
}

bool scores_client::available() const {
    std::lock_guard l(shared_->m);
    return shared_->logged_in && shared_->reach == shared::reach::answers;
}

void scores_client::login() {
    shared_->wake.notify_all(); // the thread logs in by itself when it is not
}

void scores_client::post_achievement(const std::string& id, double percent) {
    {
        std::lock_guard l(shared_->m);
        shared_->incoming.push_back(
            {"/v1/achievements/" + escaped(id), {{"percent", number(percent)}}, ""});
    }
    shared_->poke();
}

void scores_client::post_score(const std::string& id, double value) {
    {
        std::lock_guard l(shared_->m);
        shared_->incoming.push_back({"/v1/scores/" + escaped(id), {{"value", number(value)}}, ""});
    }
    shared_->poke();
}

void scores_client::upload_round(const std::string& path) {
    {
        std::lock_guard l(shared_->m);
        shared_->incoming.push_back({"", nullptr, path});
    }
    shared_->poke();
}

void scores_client::want(const std::string& board, const std::string& period) {
    {
        std::lock_guard l(shared_->m);
        auto key = std::make_pair(board, period);
        if (auto it = shared_->fetched_at.find(key);
            it != shared_->fetched_at.end() && clock_type::now() - it->second < board_fresh_for)
            return;
        shared_->wanted.insert(std::move(key));
    }
    shared_->wake.notify_all();
}

std::optional<board_view> scores_client::view(const std::string& board,
                                              const std::string& period) const {
    std::lock_guard l(shared_->m);
    auto it = shared_->views.find({board, period});
    if (it == shared_->views.end()) return std::nullopt;
    return it->second;
}

std::string scores_client::player_name() const {
    std::lock_guard l(shared_->m);
    return shared_->name;
}

bool scores_client::flush(std::chrono::milliseconds limit) {
    std::unique_lock l(shared_->m);
    auto none_left = [&] {
        return shared_->loaded && shared_->incoming.empty() && shared_->on_disk == 0;
    };
    shared_->settled.wait_for(
        l, limit, [&] { return none_left() || shared_->reach == shared::reach::silent; });
    return none_left();
}

std::size_t scores_client::pending() const {
    std::lock_guard l(shared_->m);
    return shared_->incoming.size() + shared_->on_disk;
}

} // namespace rf
