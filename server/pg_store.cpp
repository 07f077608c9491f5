// The store on PostgreSQL through libpqxx: a pool of connections, one transaction per call
// (tried again when the server finds a deadlock or a serialization failure), every value a bound
// parameter. The queue is claimed with FOR UPDATE SKIP LOCKED and a lease on the database's own
// clock, so that workers on machines whose clocks disagree still share it fairly.
#include "pg_store.hpp"

#include "periods.hpp"
#include "schema.hpp"

#include <pqxx/pqxx>

#include <cctype>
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

// Any number 31 bits wide, the same in every process: the lock migrations take.
constexpr std::int64_t migrate_lock = 0x52564d47; // "RVMG"

class pg_store final : public store {
  private:
    std::unique_ptr<pqxx::connection> connect() {
        try {
            return std::make_unique<pqxx::connection>(conninfo_);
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

    std::optional<player> player_by_token(const std::string& token_hash) override {
        return transact([&](pqxx::work& w) -> std::optional<player> {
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
            return r[0][0].as<std::int64_t>();
        });
    }

    std::optional<round_status> round(std::int64_t id) override {
        return transact([&](pqxx::work& w) -> std::optional<round_status> {
            const auto r = w.exec_params("SELECT status, reason FROM rounds WHERE id = $1", id);
            if (r.empty()) return std::nullopt;
            return round_status{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
        });
    }

    std::optional<claimed_round> claim_round(std::int64_t /*now: the database's clock rules*/,
                                             std::int64_t lease_seconds) override {
        return transact([&](pqxx::work& w) -> std::optional<claimed_round> {
            const auto r = w.exec_params(
                "WITH clock AS (SELECT EXTRACT(EPOCH FROM clock_timestamp())::BIGINT AS now) "
                "UPDATE rounds SET claimed_until = (SELECT now FROM clock) + $1 WHERE id = "
                "(SELECT id FROM rounds WHERE status = 'queued' AND claimed_until <= (SELECT now "
                "FROM clock) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
                "RETURNING id, player_id, received_at, replay",
                lease_seconds);
            if (r.empty()) return std::nullopt;
            return claimed_round{r[0][0].as<std::int64_t>(), r[0][1].as<std::int64_t>(),
                                 r[0][2].as<std::int64_t>(), pqxx::binarystring(r[0][3]).str()};
        });
    }

    bool finish_round(std::int64_t id, const verdict& v) override {
        return transact([&](pqxx::work& w) {
            const auto r = w.exec_params(
                "UPDATE rounds SET status = $1, reason = $2, autoplay = $3, points = $4, "
                "round_time = $5, bots_deactivated = $6, coins_collected = $7, claimed_until = 0 "
                "WHERE id = $8 AND status = 'queued' RETURNING player_id, received_at",
                v.status, v.reason, std::int64_t(v.autoplay), v.values.points, v.values.round_time,
                v.values.bots_deactivated, v.values.coins_collected, id);
            if (r.empty()) return false;
            if (v.status == "verified" && !v.autoplay)
                enter_boards(w, r[0][0].as<std::int64_t>(), r[0][1].as<std::int64_t>(), v.values);
            return true;
        });
    }

    board_page board(int board, period p, const std::string& key, int limit,
                     std::optional<std::int64_t> me) override {
        const std::string b = board_rules[static_cast<std::size_t>(board)].id;
        const std::string per = period_name(p);
        return transact([&](pqxx::work& w) {
            board_page page;
            const auto top = w.exec_params(
                "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = e.player_id "
                "WHERE e.board = $1 AND e.period = $2 AND e.period_key = $3 "
                "ORDER BY e.value DESC, e.player_id DESC LIMIT $4",
                b, per, key, std::int64_t(limit));
            for (const auto& row : top) {
                board_entry e{static_cast<std::int64_t>(page.entries.size()) + 1,
                              row[0].as<std::string>(), row[1].as<double>()};
                // Ties share the rank of the first of them.
                if (!page.entries.empty() && page.entries.back().value == e.value)
                    e.rank = page.entries.back().rank;
                page.entries.push_back(std::move(e));
            }
            if (me) {
                const auto r = w.exec_params(
                    "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                    "e.player_id WHERE e.board = $1 AND e.period = $2 AND e.period_key = $3 "
                    "AND e.player_id = $4",
                    b, per, key, *me);
                if (!r.empty()) {
                    board_entry e{0, r[0][0].as<std::string>(), r[0][1].as<double>()};
                    e.rank = 1 + players_above(w, b, per, key, e.value);
                    page.me = std::move(e);
                }
            }
            if (page.me) page.around = around(w, b, per, key, *me, *page.me);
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
    // The two just above the player (nearest last), the player, the two just below; each
    // ranked as the player is.
    static std::vector<board_entry> around(pqxx::work& w, const std::string& b,
                                           const std::string& per, const std::string& key,
                                           std::int64_t player, const board_entry& me) {
        std::vector<board_entry> rows;
        for (const auto& row : w.exec_params(
                 "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                 "e.player_id WHERE e.board = $1 AND e.period = $2 AND e.period_key = $3 AND "
                 "e.value > $4 ORDER BY e.value, e.player_id LIMIT 2",
                 b, per, key, me.value))
            rows.insert(rows.begin(),
                        board_entry{0, row[0].as<std::string>(), row[1].as<double>()});
        rows.push_back(me);
        for (const auto& row : w.exec_params(
                 "SELECT p.name, e.value FROM board_entries e JOIN players p ON p.id = "
                 "e.player_id WHERE e.board = $1 AND e.period = $2 AND e.period_key = $3 AND "
                 "e.value <= $4 AND e.player_id <> $5 ORDER BY e.value DESC, e.player_id DESC "
                 "LIMIT 2",
                 b, per, key, me.value, player))
            rows.push_back(board_entry{0, row[0].as<std::string>(), row[1].as<double>()});
        for (board_entry& e : rows)
            e.rank = e.value == me.value ? me.rank : 1 + players_above(w, b, per, key, e.value);
        return rows;
    }

    static std::int64_t players_above(pqxx::work& w, const std::string& b, const std::string& per,
                                      const std::string& key, double value) {
        const std::int64_t bucket = bucket_of(value);
        // The players in higher buckets, and those above the value in its own bucket (an
        // index-only range on board_entries_by_value).
        return w
            .exec_params("SELECT (SELECT COALESCE(SUM(players), 0) FROM board_buckets WHERE "
                         "board = $1 AND period = $2 AND period_key = $3 AND bucket > $4) + "
                         "(SELECT COUNT(*) FROM board_entries WHERE board = $1 AND period = $2 "
                         "AND period_key = $3 AND value > $5 AND value < $6)",
                         b, per, key, bucket, value, bucket_end(bucket))[0][0]
            .as<std::int64_t>();
    }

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

std::unique_ptr<store> open_pg_store(const std::string& url) {
    const auto a = parse_pg_url(url);
    // The URL may hold a password: it is not repeated.
    if (!a) throw store_error("the database URL is postgresql://user@host:port/database");
    return std::make_unique<pg_store>(*a);
}

} // namespace rf::scores
