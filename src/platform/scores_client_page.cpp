// The scores service's client in the page: scores_session driven between frames, one fetch at a
// time (with its own timeout), woken by each completion and by a timer for the session's next wait.
// The page has one thread: nothing here ever waits, and the game's calls only hand work over.
#include "platform/scores_client.hpp"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

// JavaScript, which clang-format would break ("!==" is not C++).
// clang-format off

// Sends one request and hands its answer to rivetfall_scores_answered(client, call, ...) when it
// completes: the status (0: no answer, the body then says why) and the Retry-After in seconds
// (-1: none the page may read). The service's answers never come from a cache, and no cookie goes
// with them: the token is the only credential.
EM_JS(void, rf_scores_fetch, (int client, int call, const char* url, const char* method,
                              const char* type, const char* token, const char* body, int body_len,
                              int timeout_ms), {
    var headers = { 'Accept': 'application/json' };
    var kind = UTF8ToString(type), bearer = UTF8ToString(token), how = UTF8ToString(method);
    if (kind) headers['Content-Type'] = kind;
    if (bearer) headers['Authorization'] = 'Bearer ' + bearer;
    var init = { method: how, headers: headers, cache: 'no-store', credentials: 'omit',
                 mode: 'cors', redirect: 'error' };
    if (how !== 'GET') init.body = HEAPU8.slice(body, body + body_len);
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    if (abort) init.signal = abort.signal;
    var timer = setTimeout(function () { if (abort) abort.abort(); }, timeout_ms);
    var status = 0, retry = -1;
    function done(bytes) {
        clearTimeout(timer);
        var at = Module['_malloc'](bytes.length + 1);
        HEAPU8.set(bytes, at);
        try {
            Module['_rivetfall_scores_answered'](client, call, status, retry, at, bytes.length);
        } finally {
            Module['_free'](at);
        }
    }
    var words = function (text) { return new TextEncoder().encode(text); };
    try {
        fetch(UTF8ToString(url), init).then(function (r) {
            status = r.status;
            var after = r.headers.get('Retry-After');
            if (after !== null) {
                var secs = parseInt(after, 10);
                retry = isNaN(secs) || secs < 0 ? 60 : Math.min(secs, 3600);
            }
            return r.arrayBuffer();
        }).then(function (answer) {
            // No answer of this service is so long.
            if (answer.byteLength > 1048576) { status = 0; done(words('the answer is over 1 MB')); }
            else done(new Uint8Array(answer));
        }, function (e) {
            status = 0;
            var timedOut = abort && abort.signal.aborted;
            done(words(timedOut ? 'no answer within ' + Math.round(timeout_ms / 1000) + ' s'
                                : (e && e.message) || String(e)));
        });
    } catch (e) {
        setTimeout(function () { status = 0; done(words((e && e.message) || String(e))); }, 0);
    }
});

// What the page's tests may read of the client (window.rivetfall.scoresState()): never the token.
EM_JS(void, rf_scores_publish, (int available, int pending, const char* name,
                                const char* last_round), {
    Module['rivetfallScoresState'] = { available: !!available, pending: pending,
                                       name: UTF8ToString(name), lastRound: UTF8ToString(last_round) };
});

// clang-format on

namespace rf {

namespace {

using clock_type = scores_session::clock_type;

// A client as its fetches' completions and its timers reach it, by a number of its own (a client
// that is gone is no longer found).
class page_loop {
  public:
    virtual ~page_loop() = default;
    virtual void answered(int call, scores_answer a) = 0;
    virtual void pump() = 0;
};
std::map<int, page_loop*>& loops() {
    static std::map<int, page_loop*> m;
    return m;
}
int next_loop_id = 1;

page_loop* loop_of(void* id) {
    auto it = loops().find(static_cast<int>(reinterpret_cast<std::intptr_t>(id)));
    return it == loops().end() ? nullptr : it->second;
}

void on_timer(void* id) {
    if (page_loop* l = loop_of(id)) l->pump();
}

} // namespace

struct scores_client::impl final : page_loop {
    explicit impl(scores_client_options o)
        : total_timeout(o.total_timeout), session(std::move(o)), id(next_loop_id++) {
        loops()[id] = this;
    }
    ~impl() override {
        loops().erase(id);
        if (timer) emscripten_clear_timeout(timer);
    }

    std::chrono::milliseconds total_timeout;
    scores_session session;
    int id;
    int call = 0;   // the number of the fetch in flight (its answer names it)
    long timer = 0; // the timer set for the next pump (0: none)
    clock_type::time_point timer_at{};
    std::uint64_t published = ~std::uint64_t{0};
    std::size_t published_pending = ~std::size_t{0};

    // What the game handed over, for the next pump (the game's call returns at once).
    std::deque<scores_asked> incoming;
    std::deque<std::pair<std::string, std::string>> wants;
    bool loaded = false;

