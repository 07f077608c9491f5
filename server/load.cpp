// rivetfall-scores-load: the scores service under load, for scripts/bench-scores. `reads` sends
// GETs at a fixed rate (open loop: a late answer delays no later request, and its latency counts
// from when it was due); `uploads` sends new rounds as fast as its threads can; `drain` counts
// the rounds the workers verify in a while; `players` makes players and keeps their tokens;
// `seed` puts a million players on a board straight into the database, in bulk; `explain` shows
// how PostgreSQL runs around-me among them.
#include "boards.hpp"
#include "pg_store.hpp"
#include "platform/replay_file.hpp"

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using json = nlohmann::json;
using clock_type = std::chrono::steady_clock;

// Measures the service from outside and prepares its database. The threads of `reads` and
// `uploads` each keep their own connection and list of times, merged under a lock when they finish
// and summed up by report. `players` must run before a `reads` with tokens or a `seed` with placed
// players, since both read the id and token lines it writes. Seeding is written once against
// seed_db, which seed_sqlite and seed_pg fill in for their databases, and `explain` then examines
// the board so filled.
struct target {
    std::string host;
    int port = 0;
};

// Splits at the last colon, so the host may hold colons itself. A port that is no number makes
// std::stoi throw, which main reports like any other failure.
target target_of(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("--server is HOST:PORT");
    return {text.substr(0, colon), std::stoi(text.substr(colon + 1))};
}

// Keep-alive lets a thread reuse its connection, so the times are mostly those of requests rather
// than of connecting. An answer that stalls for 30 seconds counts as a failure instead of hanging
// the run.
httplib::Client client_of(const target& t) {
    httplib::Client c(t.host, t.port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(30, 0);
    return c;
}

// Takes the times by value because it sorts them. The count and the rate include failed requests,
// whose times are in the list too.
void report(const char* what, std::vector<double> ms, std::size_t errors, double seconds) {
    std::sort(ms.begin(), ms.end());
    // The quantile is the sample at index q * n, rounded down: of 10 times, p50 is the sixth
    // smallest. The clamp keeps the index inside the list, and an empty list gives 0.
    auto at = [&](double q) {
        return ms.empty() ? 0.0
                          : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
    };
    std::printf("%s: %zu requests in %.1f s, %.0f req/s, p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, "
                "max %.2f ms, %zu failed\n",
                what, ms.size(), seconds, static_cast<double>(ms.size()) / seconds, at(0.5),
                at(0.9), at(0.99), ms.empty() ? 0.0 : ms.back(), errors);
    std::fflush(stdout);
}

// Keeps the tokens and drops the ids. Reading stops at the first line that doesn't fit, and a file
// that can't be opened gives an empty list, with which reads sends no Authorization header.
std::vector<std::string> read_tokens(const std::string& path) {
    std::vector<std::string> tokens;
    std::ifstream in(path);
    std::int64_t id = 0;
    std::string token;
    while (in >> id >> token)
        tokens.push_back(token);
    return tokens;
}

int reads(const target& t, const std::string& path, double rate, double seconds, int threads,
          const std::string& tokens_file) {
    const std::vector<std::string> tokens =
        tokens_file.empty() ? std::vector<std::string>{} : read_tokens(tokens_file);
    // Rounded down, so a low rate over a short time can come to no requests at all.
    const auto total = static_cast<std::int64_t>(rate * seconds);
    std::mutex m;
    std::vector<double> ms;
    std::atomic<std::size_t> errors{0};
    // The start lies 100 ms ahead to give the threads time to start and connect their first
    // requests on schedule.
    const auto t0 = clock_type::now() + std::chrono::milliseconds(100);
    std::vector<std::thread> pool;
    for (int j = 0; j < threads; ++j)
        pool.emplace_back([&, j] {
            auto c = client_of(t);
            std::vector<double> mine;
            // Threads take the requests in turn with no shared counter. With 16 threads at 1000 a
            // second, thread 3 sends requests 3, 19 and 35, due 3, 19 and 35 ms after the start.
            for (std::int64_t k = j; k < total; k += threads) {
                const auto due =
                    t0 + std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 * k / rate));
                // Returns at once when the due time has passed, so a thread that fell behind
                // catches up without pausing. With too few threads for the rate, that lag shows up
                // in the latencies.
                std::this_thread::sleep_until(due);
                httplib::Headers h;
                if (!tokens.empty())
                    h.emplace("Authorization",
                              "Bearer " + tokens[static_cast<std::size_t>(k) % tokens.size()]);
                auto r = c.Get(path.c_str(), h);
                // An empty result means no answer came at all, so it is tested before the status
                // is read.
                if (!r || r->status != 200) ++errors;
                mine.push_back(
                    std::chrono::duration<double, std::milli>(clock_type::now() - due).count());
            }
            // Taken once per thread, after its last request, so that waiting for the lock is never
            // part of a measured time.
            const std::lock_guard<std::mutex> hold(m);
            ms.insert(ms.end(), mine.begin(), mine.end());
        });
    // After the joins no thread touches the times or the error count, so they are read without the
    // lock.
    for (auto& th : pool)
        th.join();
    report(("GET " + path).c_str(), std::move(ms), errors,
           std::chrono::duration<double>(clock_type::now() - t0).count());
    return 0;
}

