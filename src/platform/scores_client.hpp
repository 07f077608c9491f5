// The client of a scores service over HTTP: log-in, posts, round uploads and boards, all of it on
// a thread of its own, with what is not yet sent kept on disk.
#pragma once

#include "platform/scores_url.hpp"
#include "platform/services.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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
    // Told each message worth a person's reading (from the client's thread), once each. It never
    // carries the token.
    std::function<void(const std::string&)> note;
};

// The files it keeps in the folder: the log-in (the token, mode 0600) and, one file an item, what
// waits to be sent, oldest first by name.
inline constexpr const char* scores_login_file = "scores_login.json";
inline constexpr const char* scores_queue_folder = "scores_queue";

// Every call returns at once: what is asked is put in a queue under a lock, and the client's
// thread does the network and the disk. Posts and rounds go out in the order asked, across
// launches; a post or a round that the service refuses (a 4xx other than 429) is dropped, its
// reason told once. A 429 waits for its Retry-After.
class scores_client final : public games_backend, public board_source {
  public:
    explicit scores_client(scores_client_options options);
    // Stops the thread: a request in flight is cut off (within about a second) and stays queued.
    ~scores_client() override;
    scores_client(const scores_client&) = delete;
    scores_client& operator=(const scores_client&) = delete;

    // The service answered its last request and the player is logged in.
    bool available() const override;
    // The player is created on the first launch and kept; this only asks for the log-in again
    // when it is missing.
    void login() override;
    void post_achievement(const std::string& id, double percent) override;
    void post_score(const std::string& id, double value) override;
    // The replay at `path` is read (on the client's thread), kept in the queue and uploaded.
    void upload_round(const std::string& path);

    void want(const std::string& board, const std::string& period) override;
    std::optional<board_view> view(const std::string& board,
                                   const std::string& period) const override;
    std::string player_name() const override;

    // Waits, at most `limit`, while the service answers and something is still to be sent; true
    // when nothing is left. What is left stays queued on disk for the next launch.
    bool flush(std::chrono::milliseconds limit);
    // Items asked for or on disk that are not yet sent (or dropped); the last launch's queue counts
    // once the client's thread has read it (flush waits for that).
    std::size_t pending() const;

  private:
    struct shared;
    std::shared_ptr<shared> shared_;
    std::thread thread_;
};

} // namespace rf
