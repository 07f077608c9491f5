// The client of a scores service over HTTP: log-in, posts, round uploads and boards, none of it
// ever waited for by the game, with what is not yet sent kept on disk.
#pragma once

#include "platform/scores_session.hpp"
#include "platform/scores_url.hpp"
#include "platform/services.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rf {

// Every call returns at once: what is asked is handed to the client's own loop (scores_session
// says what it keeps and in what order), which does the network and the disk. On the desktop that
// loop is a thread of its own that sends with libcurl; in the page, which has no threads, it runs
// between frames, one fetch at a time, woken by each completion and by a timer for the next wait.
class scores_client final : public games_backend, public board_source {
  public:
    explicit scores_client(scores_client_options options);
    // Stops the client: a request in flight is cut off (within about a second) and stays queued.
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
    // The replay at `path` is read, kept in the queue and uploaded.
    void upload_round(const std::string& path);

    void want(const std::string& board, const std::string& period) override;
    std::optional<board_view> view(const std::string& board,
                                   const std::string& period) const override;
    std::string player_name() const override;

    // Items asked for or on disk that are not yet sent (or dropped); the last launch's queue counts
    // once the client has read it.
    std::size_t pending() const;
    // The service's id of the last round it took (empty: none yet).
    std::string last_round() const;
#if !defined(__EMSCRIPTEN__)
    // Waits, at most `limit`, while the service answers and something is still to be sent; true
    // when nothing is left. What is left stays queued on disk for the next launch. (The page never
    // waits: its queue is in the browser's storage for the next visit.)
    bool flush(std::chrono::milliseconds limit);
#endif

  private:
    struct impl;
    std::shared_ptr<impl> impl_;
};

} // namespace rf