// Returns the id and the token with one space between, the form that players writes as a line and
// uploads splits again.
std::string new_token(httplib::Client& c) {
    auto r = c.Post("/v1/players", "{}", "application/json");
    if (!r || r->status != 201) throw std::runtime_error("the server made no player");
    const json b = json::parse(r->body);
    return std::to_string(b["id"].get<std::int64_t>()) + " " + b["token"].get<std::string>();
}

int players(const target& t, int count, const std::string& out_file) {
    auto c = client_of(t);
    std::ofstream out(out_file);
    for (int i = 0; i < count; ++i)
        out << new_token(c) << "\n";
    return 0;
}

int uploads(const target& t, const std::string& replay_file, double seconds, int threads) {
    std::ifstream in(replay_file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string why;
    // Parsed once before the threads start, so an unreadable replay stops the run before any
    // player is made.
    const auto f = rf::replay::read_file(s.str(), &why);
    if (!f) throw std::runtime_error(replay_file + ": " + why);
    std::mutex m;
    std::vector<double> ms;
    std::atomic<std::size_t> errors{0};
    const auto t0 = clock_type::now();
    // The seconds may have a fraction, while the clock counts whole ticks: the cast makes the end
    // a time point of the clock's own type.
    const auto end = t0 + std::chrono::duration_cast<clock_type::duration>(
                              std::chrono::duration<double>(seconds));
    std::vector<std::thread> pool;
    for (int j = 0; j < threads; ++j)
        pool.emplace_back([&, j] {
            auto c = client_of(t);
            // A player for each thread, so the service's limit on one player's writes applies to
            // each thread separately.
            const std::string who = new_token(c);
            const httplib::Headers h = {
                {"Authorization", "Bearer " + who.substr(who.find(' ') + 1)}};
            // A copy for each thread, since the loop changes the header while the others are
            // writing theirs.
            rf::replay::file mine = *f;
            std::vector<double> got;
            // The next upload waits for the last answer, so a slow server lowers the rate here; in
            // reads it raises the latency instead. The end is checked only between uploads, so the
            // last may finish after it.
            for (int k = 0; clock_type::now() < end; ++k) {
                mine.header["copy"] = j * 10000000 + k; // a new round each time
                const std::string bytes = rf::replay::write_file(mine.header, mine.b);
                // The clock starts after the file is written out, which keeps the cost of building
                // the bytes out of the latency.
                const auto sent = clock_type::now();
                auto r = c.Post("/v1/rounds", h, bytes, "application/octet-stream");
                // 202 says the round was accepted, not that it was verified; drain measures the
                // verifying.
                if (!r || r->status != 202) ++errors;
                got.push_back(
                    std::chrono::duration<double, std::milli>(clock_type::now() - sent).count());
            }
            const std::lock_guard<std::mutex> hold(m);
            ms.insert(ms.end(), got.begin(), got.end());
        });
    for (auto& th : pool)
        th.join();
    report("POST /v1/rounds", std::move(ms), errors,
           std::chrono::duration<double>(clock_type::now() - t0).count());
    return 0;
}

std::int64_t queue_depth(httplib::Client& c) {
    auto r = c.Get("/metrics");
    if (!r || r->status != 200) throw std::runtime_error("no /metrics");
    // The leading newline ties the match to the start of a line, so a HELP or TYPE line naming the
    // metric is passed over. The trailing space keeps longer metric names out.
    const std::string key = "\nrivetfall_queue_depth ";
    const std::size_t at = r->body.find(key);
    if (at == std::string::npos) throw std::runtime_error("no queue depth in /metrics");
    return std::stoll(r->body.substr(at + key.size()));
}

// Verified rounds are taken as the fall in queue depth: from 900 to 300 in 10 s on 2 cores is 30
// rounds/s per core. The figure holds only while nothing is uploaded and the queue doesn't run
// empty. `cores` is only the divisor and must match the workers really running.
int drain(const target& t, double seconds, int cores) {
    auto c = client_of(t);
    const std::int64_t before = queue_depth(c);
    const auto t0 = clock_type::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const std::int64_t after = queue_depth(c);
    // Measured rather than assumed, since the sleep may overrun and the second reading takes time
    // as well.
    const double took = std::chrono::duration<double>(clock_type::now() - t0).count();
    std::printf("verification: %lld rounds in %.1f s on %d worker thread(s): %.1f rounds/s per "
                "core (%lld still queued)\n",
                static_cast<long long>(before - after), took, cores,
                static_cast<double>(before - after) / took / cores, static_cast<long long>(after));
    return 0;
}

// The board's values for the bulk players: spread over 0 .. 1,000,002 by a multiplicative hash
// of the id, so that buckets fill as a real board's would.
constexpr const char* bulk_value = "CAST((id * 7919) % 1000003 AS DOUBLE PRECISION)";

// The seeding's view of either database: a statement run, the rows of a query, and the players
// 1 .. count as a FROM item (i), in its own dialect.
struct seed_db {
    // Must throw when a statement fails: seed checks nothing itself, and it relies on the
    // exception to keep it from reaching COMMIT.
    std::function<void(const std::string&)> exec;
    std::function<std::vector<std::vector<std::string>>(const std::string&)> rows;
    std::function<std::string(std::int64_t)> series;
};

// 17 significant digits bring a double back exactly when read again, so a value near a bucket's
// edge can't slip into the next bucket on its way through text.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Seeds `count` bulk players on steam_1 (all time), places the players of `placed_file` (id
// token lines, from `players`) at evenly spread values among them and counts the buckets from
// the values, in one transaction.
void seed(const seed_db& db, std::int64_t count, const std::string& placed_file) {
    db.exec("BEGIN");
    db.exec("INSERT INTO players (name, name_key, token_hash, created_at) SELECT 'bulk' || i, "
            "'bulk' || i, 'bulk' || i, 0 FROM " +
            db.series(count));
    // A created_at of 0 marks the bulk players, which is how this statement finds the rows just
    // inserted. Id 1 gets the value 7919, and id 127 wraps round to 5710.
    db.exec(std::string("INSERT INTO board_entries (board, period, period_key, player_id, value) "
                        "SELECT 'steam_1', 'all', 'all', id, ") +
            bulk_value + " FROM players WHERE created_at = 0");
    // Without --place the path is empty, the file doesn't open and no player is placed.
    std::ifstream in(placed_file);
    std::vector<std::int64_t> placed;
    for (std::int64_t id = 0; in >> id;) {
        placed.push_back(id);
        std::string token;
        in >> token;
    }
    // Each player stands in the middle of an equal share of the range: four of them get
    // 125000.375, 375001.125 and so on. The row names no columns, so it depends on the table's
    // column order.
    for (std::size_t k = 0; k < placed.size(); ++k)
        db.exec("INSERT INTO board_entries VALUES ('steam_1', 'all', 'all', " +
                std::to_string(placed[k]) + ", " +
                number((k + 0.5) * 1000003.0 / static_cast<double>(placed.size())) + ")");
    // Counted after the placed players are in, so they are included. The database groups equal
    // values and bucket_of sorts the groups into buckets, which keeps the bucket formula in one
    // place.
    std::map<std::int64_t, std::int64_t> buckets;
    for (const auto& row : db.rows("SELECT value, COUNT(*) FROM board_entries WHERE board = "
                                   "'steam_1' AND period = 'all' GROUP BY value"))
        buckets[rf::scores::bucket_of(std::stod(row[0]))] += std::stoll(row[1]);
    // Old counts go first: a bucket that has no entries now would otherwise keep its former
    // number.
    db.exec("DELETE FROM board_buckets WHERE board = 'steam_1' AND period = 'all'");
    for (const auto& [b, n] : buckets)
        db.exec("INSERT INTO board_buckets VALUES ('steam_1', 'all', 'all', " + std::to_string(b) +
                ", " + std::to_string(n) + ")");
    db.exec("COMMIT");
}

void seed_sqlite(const std::string& path, std::int64_t count, const std::string& placed_file) {
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.c_str(), &handle) != SQLITE_OK) throw std::runtime_error("cannot open");
    // Closes the database on every way out from here, exceptions included.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(handle, sqlite3_close);
    auto fail = [&db] { return std::runtime_error(sqlite3_errmsg(db.get())); };
    seed_db d;
    d.rows = [&](const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw fail();
        std::vector<std::vector<std::string>> out;
        // Kept outside the loop because it tells afterwards whether the rows ended normally or a
        // step failed.
        int rc = 0;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            out.emplace_back();
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                // A value as text in full: SQLite's own keeps 15 digits.
                if (sqlite3_column_type(s, i) == SQLITE_FLOAT) {
                    out.back().push_back(number(sqlite3_column_double(s, i)));
                    continue;
                }
                // A NULL column comes back as a null pointer and becomes an empty string.
                const auto* t = sqlite3_column_text(s, i);
                out.back().emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw fail();
        return out;
    };
    // Stepping a statement to its end runs it, so one without rows goes the same way and its
    // result is dropped.
    d.exec = [&](const std::string& sql) { d.rows(sql); };
    // The recursive query counts up from 1. It yields 1 even for a count of 0, which the option's
    // range rules out.
    d.series = [](std::int64_t n) {
        return "(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " +
               std::to_string(n) + ") SELECT i FROM s)";
    };
    seed(d, count, placed_file);
    // Gives the query planner statistics for the table as it is now filled.
    d.exec("ANALYZE");
}

