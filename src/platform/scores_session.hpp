// The scores service's client without its network: the log-in, the queue on disk, the retries and
// the boards, as one request at a time that a transport sends and answers. The desktop drives it
// from a thread of its own with libcurl, the page from its fetch completions.
#pragma once

#include "platform/services.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace rf {

struct scores_client_options {
    std::string url;    // the service's base address (scores_url_usable)
    std::string folder; // beside the save: the log-in and the queue live here
    std::chrono::milliseconds connect_timeout{3000};
    std::chrono::milliseconds total_timeout{10000};
    // The wait after a request the service did not answer doubles from the first to the last.
    std::chrono::milliseconds retry_first{500};
    std::chrono::milliseconds retry_last{30000};
    // While nothing is to be sent, the service is asked how it is this often, so that the
    // availability follows it.
    std::chrono::milliseconds probe_every{30000};
    // Told each message worth a person's reading, once each. It never carries the token.
    std::function<void(const std::string&)> note;
};

// The files it keeps in the folder: the log-in (the token, mode 0600) and, one file an item, what
// waits to be sent, oldest first by name.
inline constexpr const char* scores_login_file = "scores_login.json";
inline constexpr const char* scores_queue_folder = "scores_queue";

// A post of the game's: the service's path and the body.
struct scores_post {
    std::string path;
    nlohmann::json body;
};
scores_post scores_score_post(const std::string& board, double value);
scores_post scores_achievement_post(const std::string& id, double percent);

// One request for the transport to make: the method, the path below the base address (its query
// included), the body and its type, and the Bearer token it carries (empty: none).
struct scores_request {
    std::string method;
    std::string path;
    std::string body;
    std::string type;
    std::string token;
};

// What came back: the status (0: no answer, with the reason in `error`), the body and the
// Retry-After in seconds where the transport could read one.
struct scores_answer {
    long status = 0;
    std::string body;
    std::optional<long> retry_after;
    std::string error;
};

// What the game reads of the client, as of the last step.
struct scores_public {
    bool loaded = false;    // the queue left by the last launch is counted
    bool logged_in = false; // a player's token is held
    enum class reach { unknown, answers, silent } reach = reach::unknown;
    std::string name;       // the player's name on the boards
    std::size_t queued = 0; // posts and rounds on disk (or in memory) not yet sent or dropped
    std::string last_round; // the service's id of the last round it took (empty: none yet)
    std::map<std::pair<std::string, std::string>, board_view> views;
    std::uint64_t revision = 0; // counts up at every change of the above
    bool available() const { return logged_in && reach == reach::answers; }
};

// Single-threaded: every call is made by its owner, between requests or while one is in flight.
// Posts and rounds go out in the order added, across launches; what the service refuses (a 4xx
// other than 429) is dropped, its reason told once; a 429 waits for its Retry-After.
// An item the game asked for, on its way to a session's queue: a post, or a round by its file.
struct scores_asked {
    scores_post post;       // its path is empty for a round
    std::string round_file; // the replay's path, for a round
};

class scores_session {
  public:
    using clock_type = std::chrono::steady_clock;

    explicit scores_session(scores_client_options options);

    // Reads the log-in and the queue the last launch left (and clears what writes cut short).
    void load();
    // Writes what the game asked for into the queue at once.
    void add_post(const scores_post& post);
    // The replay at `path` is read and kept in the queue: the queue holds the round itself.
    void add_round(const std::string& path);
    // Either of the two, as the item says.
    void add(const scores_asked& a) {
        if (a.post.path.empty())
            add_round(a.round_file);
        else
            add_post(a.post);
    }
    // Asks for a board, unless it was fetched a moment ago.
    void want(const std::string& board, const std::string& period, clock_type::time_point now);

    // The request to make now, if any: none while one is in flight or the last answer says wait.
    std::optional<scores_request> next(clock_type::time_point now);
    // What the request in flight got back.
    void answered(const scores_answer& a, clock_type::time_point now);
    // When next() may have something again without anything added (max: only when added to).
    clock_type::time_point due() const;
    bool in_flight() const { return flight_.has_value(); }

    const scores_public& state() const { return public_; }
    const std::string& base() const { return base_; }

  private:
    enum class purpose { log_in, send, board_top, board_near, probe };
    struct flight {
        purpose what;
        std::string item;                          // the queue's file name, for a send
        std::pair<std::string, std::string> board; // for a board's two requests
        std::string described;                     // what a refusal note names
    };

    std::string folder_path(const std::string& name) const;
    std::string queue_path(const std::string& name) const;
    void note(const std::string& text);
    void note_once(const std::string& key, const std::string& text);
    void changed() { ++public_.revision; }
    // After a write or a removal in the folder: the page copies it to the browser's storage.
    void folder_changed();
    void keep(std::string bytes, const char* ext);
    // What an answer means for the reach and the waits; true when the service answered.
    bool heard(const scores_answer& a, clock_type::time_point now);
    void logged_in(const scores_answer& a, clock_type::time_point now);
    void sent(const scores_answer& a, clock_type::time_point now);
    void board_answered(bool near, const std::pair<std::string, std::string>& key,
                        const scores_answer& a, clock_type::time_point now);
    void wait_longer(clock_type::time_point now);
    void drop_front(const std::string& why);
    std::optional<scores_request> send_front();

    scores_client_options o_;
    std::string base_; // the address without a trailing slash
    scores_public public_;
    std::string token_, player_id_;
    std::deque<std::string> queue_;                    // file names, oldest first
    std::map<std::string, std::string> pending_bytes_; // this launch's items, by file name
    std::uint64_t next_seq_ = 1;
    std::set<std::pair<std::string, std::string>> wanted_;
    std::map<std::pair<std::string, std::string>, clock_type::time_point> fetched_at_;
    board_view partial_; // a board's top, while its rows around the player are asked for
    std::optional<std::pair<std::string, std::string>> near_for_; // that board, asked for next
    std::optional<flight> flight_;
    clock_type::time_point retry_at_{};
    clock_type::time_point last_answer_{};
    std::chrono::milliseconds backoff_{0};
    std::set<std::string> told_; // notes said once
};

} // namespace rf
