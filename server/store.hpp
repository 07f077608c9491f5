// The service's storage as one interface: players, rounds and their queue, boards, achievements
// and score claims, on SQLite (sqlite_store: one machine) or PostgreSQL (pg_store: any number of
// servers and workers). Both keep a claimed_until lease on a claimed round; PostgreSQL's workers
// also skip the rows another holds (SELECT ... FOR UPDATE SKIP LOCKED). Every call is one
// transaction; a failure of the database throws store_error.
#pragma once

#include "boards.hpp"
#include "request.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rf::scores {

struct store_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct player {
    std::int64_t id = 0;
    std::string name;
};

struct round_status {
    std::string status; // queued, verified, rejected, unverifiable
    std::string reason;
};

// A queued round, claimed by one worker until `claimed_until`, in milliseconds since 1970 on the
// store's clock (the column held seconds until 2065cdd: such a claim reads as long expired). The
// time is the claim's proof too: a claim taken again after it expired ends later.
struct claimed_round {
    std::int64_t id = 0;
    std::int64_t player = 0;
    std::int64_t received_at = 0;
    std::string replay;
    std::int64_t claimed_until = 0;
};

// What tells idle workers that a round was queued by any server on the database.
class round_signal {
  public:
    virtual ~round_signal() = default;
    // Waits up to `timeout` for rounds queued since the last call; true when there were. Throws
    // store_error when its connection is lost (a new signal is then wanted).
    virtual bool wait(std::chrono::milliseconds timeout) = 0;
};

// A worker's finding on a claimed round.
struct verdict {
    std::string status; // verified, rejected, unverifiable
    std::string reason;
    bool autoplay = false; // verified but kept off the boards
    round_values values;
};

struct board_entry {
    std::int64_t rank = 0;
    std::string name;
    double value = 0; // in the stored unit (board_rule::scale is the caller's)
};
struct board_page {
    std::vector<board_entry> entries;
    std::optional<board_entry> me;
    std::vector<board_entry> around; // up to two above the player, the player, two below
};

class store {
  public:
    virtual ~store() = default;

    // Brings the schema to the newest version; running it again changes nothing. Returns the
    // version it left.
    virtual int migrate() = 0;

    // Nothing when the name is taken.
    virtual std::optional<std::int64_t>
    add_player(const std::string& name, const std::string& token_hash, std::int64_t now) = 0;
    virtual std::optional<player> player_by_token(const std::string& token_hash) = 0;
    // False when another player holds the name (names compare without case).
    virtual bool rename_player(std::int64_t player, const std::string& name) = 0;

    // Queues a round, committed before it returns. The same bytes again give the first id.
    virtual std::int64_t add_round(std::int64_t player, const std::string& sha256,
                                   const std::string& replay, std::int64_t now) = 0;
    virtual std::optional<round_status> round(std::int64_t id) = 0;
    // The oldest queued round no live claim holds, claimed until now_ms + lease_ms.
    virtual std::optional<claimed_round> claim_round(std::int64_t now_ms,
                                                     std::int64_t lease_ms) = 0;
    // Holds a claim for lease_ms more, from now_ms; the new claimed_until, or nothing when the
    // claim was lost (it expired and another worker took the round, or the round is finished).
    virtual std::optional<std::int64_t> renew_claim(const claimed_round& r, std::int64_t now_ms,
                                                    std::int64_t lease_ms) = 0;
    // Nothing where rounds come only through this process, whose API wakes its own workers.
    virtual std::unique_ptr<round_signal> round_signals() { return nullptr; }
    // Records the verdict and, for a verified round played by hand, its boards and proven
    // achievements, in one transaction; false when the round was no longer queued (another
    // worker finished it after this one's claim expired).
    virtual bool finish_round(std::int64_t id, const verdict& v) = 0;

    virtual board_page board(int board, period p, const std::string& period_key, int limit,
                             std::optional<std::int64_t> me) = 0;

    // Keeps the highest progress posted (the caller caps it at 100).
    virtual void post_achievement(std::int64_t player, int achievement, double percent,
                                  std::int64_t now) = 0;
    // (percent posted, proven by a verified round), or nothing.
    virtual std::optional<std::pair<double, bool>> achievement(std::int64_t player,
                                                               int achievement) = 0;
    // A score the game posted: kept as a claim, never on a board.
    virtual void add_score_claim(std::int64_t player, int board, double value,
                                 std::int64_t now) = 0;

    virtual std::int64_t queue_depth() = 0;
};

// The store a URL names: sqlite:/absolute/path or postgresql://user@host:port/database. Throws
// store_error for any other.
std::unique_ptr<store> open_store(const std::string& url);

} // namespace rf::scores