void seed_pg(const std::string& url, std::int64_t count, const std::string& placed_file) {
    const auto a = rf::scores::parse_pg_url(url);
    if (!a) throw std::runtime_error("the URL is postgresql://user@host:port/database");
    pqxx::connection c(rf::scores::pg_conninfo(*a));
    // Opens no transaction of its own, so the BEGIN and COMMIT in seed take effect as written and
    // VACUUM, which PostgreSQL refuses inside a transaction block, can run after them.
    pqxx::nontransaction n(c);
    seed_db d;
    d.rows = [&](const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        for (const auto& row : n.exec(sql)) {
            out.emplace_back();
            for (const auto& field : row)
                out.back().emplace_back(field.c_str());
        }
        return out;
    };
    d.exec = [&](const std::string& sql) { n.exec(sql); };
    d.series = [](std::int64_t k) {
        return "generate_series(1, " + std::to_string(k) + ") AS s(i)";
    };
    seed(d, count, placed_file);
    // The visibility map set, for index-only scans.
    d.exec("VACUUM ANALYZE");
}

// EXPLAIN ANALYZE of the statement a board read with around=me runs, for a player's place on
// steam_1 (all time); fails when it reads the board's entries by a sequential scan.
int explain(const std::string& url, std::int64_t player) {
    const auto a = rf::scores::parse_pg_url(url);
    if (!a) throw std::runtime_error("the URL is postgresql://user@host:port/database");
    pqxx::connection c(rf::scores::pg_conninfo(*a));
    pqxx::nontransaction n(c);
    // Prepares the text that pg_board_sql returns, so the plan shown follows any change made to
    // that statement.
    n.exec("PREPARE around_me (TEXT, TEXT, TEXT, BIGINT, BIGINT) AS " +
           rf::scores::pg_board_sql(true));
    bool scanned = false;
    // ANALYZE runs the statement for real, so the plan carries measured times. Each row is one
    // line of the plan, printed whole and searched for the scan.
    for (const auto& row :
         n.exec("EXPLAIN (ANALYZE, BUFFERS) EXECUTE around_me ('steam_1', 'all', 'all', 1, " +
                std::to_string(player) + ")")) {
        const std::string line = row[0].c_str();
        std::printf("  %s\n", line.c_str());
        if (line.find("Seq Scan on board_entries") != std::string::npos) scanned = true;
    }
    std::printf("around-me statement: %s\n",
                scanned ? "a sequential scan of board_entries" : "no sequential scan");
    // Becomes the exit status, so a script can fail on a sequential scan without reading the plan.
    return scanned ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load for rivetfall-scores"};
    app.require_subcommand(1);
    // The subcommands share these variables, which works because exactly one runs. `out` is the
    // file players writes and, for seed, the file of players it reads.
    std::string server = "127.0.0.1:8787", path = "/v1/leaderboards/steam_1?limit=10", tokens,
                replay, db, out;
    double rate = 1000, seconds = 10;
    int threads = 16, count = 100, cores = 1;
    std::int64_t bulk = 1000000;

    auto* r = app.add_subcommand("reads", "GETs at a fixed rate");
    r->add_option("--server", server);
    r->add_option("--path", path);
    r->add_option("--rate", rate)->check(CLI::PositiveNumber);
    r->add_option("--seconds", seconds)->check(CLI::PositiveNumber);
    r->add_option("--threads", threads)->check(CLI::Range(1, 256));
    r->add_option("--tokens", tokens, "players' tokens (from `players`) to send in turn");
    auto* u = app.add_subcommand("uploads", "new rounds as fast as the threads go");
    u->add_option("--server", server);
    u->add_option("--replay", replay)->required();
    u->add_option("--seconds", seconds)->check(CLI::PositiveNumber);
    u->add_option("--threads", threads)->check(CLI::Range(1, 256));
    auto* d = app.add_subcommand("drain", "rounds verified in a while");
    d->add_option("--server", server);
    d->add_option("--seconds", seconds)->check(CLI::PositiveNumber);
    d->add_option("--cores", cores, "worker threads verifying")->check(CLI::Range(1, 256));
    auto* p = app.add_subcommand("players", "make players; write id and token lines");
    p->add_option("--server", server);
    p->add_option("--count", count)->check(CLI::Range(1, 100000));
    p->add_option("--out", out)->required();
    auto* s = app.add_subcommand("seed", "bulk players on steam_1, all time");
    s->add_option("--db", db)->required();
    s->add_option("--players", bulk)->check(CLI::Range(1, 100000000));
    s->add_option("--place", out, "the players (from `players`) to place among them");
    std::int64_t player = 0;
    auto* x = app.add_subcommand("explain", "EXPLAIN ANALYZE of around-me on PostgreSQL");
    x->add_option("--db", db)->required();
    x->add_option("--player", player, "the player placed")->required();
    double value = 0;
    auto* e = app.add_subcommand("bucket-end", "the end of a value's rank bucket");
    e->add_option("--value", value)->required();
    CLI11_PARSE(app, argc, argv);
    // Needs neither server nor database, so it is answered first. A value of 1000 prints 1004.
    if (e->parsed()) {
        std::printf("%.17g\n", rf::scores::bucket_end(rf::scores::bucket_of(value)));
        return 0;
    }

    try {
        if (r->parsed()) return reads(target_of(server), path, rate, seconds, threads, tokens);
        if (u->parsed()) return uploads(target_of(server), replay, seconds, threads);
        if (d->parsed()) return drain(target_of(server), seconds, cores);
        if (p->parsed()) return players(target_of(server), count, out);
        if (x->parsed()) return explain(db, player);
        // Only seed is left by now. Whatever lacks the sqlite: prefix, 7 characters long, goes to
        // seed_pg, which rejects a URL it can't parse.
        if (db.rfind("sqlite:", 0) == 0)
            seed_sqlite(db.substr(7), bulk, out);
        else
            seed_pg(db, bulk, out);
        std::printf("seeded %lld players on steam_1\n", static_cast<long long>(bulk));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rivetfall-scores-load: %s\n", e.what());
        return 1;
    }
}
