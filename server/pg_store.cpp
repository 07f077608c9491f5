// The store on PostgreSQL through libpqxx: a pool of connections, one transaction per call
// (tried again when the server finds a deadlock or a serialization failure), every value a bound
// parameter. The queue is claimed with FOR UPDATE SKIP LOCKED and a lease on the database's own
// clock, so that workers on machines whose clocks disagree still share it fairly.
#include "pg_store.hpp"

#include "periods.hpp"
#include "schema.hpp"

#include <pqxx/pqxx>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <vector>

namespace rf::scores {

namespace {

bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

bool all_of(const std::string& s, bool (*ok)(char)) {
    if (s.empty()) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

} // namespace

std::optional<pg_address> parse_pg_url(const std::string& url) {
    std::string rest;
    for (const char* scheme : {"postgresql://", "postgres://"})
        if (url.rfind(scheme, 0) == 0) rest = url.substr(std::string(scheme).size());
    if (rest.empty()) return std::nullopt;
    pg_address a;
    const std::size_t at = rest.rfind('@');
    if (at == std::string::npos) return std::nullopt;
    const std::string who = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const std::size_t colon = who.find(':');
    a.user = who.substr(0, colon);
    if (colon != std::string::npos) {
        a.password = who.substr(colon + 1);
        if (a.password.empty() || a.password.find_first_of("/?#") != std::string::npos)
            return std::nullopt;
    }
    if (!all_of(a.user, name_char)) return std::nullopt;

    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return std::nullopt;
    a.database = rest.substr(slash + 1);
    if (!all_of(a.database, name_char)) return std::nullopt;
    std::string hostport = rest.substr(0, slash), port;
    if (!hostport.empty() && hostport[0] == '[') {
        const std::size_t close = hostport.find(']');
        if (close == std::string::npos) return std::nullopt;
        a.host = hostport.substr(1, close - 1);
        if (!all_of(a.host, [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return std::nullopt;
        hostport = hostport.substr(close + 1);
        if (!hostport.empty() && hostport[0] != ':') return std::nullopt;
        port = hostport.empty() ? "" : hostport.substr(1);
        if (!hostport.empty() && port.empty()) return std::nullopt;
    } else {
        const std::size_t c = hostport.find(':');
        a.host = hostport.substr(0, c);
        if (c != std::string::npos && (port = hostport.substr(c + 1)).empty()) return std::nullopt;
        if (!all_of(a.host, [](char ch) {
                return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-';
            }))
            return std::nullopt;
    }
    if (!port.empty()) {
        if (port.size() > 5 ||
            !all_of(port, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            return std::nullopt;
        a.port = std::stoi(port);
        if (a.port < 1 || a.port > 65535) return std::nullopt;
    }
    return a;
}

namespace {

// A libpq keyword value, quoted: backslashes and quotes escaped.
std::string quoted(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

} // namespace

std::string pg_conninfo(const pg_address& a) {
    std::string s = "host=" + quoted(a.host);
    s.append(" port=").append(std::to_string(a.port));
    s.append(" user=").append(quoted(a.user));
    s.append(" dbname=").append(quoted(a.database));
    if (!a.password.empty()) s.append(" password=").append(quoted(a.password));
    s.append(" connect_timeout=10 application_name=rivetfall-scores");
    return s;
}

std::string pg_board_sql(bool around_me) {
    // $1 board, $2 period, $3 period key, $4 the top's length. Rows: (part, name, value, rank,
    // position), the top's rank left to the caller, which counts it down the rows.
    const std::string top =
        "SELECT 'top' AS part, p.name, t.value, 0::BIGINT AS rank, t.n::INT AS pos FROM (SELECT "
        "e.player_id, e.value, ROW_NUMBER() OVER (ORDER BY e.value DESC, e.player_id DESC) AS n "
        "FROM (SELECT player_id, value FROM board_entries WHERE board = $1 AND period = $2 AND "
        "period_key = $3 ORDER BY value DESC, player_id DESC LIMIT $4) e) t JOIN players p ON "
        "p.id = t.player_id";
    if (!around_me) return top + " ORDER BY pos";
    const std::string board_is = "board = $1 AND period = $2 AND period_key = $3";
    const std::string steps = std::to_string(bucket_steps);
    // $5 the player. Around the player ($5): the two just above (positions -2, -1, the nearest
    // last), the player (0), the two just below (1, 2). A rank is one more than the players
    // above the value, as boards.hpp counts them: the buckets above its bucket, and the
    // entries above it in its own. The neighbours' values fall mostly in the player's bucket:
    // each bucket among them is counted once, from its highest value among them, and a lower
    // value there adds only the entries between the two (ties and the neighbours themselves),
    // so that the five ranks cost about what one does.
    return
        // The player's value, and the neighbours from board_entries_by_value.
        "WITH me AS (SELECT value FROM board_entries WHERE " + board_is +
        " AND player_id = $5), "
        "near AS (SELECT 0 AS pos, $5::BIGINT AS player_id, me.value FROM me "
        "UNION ALL SELECT -a.n::INT, a.player_id, a.value FROM me CROSS JOIN LATERAL (SELECT "
        "x.player_id, x.value, ROW_NUMBER() OVER (ORDER BY x.value, x.player_id) AS n FROM "
        "(SELECT player_id, value FROM board_entries WHERE " +
        board_is +
        " AND value > me.value ORDER BY value, player_id LIMIT 2) x) a "
        "UNION ALL SELECT b.n::INT, b.player_id, b.value FROM me CROSS JOIN LATERAL (SELECT "
        "y.player_id, y.value, ROW_NUMBER() OVER (ORDER BY y.value DESC, y.player_id DESC) AS n "
        "FROM (SELECT player_id, value FROM board_entries WHERE " +
        board_is +
        " AND value <= me.value AND player_id <> $5 ORDER BY value DESC, player_id DESC LIMIT "
        "2) y) b), "
        // bucket_of and bucket_end (boards.cpp) in SQL: exact, as every step is a product or a
        // quotient of a power of two; the logarithm only guesses the exponent, checked against
        // the powers of two on either side.
        "vals AS (SELECT v.value, CASE WHEN v.value >= 16 THEN 16 + (h.e - 4) * " +
        steps +
        " + s.step WHEN v.value > 0 THEN floor(v.value)::BIGINT ELSE 0 END AS bucket, CASE WHEN "
        "v.value >= 16 THEN (" +
        steps + " + s.step + 1) * power(2::FLOAT8, h.e) / " + steps +
        " WHEN v.value > 0 THEN floor(v.value) + 1 ELSE 1 END AS bucket_end FROM (SELECT "
        "DISTINCT value FROM near) v CROSS JOIN LATERAL (SELECT CASE WHEN v.value >= 16 THEN "
        "floor(ln(v.value) / ln(2::FLOAT8))::INT ELSE 0 END AS e0) g CROSS JOIN LATERAL (SELECT "
        "g.e0 - (power(2::FLOAT8, g.e0) > v.value)::INT + (power(2::FLOAT8, g.e0 + 1) <= "
        "v.value)::INT AS e) h CROSS JOIN LATERAL (SELECT floor(v.value / power(2::FLOAT8, h.e) "
        "* " +
        steps + ")::BIGINT - " + steps +
        " AS step) s), "
        // Per bucket among them: the players above its highest value. The highest bucket's sum
        // runs over every bucket above it; a lower one's adds the few between the two. Kept
        // apart (MATERIALIZED), so that each is counted once and not once per neighbour in it.
        "grp AS (SELECT bucket, bucket_end, MAX(value) AS top FROM vals GROUP BY bucket, "
        "bucket_end), "
        "hi AS (SELECT g.bucket, (SELECT COALESCE(SUM(players), 0) FROM board_buckets WHERE " +
        board_is +
        " AND bucket > g.bucket) AS above FROM grp g ORDER BY g.bucket DESC LIMIT 1), "
        "grp_above AS MATERIALIZED (SELECT g.bucket, g.top, hi.above + (SELECT "
        "COALESCE(SUM(players), 0) FROM "
        "board_buckets WHERE " +
        board_is +
        " AND bucket > g.bucket AND bucket <= hi.bucket) + (SELECT COUNT(*) FROM board_entries "
        "WHERE " +
        board_is +
        " AND value > g.top AND value < g.bucket_end) AS above FROM grp g CROSS JOIN hi), "
        "ranked AS (SELECT v.value, ga.above + (SELECT COUNT(*) FROM board_entries WHERE " +
        board_is +
        " AND value > v.value AND value <= ga.top) AS above FROM vals v JOIN grp_above ga ON "
        "ga.bucket = v.bucket) "
        "SELECT 'around' AS part, p.name, n.value, (1 + r.above)::BIGINT AS rank, n.pos FROM near "
        "n JOIN "
        "ranked r ON r.value = n.value JOIN players p ON p.id = n.player_id "
        "UNION ALL " +
        top + " ORDER BY part, pos";
}

namespace {

// The schema's migrations in PostgreSQL's spelling of the two types SQLite spells otherwise.
std::string pg_migration(const char* sqlite_sql) {
    std::string sql = sqlite_sql;
    auto replace = [&sql](const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = sql.find(from, at)) != std::string::npos; at += to.size())
            sql.replace(at, from.size(), to);
    };
    replace("INTEGER PRIMARY KEY", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
    replace(" BLOB ", " BYTEA ");
    return sql;
}

// The database's clock in milliseconds: claims and write limits keep one time for every machine.
#define RF_PG_NOW_MS "(EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT"

// A player's write bucket as it stands at this write: refilled by the time since the last one,
// at most full ($2 a second, $3 at most).
#define RF_PG_REFILLED                                                                             \
    "LEAST($3::FLOAT8, b.tokens + GREATEST(0, EXCLUDED.at_ms - b.at_ms) * $2::FLOAT8 / 1000)"

// The channel add_round notifies on commit and idle workers listen to.
constexpr const char* rounds_channel = "rivetfall_rounds";

// Any number 31 bits wide, the same in every process: the lock migrations take.
constexpr std::int64_t migrate_lock = 0x52564d47; // "RVMG"

class pg_store final : public store {
  private:
    std::unique_ptr<pqxx::connection> connect() {
        try {
            auto c = std::make_unique<pqxx::connection>(conninfo_);
            // Prepared on a connection's first use of each: planning the around-me statement
            // took longer than running it (3.3 ms against 2.7 ms among a million at 2065cdd).
            c->prepare("board_top", pg_board_sql(false));
            c->prepare("board_around", pg_board_sql(true));
            return c;
        } catch (const std::exception& e) {
            // libpq's text names the host and port, never the password.
            throw store_error(std::string("cannot reach PostgreSQL: ") + e.what());
        }
    }
    std::unique_ptr<pqxx::connection> take() {
        {
            const std::lock_guard<std::mutex> hold(pool_mutex_);
            if (!pool_.empty()) {
                auto c = std::move(pool_.back());
                pool_.pop_back();
                return c;
            }
        }
        return connect();
    }
    void give_back(std::unique_ptr<pqxx::connection> c) {
        const std::lock_guard<std::mutex> hold(pool_mutex_);
        if (pool_.size() < 64) pool_.push_back(std::move(c));
    }

    // Runs `f` in one transaction on a pooled connection and commits. A deadlock or a
    // serialization failure rolls back and runs it again; a lost connection is dropped and the
    // call tried once more on a new one; other database errors throw store_error (a unique
    // violation as itself, for the callers that expect one).
    template <typename F> auto transact(F&& f) {
        for (int attempt = 0;; ++attempt) {
            auto c = take();
            try {
                pqxx::work w(*c);
                auto out = f(w);
                w.commit();
                give_back(std::move(c));
                return out;
            } catch (const pqxx::unique_violation&) {
                give_back(std::move(c));
                throw;
            } catch (const pqxx::deadlock_detected&) {
                give_back(std::move(c));
                if (attempt >= 8) throw store_error("a transaction deadlocked again and again");
            } catch (const pqxx::serialization_failure&) {
                give_back(std::move(c));
                if (attempt >= 8) throw store_error("a transaction failed again and again");
            } catch (const pqxx::broken_connection& e) {
                if (attempt >= 1) throw store_error(std::string("lost PostgreSQL: ") + e.what());
            } catch (const pqxx::in_doubt_error& e) {
                throw store_error(std::string("a commit's outcome is unknown: ") + e.what());
            } catch (const pqxx::sql_error& e) {
                give_back(std::move(c));
                throw store_error(e.what());
            }
        }
    }

    // Runs `f`, which makes one statement, outside a transaction: a statement is atomic and
    // sees one snapshot by itself, and a read so costs one round trip instead of three. A lost
    // connection is dropped and the read tried once more on a new one.
    template <typename F> auto read(F&& f) {
        for (int attempt = 0;; ++attempt) {
            auto c = take();
            try {
                auto out = [&] {
                    // Closed before the connection goes back to the pool.
                    pqxx::nontransaction n(*c);
                    return f(n);
                }();
                give_back(std::move(c));
                return out;
            } catch (const pqxx::broken_connection& e) {
                if (attempt >= 1) throw store_error(std::string("lost PostgreSQL: ") + e.what());
            } catch (const pqxx::sql_error& e) {
                give_back(std::move(c));
                throw store_error(e.what());
            }
        }
    }

  public:
    explicit pg_store(const pg_address& a) : conninfo_(pg_conninfo(a)) {
        give_back(connect()); // fails here, at start, when the server does not answer
    }

    int migrate() override {
        return transact([](pqxx::work& w) {
            // Held to the end of the transaction: two processes migrating at once take turns,
            // and the second finds the work done.
            w.exec_params("SELECT pg_advisory_xact_lock($1)", migrate_lock);
            w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            const auto version =
                w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0]
                    .as<std::int64_t>();
            if (version > static_cast<std::int64_t>(migrations.size()))
                throw store_error("the database is at schema version " + std::to_string(version) +
                                  ", newer than this program's " +
                                  std::to_string(migrations.size()));
            for (auto v = static_cast<std::size_t>(version); v < migrations.size(); ++v) {
                w.exec(pg_migration(migrations[v]));
                w.exec_params("INSERT INTO schema_version (version) VALUES ($1)",
                              static_cast<std::int64_t>(v + 1));
            }
            // The write limits' buckets: worth nothing after a crash, so not in the WAL and not
            // one of the numbered migrations (SQLite, one process, keeps them in memory).
            w.exec("CREATE UNLOGGED TABLE IF NOT EXISTS write_buckets (key TEXT PRIMARY KEY, "
                   "tokens DOUBLE PRECISION NOT NULL, at_ms BIGINT NOT NULL, allowed BOOLEAN NOT "
                   "NULL)");
            return static_cast<int>(migrations.size());
        });
    }

    std::optional<std::int64_t> add_player(const std::string& name, const std::string& token_hash,
                                           std::int64_t now) override {
        return transact([&](pqxx::work& w) -> std::optional<std::int64_t> {
            const auto r = w.exec_params(
                "INSERT INTO players (name, name_key, token_hash, created_at) VALUES ($1, $2, $3, "
                "$4) ON CONFLICT DO NOTHING RETURNING id",
                name, lower(name), token_hash, now);
            if (r.empty()) return std::nullopt; // the name is taken
            return r[0][0].as<std::int64_t>();
        });
    }

    std::optional<int> take_write(const std::string& key, double per_second,
                                  double burst) override {
        // One statement: the bucket refilled by the time since its last write, on the
        // database's clock (one clock for every server), and a token taken when there is one.
        return read([&](pqxx::nontransaction& w) -> std::optional<int> {
            const auto r =
                w.exec_params("INSERT INTO write_buckets AS b (key, tokens, at_ms, allowed) "
                              "SELECT $1, $3::FLOAT8 - 1, " RF_PG_NOW_MS ", TRUE "
                              "ON CONFLICT (key) DO UPDATE SET "
                              "tokens = " RF_PG_REFILLED " - CASE WHEN " RF_PG_REFILLED
                              " >= 1 THEN 1 ELSE 0 END, "
                              "allowed = " RF_PG_REFILLED " >= 1, at_ms = EXCLUDED.at_ms "
                              "RETURNING allowed, tokens",
                              key, per_second, burst);
            if (r[0][0].as<bool>()) return 0;
            const double missing = 1 - r[0][1].as<double>();
            return std::max(1, static_cast<int>(std::ceil(missing / per_second)));
        });
    }

    std::optional<player> player_by_token(const std::string& token_hash) override {
        return read([&](pqxx::nontransaction& w) -> std::optional<player> {
            const auto r =
                w.exec_params("SELECT id, name FROM players WHERE token_hash = $1", token_hash);
            if (r.empty()) return std::nullopt;
            return player{r[0][0].as<std::int64_t>(), r[0][1].as<std::string>()};
        });
    }

    bool rename_player(std::int64_t id, const std::string& name) override {
        try {
            return transact([&](pqxx::work& w) {
                w.exec_params("UPDATE players SET name = $1, name_key = $2 WHERE id = $3", name,
                              lower(name), id);
                return true;
            });
        } catch (const pqxx::unique_violation&) {
            return false;
        }
    }

    std::int64_t add_round(std::int64_t player, const std::string& sha256,
                           const std::string& replay, std::int64_t now) override {
        return transact([&](pqxx::work& w) {
            w.exec_params("INSERT INTO rounds (player_id, sha256, replay, received_at) VALUES "
                          "($1, $2, $3, $4) ON CONFLICT (sha256) DO NOTHING",
                          player, sha256, pqxx::binarystring(replay), now);
            // A new statement sees the row a concurrent upload of the same bytes committed.
            const auto r = w.exec_params("SELECT id FROM rounds WHERE sha256 = $1", sha256);
            if (r.empty()) throw store_error("the round just stored is not there");
            // Idle workers listen: told on commit, and only then, so that the round they look
            // for is there. A duplicate tells them too, which costs a look and nothing else.
            w.exec("NOTIFY " + std::string(rounds_channel));
            return r[0][0].as<std::int64_t>();
        });
    }

    std::optional<round_status> round(std::int64_t id) override {
        return read([&](pqxx::nontransaction& w) -> std::optional<round_status> {
            const auto r = w.exec_params("SELECT status, reason FROM rounds WHERE id = $1", id);
            if (r.empty()) return std::nullopt;
            return round_status{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
        });
    }

    std::optional<claimed_round> claim_round(std::int64_t /*now: the database's clock rules*/,
                                             std::int64_t lease_ms) override {
        return transact([&](pqxx::work& w) -> std::optional<claimed_round> {
            const auto r = w.exec_params(
                "WITH clock AS (SELECT " RF_PG_NOW_MS " AS now) "
                "UPDATE rounds SET claimed_until = (SELECT now FROM clock) + $1 WHERE id = "
                "(SELECT id FROM rounds WHERE status = 'queued' AND claimed_until <= (SELECT now "
                "FROM clock) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
                "RETURNING id, player_id, received_at, replay, claimed_until",
                lease_ms);
            if (r.empty()) return std::nullopt;
            return claimed_round{r[0][0].as<std::int64_t>(), r[0][1].as<std::int64_t>(),
                                 r[0][2].as<std::int64_t>(), pqxx::binarystring(r[0][3]).str(),
                                 r[0][4].as<std::int64_t>()};
        });
    }

    std::optional<std::int64_t> renew_claim(const claimed_round& r,
                                            std::int64_t /*now: the database's clock rules*/,
                                            std::int64_t lease_ms) override {
        return transact([&](pqxx::work& w) -> std::optional<std::int64_t> {
            const auto u = w.exec_params(
                "UPDATE rounds SET claimed_until = " RF_PG_NOW_MS
                " + $1 WHERE id = $2 AND status = 'queued' AND claimed_until = $3 RETURNING "
                "claimed_until",
                lease_ms, r.id, r.claimed_until);
            if (u.empty()) return std::nullopt;
            return u[0][0].as<std::int64_t>();
        });
    }

    std::unique_ptr<round_signal> round_signals() override;

    bool finish_round(std::int64_t id, const verdict& v) override {
        return transact([&](pqxx::work& w) {
            const auto r = w.exec_params(
                "UPDATE rounds SET status = $1, reason = $2, autoplay = $3, points = $4, "
                "round_time = $5, bots_deactivated = $6, coins_collected = $7, claimed_until = 0 "
                "WHERE id = $8 AND status = 'queued' RETURNING player_id, received_at",
                v.status, v.reason, std::int64_t(v.autoplay), v.values.points, v.values.round_time,
                v.values.bots_deactivated, v.values.coins_collected, id);
            if (r.empty()) return false;
            if (v.on_boards)
                enter_boards(w, r[0][0].as<std::int64_t>(), r[0][1].as<std::int64_t>(), v.values);
            return true;
        });
    }

    board_page board(int board, period p, const std::string& key, int limit,
                     std::optional<std::int64_t> me) override {
        const std::string b = board_rules[static_cast<std::size_t>(board)].id;
        const std::string per = period_name(p);
        return read([&](pqxx::nontransaction& w) {
            const pqxx::result rows =
                me ? w.exec_prepared("board_around", b, per, key, std::int64_t(limit), *me)
                   : w.exec_prepared("board_top", b, per, key, std::int64_t(limit));
            board_page page;
            for (const auto& row : rows) {
                board_entry e{row[3].as<std::int64_t>(), row[1].as<std::string>(),
                              row[2].as<double>()};
                if (row[0].as<std::string>() == "around") {
                    if (row[4].as<int>() == 0) page.me = e;
                    page.around.push_back(std::move(e));
                    continue;
                }
                e.rank = static_cast<std::int64_t>(page.entries.size()) + 1;
                // Ties share the rank of the first of them.
                if (!page.entries.empty() && page.entries.back().value == e.value)
                    e.rank = page.entries.back().rank;
                page.entries.push_back(std::move(e));
            }
            return page;
        });
    }

    void post_achievement(std::int64_t player, int achievement, double percent,
                          std::int64_t now) override {
        transact([&](pqxx::work& w) {
            w.exec_params("INSERT INTO achievements (player_id, achievement, percent, proven, "
                          "updated_at) VALUES ($1, $2, $3, 0, $4) ON CONFLICT (player_id, "
                          "achievement) DO UPDATE SET percent = GREATEST(excluded.percent, "
                          "achievements.percent), updated_at = excluded.updated_at",
                          player, achievement_id(achievement), percent, now);
            return 0;
        });
    }

    std::optional<std::pair<double, bool>> achievement(std::int64_t player,
                                                       int achievement) override {
        return transact([&](pqxx::work& w) -> std::optional<std::pair<double, bool>> {
            const auto r = w.exec_params("SELECT percent, proven FROM achievements WHERE "
                                         "player_id = $1 AND achievement = $2",
                                         player, achievement_id(achievement));
            if (r.empty()) return std::nullopt;
            return std::pair<double, bool>(r[0][0].as<double>(), r[0][1].as<std::int64_t>() != 0);
        });
    }

    void add_score_claim(std::int64_t player, int board, double value, std::int64_t now) override {
        transact([&](pqxx::work& w) {
            w.exec_params("INSERT INTO score_claims (player_id, board, value, received_at) "
                          "VALUES ($1, $2, $3, $4)",
                          player, std::string(board_rules[static_cast<std::size_t>(board)].id),
                          value, now);
            return 0;
        });
    }

    std::int64_t queue_depth() override {
        return transact([](pqxx::work& w) {
            return w.exec("SELECT COUNT(*) FROM rounds WHERE status = 'queued'")[0][0]
                .as<std::int64_t>();
        });
    }

  private:
    static void count_in_bucket(pqxx::work& w, const std::string& b, const std::string& per,
                                const std::string& key, double value, std::int64_t delta) {
        w.exec_params("INSERT INTO board_buckets (board, period, period_key, bucket, players) "
                      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (board, period, period_key, "
                      "bucket) DO UPDATE SET players = board_buckets.players + excluded.players",
                      b, per, key, bucket_of(value), delta);
    }

    // Within finish_round's transaction. Two workers finishing two rounds of one player take
    // turns on the player's lock (a read, then a write of the same rows); the buckets' rows
    // are locked in one order everywhere (board, period, then the lower bucket first, as values
    // only grow), so that finishing rounds of different players never deadlocks.
    static void enter_boards(pqxx::work& w, std::int64_t player, std::int64_t received,
                             const round_values& values) {
        w.exec_params("SELECT pg_advisory_xact_lock($1)", player);
        double lifetime_bots = 0;
        for (const board_rule& rule : board_rules) {
            const double c = contribution(rule, values);
            if (!enters_board(rule, c)) continue;
            const std::string id = rule.id;
            for (period p : {period::day, period::week, period::all}) {
                const std::string per = period_name(p), key = period_key(p, received);
                std::optional<double> old;
                const auto r = w.exec_params(
                    "SELECT value FROM board_entries WHERE board = $1 AND period = $2 AND "
                    "period_key = $3 AND player_id = $4",
                    id, per, key, player);
                if (!r.empty()) old = r[0][0].as<double>();
                const double now = !old ? c : rule.best ? (c > *old ? c : *old) : *old + c;
                if (p == period::all && rule.field == &round_values::bots_deactivated)
                    lifetime_bots = now;
                if (old && now == *old) continue;
                if (old) count_in_bucket(w, id, per, key, *old, -1);
                count_in_bucket(w, id, per, key, now, 1);
                w.exec_params("INSERT INTO board_entries (board, period, period_key, player_id, "
                              "value) VALUES ($1, $2, $3, $4, $5) ON CONFLICT (board, period, "
                              "period_key, player_id) DO UPDATE SET value = excluded.value",
                              id, per, key, player, now);
            }
        }
        for (int a : proven_achievements(values, lifetime_bots))
            w.exec_params("INSERT INTO achievements (player_id, achievement, percent, proven, "
                          "updated_at) VALUES ($1, $2, 0, 1, $3) ON CONFLICT (player_id, "
                          "achievement) DO UPDATE SET proven = 1",
                          player, achievement_id(a), received);
    }

    std::string conninfo_;
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> pool_;
};

} // namespace

namespace {

// A connection of its own that LISTENs; its notifications are counted as they come.
class pg_round_signal final : public round_signal {
  public:
    explicit pg_round_signal(const std::string& conninfo) try
        : connection_(conninfo), receiver_(connection_, *this) {
    } catch (const std::exception& e) {
        throw store_error(std::string("cannot listen for rounds: ") + e.what());
    }

    bool wait(std::chrono::milliseconds timeout) override {
        try {
            connection_.get_notifs(); // those that came while the caller worked
            if (heard_ == 0) {
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(timeout);
                connection_.await_notification(static_cast<long>(us.count() / 1000000),
                                               static_cast<long>(us.count() % 1000000));
            }
        } catch (const std::exception& e) {
            throw store_error(std::string("lost the rounds' notifications: ") + e.what());
        }
        const bool any = heard_ > 0;
        heard_ = 0;
        return any;
    }

  private:
    struct receiver final : pqxx::notification_receiver {
        receiver(pqxx::connection& c, pg_round_signal& to)
            : pqxx::notification_receiver(c, rounds_channel), to_(to) {}
        void operator()(const std::string&, int) override { ++to_.heard_; }
        pg_round_signal& to_;
    };

    pqxx::connection connection_;
    receiver receiver_;
    int heard_ = 0;
};

} // namespace

std::unique_ptr<round_signal> pg_store::round_signals() {
    return std::make_unique<pg_round_signal>(conninfo_);
}

std::unique_ptr<store> open_pg_store(const std::string& url) {
    const auto a = parse_pg_url(url);
    // The URL may hold a password: it is not repeated.
    if (!a) throw store_error("the database URL is postgresql://user@host:port/database");
    return std::make_unique<pg_store>(*a);
}

} // namespace rf::scores
