// The store on one SQLite file: WAL, one writing connection at a time, a pool of readers, a
// busy timeout; the queue's claims are leases in claimed_until.
#include "periods.hpp"
#include "pg_store.hpp"
#include "schema.hpp"
#include "store.hpp"

#include <sqlite3.h>

#include <cctype>
#include <mutex>
#include <unordered_map>

namespace rf::scores {
namespace {

class connection {
  public:
    explicit connection(const std::string& path) {
        const int rc = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (rc != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            throw store_error("cannot open the database " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        // FULL: a commit is on the disk before the 202 that answers it, through a power cut too.
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    }
    ~connection() {
        for (auto& [sql, s] : cache_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "unknown";
            sqlite3_free(err);
            throw store_error(why);
        }
    }
    // A prepared statement of this connection, kept for the next call with the same text.
    sqlite3_stmt* prepare(const char* sql) {
        auto& s = cache_[sql];
        if (!s &&
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw store_error(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
        return s;
    }
    sqlite3* db() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> cache_;
};

// One run of a prepared statement, its parameters bound by position (from 1), reset when done.
class query {
  public:
    query(connection& c, const char* sql) : c_(c), s_(c.prepare(sql)) {}
    ~query() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    query(const query&) = delete;
    query& operator=(const query&) = delete;

    query& bind(std::int64_t v) {
        check(sqlite3_bind_int64(s_, ++n_, v));
        return *this;
    }
    query& bind(double v) {
        check(sqlite3_bind_double(s_, ++n_, v));
        return *this;
    }
    query& bind(const std::string& v) {
        check(sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    query& blob(const std::string& v) {
        check(sqlite3_bind_blob(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row; throws on an error. SQLITE_CONSTRAINT comes back as false
    // with constraint_failed() set, for the callers that expect one.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            constraint_ = true;
            return false;
        }
        throw store_error(sqlite3_errmsg(c_.db()));
    }
    bool constraint_failed() const { return constraint_; }
    std::int64_t whole(int col) { return sqlite3_column_int64(s_, col); }
    double number(int col) { return sqlite3_column_double(s_, col); }
    bool null(int col) { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    std::string text(int col) {
        const auto* p = sqlite3_column_blob(s_, col);
        return p ? std::string(static_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(s_, col)))
                 : std::string();
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw store_error(sqlite3_errmsg(c_.db()));
    }
    connection& c_;
    sqlite3_stmt* s_;
    int n_ = 0;
    bool constraint_ = false;
};

// BEGIN IMMEDIATE: the write lock is taken at the start, so that a transaction never fails half
// way for a lock another took; rolled back unless committed.
class transaction {
  public:
    explicit transaction(connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
    ~transaction() {
        if (!done_) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;
    void commit() {
        c_.exec("COMMIT");
        done_ = true;
    }

  private:
    connection& c_;
    bool done_ = false;
};

class sqlite_store final : public store {
  public:
    explicit sqlite_store(std::string path) : path_(std::move(path)), writer_(path_) {}

    int migrate() override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        writer_.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        transaction t(writer_);
        std::int64_t version = 0;
        {
            query q(writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            if (q.step()) version = q.whole(0);
        }
        if (version > static_cast<std::int64_t>(migrations.size()))
            throw store_error("the database is at schema version " + std::to_string(version) +
                              ", newer than this program's " + std::to_string(migrations.size()));
        for (auto v = static_cast<std::size_t>(version); v < migrations.size(); ++v) {
            writer_.exec(migrations[v]);
            query(writer_, "INSERT INTO schema_version (version) VALUES (?)")
                .bind(static_cast<std::int64_t>(v + 1))
                .step();
        }
        t.commit();
        return static_cast<int>(migrations.size());
    }

    std::optional<std::int64_t> add_player(const std::string& name, const std::string& token_hash,
                                           std::int64_t now) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        query q(writer_, "INSERT INTO players (name, name_key, token_hash, created_at) VALUES "
                         "(?, ?, ?, ?) RETURNING id");
        q.bind(name).bind(lower(name)).bind(token_hash).bind(now);
        if (!q.step()) return std::nullopt; // the name is taken
        const std::int64_t id = q.whole(0);
        while (q.step()) {
        }
        t.commit();
        return id;
    }

    std::optional<player> player_by_token(const std::string& token_hash) override {
        reader r(*this);
        query q(r.c, "SELECT id, name FROM players WHERE token_hash = ?");
        q.bind(token_hash);
        if (!q.step()) return std::nullopt;
        return player{q.whole(0), q.text(1)};
    }

    bool rename_player(std::int64_t id, const std::string& name) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        query q(writer_, "UPDATE players SET name = ?, name_key = ? WHERE id = ?");
        q.bind(name).bind(lower(name)).bind(id);
        q.step();
        if (q.constraint_failed()) return false;
        t.commit();
        return true;
    }

    std::int64_t add_round(std::int64_t player, const std::string& sha256,
                           const std::string& replay, std::int64_t now) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        query(writer_, "INSERT INTO rounds (player_id, sha256, replay, received_at) VALUES "
                       "(?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING")
            .bind(player)
            .bind(sha256)
            .blob(replay)
            .bind(now)
            .step();
        std::int64_t id = 0;
        {
            query q(writer_, "SELECT id FROM rounds WHERE sha256 = ?");
            q.bind(sha256);
            if (!q.step()) throw store_error("the round just stored is not there");
            id = q.whole(0);
        }
        t.commit();
        return id;
    }

    std::optional<round_status> round(std::int64_t id) override {
        reader r(*this);
        query q(r.c, "SELECT status, reason FROM rounds WHERE id = ?");
        q.bind(id);
        if (!q.step()) return std::nullopt;
        return round_status{q.text(0), q.text(1)};
    }

    std::optional<claimed_round> claim_round(std::int64_t now_ms, std::int64_t lease_ms) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        std::optional<claimed_round> got;
        {
            query q(writer_,
                    "UPDATE rounds SET claimed_until = ? WHERE id = (SELECT id FROM rounds WHERE "
                    "status = 'queued' AND claimed_until <= ? ORDER BY id LIMIT 1) "
                    "RETURNING id, player_id, received_at, replay");
            q.bind(now_ms + lease_ms).bind(now_ms);
            if (q.step())
                got =
                    claimed_round{q.whole(0), q.whole(1), q.whole(2), q.text(3), now_ms + lease_ms};
            while (q.step()) {
            }
        }
        t.commit();
        return got;
    }

    std::optional<std::int64_t> renew_claim(const claimed_round& r, std::int64_t now_ms,
                                            std::int64_t lease_ms) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        bool held = false;
        {
            query q(writer_, "UPDATE rounds SET claimed_until = ? WHERE id = ? AND status = "
                             "'queued' AND claimed_until = ? RETURNING id");
            q.bind(now_ms + lease_ms).bind(r.id).bind(r.claimed_until);
            held = q.step();
            while (q.step()) {
            }
        }
        t.commit();
        if (!held) return std::nullopt;
        return now_ms + lease_ms;
    }

    bool finish_round(std::int64_t id, const verdict& v) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        query u(writer_, "UPDATE rounds SET status = ?, reason = ?, autoplay = ?, points = ?, "
                         "round_time = ?, bots_deactivated = ?, coins_collected = ?, "
                         "claimed_until = 0 WHERE id = ? AND status = 'queued'");
        u.bind(v.status)
            .bind(v.reason)
            .bind(std::int64_t(v.autoplay))
            .bind(v.values.points)
            .bind(v.values.round_time)
            .bind(v.values.bots_deactivated)
            .bind(v.values.coins_collected)
            .bind(id)
            .step();
        if (sqlite3_changes(writer_.db()) != 1) return false;
        if (v.status == "verified" && !v.autoplay) enter_boards(id, v.values);
        t.commit();
        return true;
    }

    board_page board(int board, period p, const std::string& key, int limit,
                     std::optional<std::int64_t> me) override {
        reader r(*this);
        const std::string b = board_rules[static_cast<std::size_t>(board)].id;
        const std::string per = period_name(p);
        board_page page;
        {
            query q(r.c, "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                         "e.player_id WHERE e.board = ? AND e.period = ? AND e.period_key = ? "
                         "ORDER BY e.value DESC, e.player_id DESC LIMIT ?");
            q.bind(b).bind(per).bind(key).bind(std::int64_t(limit));
            while (q.step()) {
                board_entry e{static_cast<std::int64_t>(page.entries.size()) + 1, q.text(0),
                              q.number(1)};
                // Ties share the rank of the first of them.
                if (!page.entries.empty() && page.entries.back().value == e.value)
                    e.rank = page.entries.back().rank;
                page.entries.push_back(std::move(e));
            }
        }
        if (me) {
            query q(r.c, "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                         "e.player_id WHERE e.board = ? AND e.period = ? AND e.period_key = ? "
                         "AND e.player_id = ?");
            q.bind(b).bind(per).bind(key).bind(*me);
            if (q.step()) {
                board_entry e{0, q.text(0), q.number(1)};
                e.rank = 1 + players_above(r.c, b, per, key, e.value);
                page.me = std::move(e);
            }
        }
        if (page.me) page.around = around(r.c, b, per, key, *me, *page.me);
        return page;
    }

    void post_achievement(std::int64_t player, int achievement, double percent,
                          std::int64_t now) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        query(writer_, "INSERT INTO achievements (player_id, achievement, percent, proven, "
                       "updated_at) VALUES (?, ?, ?, 0, ?) ON CONFLICT (player_id, achievement) "
                       "DO UPDATE SET percent = CASE WHEN excluded.percent > achievements.percent "
                       "THEN excluded.percent ELSE achievements.percent END, updated_at = "
                       "excluded.updated_at")
            .bind(player)
            .bind(achievement_id(achievement))
            .bind(percent)
            .bind(now)
            .step();
        t.commit();
    }

    std::optional<std::pair<double, bool>> achievement(std::int64_t player,
                                                       int achievement) override {
        reader r(*this);
        query q(r.c, "SELECT percent, proven FROM achievements WHERE player_id = ? AND "
                     "achievement = ?");
        q.bind(player).bind(achievement_id(achievement));
        if (!q.step()) return std::nullopt;
        return std::pair<double, bool>(q.number(0), q.whole(1) != 0);
    }

    void add_score_claim(std::int64_t player, int board, double value, std::int64_t now) override {
        const std::lock_guard<std::mutex> hold(write_mutex_);
        transaction t(writer_);
        query(writer_, "INSERT INTO score_claims (player_id, board, value, received_at) VALUES "
                       "(?, ?, ?, ?)")
            .bind(player)
            .bind(std::string(board_rules[static_cast<std::size_t>(board)].id))
            .bind(value)
            .bind(now)
            .step();
        t.commit();
    }

    std::int64_t queue_depth() override {
        reader r(*this);
        query q(r.c, "SELECT COUNT(*) FROM rounds WHERE status = 'queued'");
        return q.step() ? q.whole(0) : 0;
    }

  private:
    // A reading connection from the pool, for one call.
    struct reader {
        explicit reader(sqlite_store& s) : s_(s), owned(s.take_reader()), c(*owned) {}
        ~reader() { s_.give_back(std::move(owned)); }
        reader(const reader&) = delete;
        reader& operator=(const reader&) = delete;
        sqlite_store& s_;
        std::unique_ptr<connection> owned;
        connection& c;
    };
    std::unique_ptr<connection> take_reader() {
        {
            const std::lock_guard<std::mutex> hold(pool_mutex_);
            if (!pool_.empty()) {
                auto c = std::move(pool_.back());
                pool_.pop_back();
                return c;
            }
        }
        return std::make_unique<connection>(path_);
    }
    void give_back(std::unique_ptr<connection> c) {
        const std::lock_guard<std::mutex> hold(pool_mutex_);
        if (pool_.size() < 32) pool_.push_back(std::move(c));
    }

    // The two just above the player (nearest last), the player, the two just below; each
    // ranked as the player is.
    static std::vector<board_entry> around(connection& c, const std::string& b,
                                           const std::string& per, const std::string& key,
                                           std::int64_t player, const board_entry& me) {
        std::vector<board_entry> rows;
        {
            query q(c, "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                       "e.player_id WHERE e.board = ? AND e.period = ? AND e.period_key = ? AND "
                       "e.value > ? ORDER BY e.value, e.player_id LIMIT 2");
            q.bind(b).bind(per).bind(key).bind(me.value);
            while (q.step())
                rows.insert(rows.begin(), board_entry{0, q.text(0), q.number(1)});
        }
        rows.push_back(me);
        {
            query q(c, "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                       "e.player_id WHERE e.board = ? AND e.period = ? AND e.period_key = ? AND "
                       "e.value <= ? AND e.player_id <> ? ORDER BY e.value DESC, e.player_id DESC "
                       "LIMIT 2");
            q.bind(b).bind(per).bind(key).bind(me.value).bind(player);
            while (q.step())
                rows.push_back(board_entry{0, q.text(0), q.number(1)});
        }
        for (board_entry& e : rows)
            e.rank = e.value == me.value ? me.rank : 1 + players_above(c, b, per, key, e.value);
        return rows;
    }

    static std::int64_t players_above(connection& c, const std::string& b, const std::string& per,
                                      const std::string& key, double value) {
        const std::int64_t bucket = bucket_of(value);
        std::int64_t above = 0;
        {
            query q(c, "SELECT COALESCE(SUM(players), 0) FROM board_buckets WHERE board = ? AND "
                       "period = ? AND period_key = ? AND bucket > ?");
            q.bind(b).bind(per).bind(key).bind(bucket);
            if (q.step()) above += q.whole(0);
        }
        query q(c, "SELECT COUNT(*) FROM board_entries WHERE board = ? AND period = ? AND "
                   "period_key = ? AND value > ? AND value < ?");
        q.bind(b).bind(per).bind(key).bind(value).bind(bucket_end(bucket));
        if (q.step()) above += q.whole(0);
        return above;
    }

    void count_in_bucket(const std::string& b, const std::string& per, const std::string& key,
                         double value, std::int64_t delta) {
        query(writer_, "INSERT INTO board_buckets (board, period, period_key, bucket, players) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT (board, period, period_key, bucket) "
                       "DO UPDATE SET players = board_buckets.players + excluded.players")
            .bind(b)
            .bind(per)
            .bind(key)
            .bind(bucket_of(value))
            .bind(delta)
            .step();
    }

    // Within finish_round's transaction.
    void enter_boards(std::int64_t round_id, const round_values& values) {
        std::int64_t player = 0, received = 0;
        {
            query q(writer_, "SELECT player_id, received_at FROM rounds WHERE id = ?");
            q.bind(round_id);
            if (!q.step()) throw store_error("the round being finished is not there");
            player = q.whole(0);
            received = q.whole(1);
        }
        double lifetime_bots = 0;
        for (const board_rule& rule : board_rules) {
            const double c = contribution(rule, values);
            if (!enters_board(rule, c)) continue;
            for (period p : {period::day, period::week, period::all}) {
                const std::string per = period_name(p), key = period_key(p, received);
                std::optional<double> old;
                {
                    query q(writer_, "SELECT value FROM board_entries WHERE board = ? AND period = "
                                     "? AND period_key = ? AND player_id = ?");
                    q.bind(std::string(rule.id)).bind(per).bind(key).bind(player);
                    if (q.step()) old = q.number(0);
                }
                const double now = !old ? c : rule.best ? (c > *old ? c : *old) : *old + c;
                if (p == period::all && rule.field == &round_values::bots_deactivated)
                    lifetime_bots = now;
                if (old && now == *old) continue;
                if (old) count_in_bucket(rule.id, per, key, *old, -1);
                count_in_bucket(rule.id, per, key, now, 1);
                query(writer_, "INSERT INTO board_entries (board, period, period_key, player_id, "
                               "value) VALUES (?, ?, ?, ?, ?) ON CONFLICT (board, period, "
                               "period_key, player_id) DO UPDATE SET value = excluded.value")
                    .bind(std::string(rule.id))
                    .bind(per)
                    .bind(key)
                    .bind(player)
                    .bind(now)
                    .step();
            }
        }
        for (int a : proven_achievements(values, lifetime_bots))
            query(writer_, "INSERT INTO achievements (player_id, achievement, percent, proven, "
                           "updated_at) VALUES (?, ?, 0, 1, ?) ON CONFLICT (player_id, "
                           "achievement) DO UPDATE SET proven = 1")
                .bind(player)
                .bind(achievement_id(a))
                .bind(received)
                .step();
    }

    std::string path_;
    std::mutex write_mutex_; // one writer: SQLite takes one at a time anyway
    connection writer_;
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<connection>> pool_;
};

} // namespace

std::unique_ptr<store> open_store(const std::string& url) {
    const std::string prefix = "sqlite:";
    if (url.rfind(prefix, 0) == 0 && url.size() > prefix.size() && url[prefix.size()] == '/')
        return std::make_unique<sqlite_store>(url.substr(prefix.size()));
    if (url.rfind("postgresql:", 0) == 0 || url.rfind("postgres:", 0) == 0)
        return open_pg_store(url);
    throw store_error("the database URL is sqlite:/absolute/path or "
                      "postgresql://user@host:port/database");
}

} // namespace rf::scores