    std::size_t pending() const { return incoming.size() + session.state().queued; }

    // The next pump in `ms` at the latest.
    void wake_in(std::chrono::milliseconds ms) {
        const auto at = clock_type::now() + ms;
        if (timer && timer_at <= at) return;
        if (timer) emscripten_clear_timeout(timer);
        timer_at = at;
        timer = emscripten_set_timeout(on_timer, static_cast<double>(ms.count()),
                                       reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
    }

    void publish() {
        const scores_public& s = session.state();
        if (s.revision == published && pending() == published_pending) return;
        published = s.revision;
        published_pending = pending();
        rf_scores_publish(s.available() ? 1 : 0, static_cast<int>(published_pending),
                          s.name.c_str(), s.last_round.c_str());
    }

    void pump() override {
        if (timer) emscripten_clear_timeout(timer); // fired already, or made needless by this pump
        timer = 0;
        if (!loaded) {
            session.load();
            loaded = true;
        }
        std::deque<scores_asked> fresh;
        fresh.swap(incoming);
        for (const scores_asked& a : fresh)
            session.add(a);
        const auto now = clock_type::now();
        for (const auto& [board, period] : wants)
            session.want(board, period, now);
        wants.clear();
        // A queued item that cannot be read is dropped inside next(); then another kind of work
        // may be due at once.
        for (int tries = 0; tries < 4 && !session.in_flight(); ++tries) {
            std::optional<scores_request> r = session.next(clock_type::now());
            if (r) {
                send(*r);
                break;
            }
            if (session.due() > clock_type::now()) break;
        }
        publish();
        if (session.in_flight()) return; // its completion pumps again
        const auto due = session.due();
        if (due == clock_type::time_point::max()) return; // the game's next call pumps
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(due - clock_type::now(), clock_type::duration::zero()));
        wake_in(wait);
    }

    void send(const scores_request& r) {
        const std::string url = session.base() + r.path;
        rf_scores_fetch(id, ++call, url.c_str(), r.method.c_str(), r.type.c_str(), r.token.c_str(),
                        r.body.data(), static_cast<int>(r.body.size()),
                        static_cast<int>(total_timeout.count()));
    }

    void answered(int answer_call, scores_answer a) override {
        if (answer_call != call || !session.in_flight()) return;
        session.answered(a, clock_type::now());
        pump();
    }
};

scores_client::scores_client(scores_client_options options)
    : impl_(std::make_shared<impl>(std::move(options))) {
    impl_->wake_in(std::chrono::milliseconds(0));
}

// A fetch in flight completes into nothing: its client is no longer found.
scores_client::~scores_client() = default;

bool scores_client::available() const {
    return impl_->loaded && impl_->session.state().available();
}

void scores_client::login() {
    impl_->wake_in(std::chrono::milliseconds(0)); // the client logs in by itself when it is not
}

void scores_client::post_achievement(const std::string& id, double percent) {
    impl_->incoming.push_back({scores_achievement_post(id, percent), ""});
    impl_->wake_in(std::chrono::milliseconds(0));
}

void scores_client::post_score(const std::string& id, double value) {
    impl_->incoming.push_back({scores_score_post(id, value), ""});
    impl_->wake_in(std::chrono::milliseconds(0));
}

void scores_client::upload_round(const std::string& path) {
    impl_->incoming.push_back({{}, path});
    impl_->wake_in(std::chrono::milliseconds(0));
}

void scores_client::want(const std::string& board, const std::string& period) {
    impl_->wants.emplace_back(board, period);
    impl_->wake_in(std::chrono::milliseconds(0));
}

std::optional<board_view> scores_client::view(const std::string& board,
                                              const std::string& period) const {
    const auto& views = impl_->session.state().views;
    auto it = views.find({board, period});
    if (it == views.end()) return std::nullopt;
    return it->second;
}

std::string scores_client::player_name() const {
    return impl_->session.state().name;
}

std::string scores_client::last_round() const {
    return impl_->session.state().last_round;
}

std::size_t scores_client::pending() const {
    return impl_->pending();
}

} // namespace rf

// A fetch's completion (rf_scores_fetch): the answer's bytes are the caller's, copied here.
extern "C" EMSCRIPTEN_KEEPALIVE void rivetfall_scores_answered(int client, int call, int status,
                                                               int retry_after, const char* body,
                                                               int length) {
    rf::page_loop* l = rf::loop_of(reinterpret_cast<void*>(static_cast<std::intptr_t>(client)));
    if (!l) return;
    rf::scores_answer a;
    a.status = status;
    std::string bytes(body, static_cast<std::size_t>(std::max(length, 0)));
    if (status == 0)
        a.error = std::move(bytes);
    else
        a.body = std::move(bytes);
    if (retry_after >= 0) a.retry_after = retry_after;
    l->answered(call, std::move(a));
}
