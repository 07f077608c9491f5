// The scores service's client on the desktop: scores_session driven from a thread of its own, which
// sends with libcurl.
#include "platform/scores_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

namespace rf {

namespace {

using clock_type = scores_session::clock_type;

constexpr std::size_t answer_limit = 1u << 20;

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

struct scores_client::impl {
    explicit impl(scores_client_options o)
        : connect_timeout(o.connect_timeout), total_timeout(o.total_timeout),
          session(std::move(o)) {}

    std::chrono::milliseconds connect_timeout, total_timeout;
    scores_session session; // the thread's own
    std::thread thread;

    mutable std::mutex m;
    std::condition_variable wake;    // the thread waits on it
    std::condition_variable settled; // flush waits on it
    bool stop = false;
    std::atomic<bool> cut{false}; // a request in flight gives up

    // What the game asked for, not yet in the session's queue.
    std::deque<scores_asked> incoming;
    std::size_t taking = 0; // taken from `incoming`, on their way to the disk
    std::set<std::pair<std::string, std::string>> wants;
    scores_public seen; // the session's state as of the thread's last step

    CURL* curl = nullptr;
    CURLM* multi = nullptr; // made and freed by the owner, so that it can wake it

    void run();
    // What the game asked for since goes to the session (also while a request is in flight).
    void take_in();
    // The session's state, for the game's thread; `taken` items are no longer on their way.
    void publish(std::size_t taken = 0);
    void poke() {
        wake.notify_all();
        if (multi) curl_multi_wakeup(multi);
    }
    scores_answer request(const scores_request& r);
};

void scores_client::impl::publish(std::size_t taken) {
    const scores_public& now = session.state();
    {
        std::lock_guard l(m);
        taking -= taken;
        if (now.revision != seen.revision) seen = now;
    }
    settled.notify_all();
}

void scores_client::impl::take_in() {
    std::deque<scores_asked> fresh;
    std::set<std::pair<std::string, std::string>> wanted;
    {
        std::lock_guard l(m);
        if (incoming.empty() && wants.empty()) return;
        fresh.swap(incoming);
        wanted.swap(wants);
        taking += fresh.size(); // still pending to flush while they are written
    }
    for (const scores_asked& a : fresh)
        session.add(a);
    const auto now = clock_type::now();
    for (const auto& [board, period] : wanted)
        session.want(board, period, now);
    publish(fresh.size());
}

scores_answer scores_client::impl::request(const scores_request& r) {
    scores_answer a;
    if (!curl) curl = curl_easy_init();
    if (!curl || !multi) {
        a.error = "libcurl could not start";
        return a;
    }
    CURL* c = curl;
    curl_easy_reset(c);
    const std::string url = session.base() + r.path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_timeout.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &a.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &a.retry_after);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "rivetfall");
    curl_slist* headers = nullptr;
    std::string auth;
    if (!r.token.empty()) {
        auth = "Authorization: Bearer " + r.token;
        headers = curl_slist_append(headers, auth.c_str());
    }
    if (r.method != "GET") {
        headers = curl_slist_append(headers, std::string("Content-Type: ").append(r.type).c_str());
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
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

void scores_client::impl::run() {
    session.load();
    publish();
    for (;;) {
        {
            std::unique_lock l(m);
            for (;;) {
                if (stop || !incoming.empty() || !wants.empty()) break;
                const auto until = session.due();
                if (clock_type::now() >= until) break;
                if (until == clock_type::time_point::max())
                    wake.wait(l);
                else
                    wake.wait_until(l, until);
            }
            if (stop) break;
        }
        take_in();
        const std::optional<scores_request> r = session.next(clock_type::now());
        if (!r) continue;
        const scores_answer a = request(*r);
        if (cut) break; // leaving: the request was cut off here, not by the service
        session.answered(a, clock_type::now());
        publish();
    }
    if (curl) curl_easy_cleanup(curl);
    curl = nullptr;
}

scores_client::scores_client(scores_client_options options) {
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_ = std::make_shared<impl>(std::move(options));
    impl_->multi = curl_multi_init();
    impl_->thread = std::thread([s = impl_.get()] { s->run(); });
}

scores_client::~scores_client() {
    {
        std::lock_guard l(impl_->m);
        impl_->stop = true;
    }
    impl_->cut = true;
    impl_->poke();
    impl_->thread.join();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

bool scores_client::available() const {
    std::lock_guard l(impl_->m);
    return impl_->seen.available();
}

void scores_client::login() {
    impl_->wake.notify_all(); // the thread logs in by itself when it is not
}

void scores_client::post_achievement(const std::string& id, double percent) {
    {
        std::lock_guard l(impl_->m);
        impl_->incoming.push_back({scores_achievement_post(id, percent), ""});
    }
    impl_->poke();
}

void scores_client::post_score(const std::string& id, double value) {
    {
        std::lock_guard l(impl_->m);
        impl_->incoming.push_back({scores_score_post(id, value), ""});
    }
    impl_->poke();
}

void scores_client::upload_round(const std::string& path) {
    {
        std::lock_guard l(impl_->m);
        impl_->incoming.push_back({{}, path});
    }
    impl_->poke();
}

void scores_client::want(const std::string& board, const std::string& period) {
    {
        std::lock_guard l(impl_->m);
        // The session leaves a board fetched a moment ago alone.
        if (!impl_->wants.emplace(board, period).second) return;
    }
    impl_->wake.notify_all();
}

std::optional<board_view> scores_client::view(const std::string& board,
                                              const std::string& period) const {
    std::lock_guard l(impl_->m);
    auto it = impl_->seen.views.find({board, period});
    if (it == impl_->seen.views.end()) return std::nullopt;
    return it->second;
}

std::string scores_client::player_name() const {
    std::lock_guard l(impl_->m);
    return impl_->seen.name;
}

std::string scores_client::last_round() const {
    std::lock_guard l(impl_->m);
    return impl_->seen.last_round;
}

bool scores_client::flush(std::chrono::milliseconds limit) {
    std::unique_lock l(impl_->m);
    auto none_left = [&] {
        return impl_->seen.loaded && impl_->incoming.empty() && impl_->taking == 0 &&
               impl_->seen.queued == 0;
    };
    impl_->settled.wait_for(
        l, limit, [&] { return none_left() || impl_->seen.reach == scores_public::reach::silent; });
    return none_left();
}

std::size_t scores_client::pending() const {
    std::lock_guard l(impl_->m);
    return impl_->incoming.size() + impl_->taking + impl_->seen.queued;
}

} // namespace rf
