// The scores service on PostgreSQL as many machines run it: a throwaway cluster of its own
// (initdb and pg_ctl on a temporary folder and a free port; as the postgres user when the test
// runs as root, since initdb will not run as root), two API servers and two workers on one
// database, a worker killed in the middle of a round and one stopped there, a claim held past
// its lease while its worker lives, idle workers woken by the database's notifications, ranks
// around a player against a count of the whole board, and migrations run twice and at once.
// It needs PostgreSQL 15's server programs: it runs when PG=1 or CI is set.
#include "pg_store.hpp"
#include "platform/replay_file.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

extern char** environ;

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const pg_bin = "/usr/lib/postgresql/15/bin";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A replay the fixture recorded, made a new round by a header field that plays no part; a bot's
// round said to be played by hand boards (re-simulation cannot tell).
std::string copy_of(const char* name, int copy, bool by_hand = false) {
    std::string why;
    auto f = rf::replay::read_file(slurp(fs::path(RF_SCORES_REPLAYS) / name), &why);
    if (!f) throw std::runtime_error(std::string(name) + ": " + why);
    f->header["copy"] = copy;
    if (by_hand) f->header["autoplay"] = false;
    return rf::replay::write_file(f->header, f->b);
}

// A child process from an argument list (no shell); its standard output kept in a pipe when
// asked for.
class process {
  public:
    explicit process(std::vector<std::string> args, bool keep_output = false) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2] = {-1, -1};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (keep_output) {
            if (pipe(out) != 0) throw std::runtime_error("pipe");
            posix_spawn_file_actions_adddup2(&fa, out[1], 1);
            posix_spawn_file_actions_addclose(&fa, out[0]);
        }
        const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (keep_output) {
            close(out[1]);
            out_ = out[0];
        }
        if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    }
    ~process() {
        stop(SIGTERM);
        if (out_ >= 0) close(out_);
    }
    process(const process&) = delete;
    process& operator=(const process&) = delete;

    // The first line it prints that holds `what` (within 20 s), or "".
    std::string line_with(const std::string& what) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            const std::size_t nl = seen_.find('\n');
            if (nl != std::string::npos) {
                std::string line = seen_.substr(0, nl);
                seen_.erase(0, nl + 1);
                if (line.find(what) != std::string::npos) return line;
                continue;
            }
            pollfd p{out_, POLLIN, 0};
            if (std::chrono::steady_clock::now() > until || poll(&p, 1, 1000) < 0) return "";
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char buf[256];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return "";
            seen_.append(buf, static_cast<std::size_t>(n));
        }
    }
    // The exit status (or 128 + the signal).
    int stop(int sig) {
        if (pid_ <= 0) return -1;
        if (sig) kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int wait() { return stop(0); }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string seen_;
};

int run(std::vector<std::string> args) {
    return process(std::move(args)).wait();
}

int free_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// A PostgreSQL 15 cluster in a temporary folder, trusting local connections, removed when done.
class cluster {
  public:
    cluster() {
        char dir[] = "/tmp/rivetfall-pg-XXXXXX";
        if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
        dir_ = dir;
        if (getuid() == 0) {
            const passwd* pw = getpwnam("postgres");
            if (!pw) throw std::runtime_error("running as root needs the postgres user");
            if (chown(dir, pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
            as_ = {"/usr/sbin/runuser", "-u", "postgres", "--"};
        }
        port = free_port();
        const std::string data = dir_ + "/data";
        if (pg({"/initdb", "-D", data, "-U", "rivetfall", "--auth=trust", "-E", "UTF8",
                "--no-sync"}) != 0)
            throw std::runtime_error("initdb failed");
        std::ofstream(data + "/postgresql.conf", std::ios::app)
            << "listen_addresses = '127.0.0.1'\nport = " << port << "\nunix_socket_directories = '"
            << dir_ << "'\nfsync = off\nmax_connections = 200\n";
        if (pg({"/pg_ctl", "-D", data, "-l", dir_ + "/log", "-w", "-t", "30", "start"}) != 0)
            throw std::runtime_error("pg_ctl start failed: " + slurp(dir_ + "/log"));
        started_ = true;
    }
    ~cluster() {
        if (started_) pg({"/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
        fs::remove_all(dir_);
    }
    cluster(const cluster&) = delete;
    cluster& operator=(const cluster&) = delete;

    std::string url(const std::string& db) const {
        return "postgresql://rivetfall@127.0.0.1:" + std::to_string(port) + "/" + db;
    }
    // A new empty database's URL.
    std::string fresh(const std::string& db) const {
        pqxx::connection c("host=127.0.0.1 port=" + std::to_string(port) +
                           " user=rivetfall dbname=postgres");
        pqxx::nontransaction w(c);
        w.exec("DROP DATABASE IF EXISTS " + w.quote_name(db));
        w.exec("CREATE DATABASE " + w.quote_name(db));
        return url(db);
    }

    int port = 0;

  private:
    int pg(std::vector<std::string> args) const {
        std::vector<std::string> all = as_;
        args[0] = pg_bin + args[0];
        all.insert(all.end(), args.begin(), args.end());
        return run(all);
    }
    std::string dir_;
    std::vector<std::string> as_;
    bool started_ = false;
};

class scores_pg : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (std::getenv("PG") || std::getenv("CI")) db_ = new cluster();
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    void SetUp() override {
        if (!db_) GTEST_SKIP() << "PostgreSQL tests run when PG=1 or CI is set";
    }

    struct server {
        std::unique_ptr<process> proc;
        int port = 0;
        httplib::Client client() const {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(10, 0);
            return c;
        }
        json get(const std::string& path, const std::string& token = "") const {
            httplib::Headers h;
            if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
            auto r = client().Get(path.c_str(), h);
            return r && r->status == 200 ? json::parse(r->body) : json();
        }
    };
    static server start_server(const std::string& url) { return start_server(url, {}); }
    static server start_server(const std::string& url, std::vector<std::string> more) {
        std::vector<std::string> args = {RF_SCORES_SERVER, "serve",      "--db", url,
                                         "--listen",       "127.0.0.1:0"};
        args.insert(args.end(), more.begin(), more.end());
        server s;
        s.proc = std::make_unique<process>(args, true);
        const std::string line = s.proc->line_with("listening on");
        if (line.empty()) throw std::runtime_error("the server did not start");
        s.port = std::stoi(line.substr(line.rfind(':') + 1));
        return s;
    }
    static std::unique_ptr<process> start_worker(const std::string& url,
                                                 const std::string& lease = "2") {
        return std::make_unique<process>(std::vector<std::string>{
            RF_SCORES_SERVER, "worker", "--db", url, "--lease-seconds", lease});
    }
    pqxx::connection connect(const std::string& db) const {
        return pqxx::connection("host=127.0.0.1 port=" + std::to_string(db_->port) +
                                " user=rivetfall dbname=" + db);
    }
    static std::pair<std::int64_t, std::string> new_player(const server& s) {
        auto r = s.client().Post("/v1/players", "{}", "application/json");
        if (!r || r->status != 201) throw std::runtime_error("no player");
        const json b = json::parse(r->body);
        return {b["id"].get<std::int64_t>(), b["token"].get<std::string>()};
    }
    static std::int64_t upload(const server& s, const std::string& token,
                               const std::string& bytes) {
        auto r = s.client().Post("/v1/rounds", {{"Authorization", "Bearer " + token}}, bytes,
                                 "application/octet-stream");
        EXPECT_TRUE(r && r->status == 202);
        return r && r->status == 202 ? json::parse(r->body)["id"].get<std::int64_t>() : 0;
    }
    static std::string settled(const server& s, std::int64_t id) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            const std::string status =
                s.get("/v1/rounds/" + std::to_string(id)).value("status", "");
            if (status != "queued" || std::chrono::steady_clock::now() > until) return status;
            std::this_thread::sleep_for(20ms);
        }
    }

    static cluster* db_;
};
cluster* scores_pg::db_ = nullptr;

TEST(scores_pg_url, urls_are_read_strictly) {
    struct good {
        const char* url;
        const char *user, *password, *host, *db;
        int port;
    };
    for (const good& g : std::vector<good>{
             {"postgresql://rf@127.0.0.1:5433/scores", "rf", "", "127.0.0.1", "scores", 5433},
             {"postgres://rf_1:s3cret@db.example-1.net/scores_2", "rf_1", "s3cret",
              "db.example-1.net", "scores_2", 5432},
             {"postgresql://rf@[::1]:6000/s", "rf", "", "::1", "s", 6000},
         }) {
        const auto a = rf::scores::parse_pg_url(g.url);
        ASSERT_TRUE(a) << g.url;
        EXPECT_EQ(a->user, g.user);
        EXPECT_EQ(a->password, g.password);
        EXPECT_EQ(a->host, g.host);
        EXPECT_EQ(a->database, g.db);
        EXPECT_EQ(a->port, g.port);
    }
    for (const char* bad : {
             "postgresql://127.0.0.1:5432/scores",          // no user
             "postgresql://rf@127.0.0.1:5432/",             // no database
             "postgresql://rf@127.0.0.1:5432",              // no database
             "postgresql://rf@:5432/scores",                // no host
             "postgresql://rf@127.0.0.1:/scores",           // an empty port
             "postgresql://rf@127.0.0.1:65536/scores",      // a port out of range
             "postgresql://rf@127.0.0.1:54x/scores",        // not a number
             "postgresql://rf@host/scores?sslmode=disable", // a query
             "postgresql://r'f@host/scores",                // a quote in the user
             "postgresql://rf@host name/scores",            // a space in the host
             "postgresql://rf@host/sco res",                // a space in the database
             "postgresql://rf@[::1/s",                      // an unclosed bracket
             "postgresql://rf:@host/s",                     // an empty password
             "mysql://rf@host/scores",
         })
        EXPECT_FALSE(rf::scores::parse_pg_url(bad)) << bad;
    // Nothing the store says on a bad URL or a server that does not answer shows the password.
    for (const std::string url :
         {"postgresql://rf:hunter2@[::1/s", "postgresql://rf:hunter2@127.0.0.1:1/s"}) {
        try {
            rf::scores::open_pg_store(url);
            ADD_FAILURE() << "opened " << url;
        } catch (const rf::scores::store_error& e) {
            EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
        }
    }
}

TEST_F(scores_pg, migrate_runs_twice_and_at_once_and_leaves_one_schema) {
    const std::string url = db_->fresh("migrations");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(run({RF_SCORES_SERVER, "migrate", "--db", url}), 0) << i;
    const std::string both = db_->fresh("migrations_at_once");
    {
        std::vector<std::unique_ptr<process>> at_once;
        for (int i = 0; i < 4; ++i)
            at_once.push_back(std::make_unique<process>(
                std::vector<std::string>{RF_SCORES_SERVER, "migrate", "--db", both}));
        for (auto& p : at_once)
            EXPECT_EQ(p->wait(), 0);
    }
    for (const std::string& db : {std::string("migrations"), std::string("migrations_at_once")}) {
        pqxx::connection c("host=127.0.0.1 port=" + std::to_string(db_->port) +
                           " user=rivetfall dbname=" + db);
        pqxx::work w(c);
        EXPECT_EQ(w.exec("SELECT COUNT(*), MAX(version) FROM schema_version")[0][0].as<int>(), 1)
            << db;
        EXPECT_EQ(
            w.exec("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public'")[0][0].as<int>(), 7)
            << db;
    }
}

TEST_F(scores_pg, two_servers_and_two_workers_share_one_database) {
    const std::string url = db_->fresh("shared");
    const server a = start_server(url), b = start_server(url);
    auto w1 = start_worker(url), w2 = start_worker(url);

    // Players made on either server are known to both; rounds sent through both are verified
    // by whichever worker claims them, once each.
    const auto p = new_player(a), q = new_player(b);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(
            upload(i % 2 ? b : a, i % 4 < 2 ? p.second : q.second, copy_of("short.rfr", i)));
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(settled(i % 2 ? a : b, ids[i]), "verified") << i;

    // Four rounds each, a lifetime board counting one a round: the same from both servers.
    const json top_a = a.get("/v1/leaderboards/steam_2?limit=10");
    EXPECT_EQ(top_a, b.get("/v1/leaderboards/steam_2?limit=10"));
    ASSERT_EQ(top_a["entries"].size(), 2u);
    EXPECT_EQ(top_a["entries"][0]["value"], 4.0);
    EXPECT_EQ(top_a["entries"][1]["value"], 4.0);
    for (const auto& who : {p, q}) {
        const json mine = a.get("/v1/leaderboards/steam_2?around=me", who.second);
        EXPECT_EQ(mine, b.get("/v1/leaderboards/steam_2?around=me", who.second));
        EXPECT_EQ(mine["me"], json({{"rank", 1}, {"value", 4.0}}));
        // The two tied: the player, then the other below, both first.
        ASSERT_EQ(mine["around"].size(), 2u);
        EXPECT_EQ(mine["around"][0]["rank"], 1);
        EXPECT_EQ(mine["around"][1]["rank"], 1);
    }
    EXPECT_EQ(w1->stop(SIGTERM), 0);
    EXPECT_EQ(w2->stop(SIGTERM), 0);
}

TEST_F(scores_pg,
       a_killed_workers_round_is_taken_again_after_the_lease_and_a_stopped_one_finishes) {
    const std::string url = db_->fresh("killed");
    const server s = start_server(url);
    const auto p = new_player(s);
    auto first = start_worker(url);
    const std::int64_t id = upload(s, p.second, copy_of("autoplay.rfr", 1, true));

    // Killed once it holds the claim, while it plays the round (a long one: autoplay's).
    pqxx::connection c("host=127.0.0.1 port=" + std::to_string(db_->port) +
                       " user=rivetfall dbname=killed");
    // Held by a worker that is playing it: claimed and not finished.
    auto wait_for_claim = [&](std::int64_t round) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            pqxx::work w(c);
            if (w.exec_params("SELECT claimed_until FROM rounds WHERE id = $1", round)[0][0]
                    .as<std::int64_t>() != 0)
                return;
            w.commit();
            std::this_thread::sleep_for(1ms);
        }
    };
    wait_for_claim(id);
    EXPECT_EQ(first->stop(SIGKILL), 128 + SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_EQ(s.get("/v1/rounds/" + std::to_string(id))["status"], "queued")
        << "the worker finished before it was killed";

    auto second = start_worker(url);
    EXPECT_EQ(settled(s, id), "verified");
    // Not before the lease (2 s from the claim, which came before the kill) ran out.
    EXPECT_GE(std::chrono::steady_clock::now() - killed, 900ms);
    EXPECT_GT(s.get("/v1/leaderboards/steam_1?around=me", p.second)["me"].value("value", 0.0), 0.0);

    // Stopped (SIGTERM) in the middle of a round, a worker finishes it before it goes.
    const std::int64_t next = upload(s, p.second, copy_of("autoplay.rfr", 2, true));
    wait_for_claim(next);
    EXPECT_EQ(second->stop(SIGTERM), 0);
    EXPECT_EQ(s.get("/v1/rounds/" + std::to_string(next))["status"], "verified");
}

// A board whose values sit where the buckets turn (powers of two, a bucket's end and the value
// just below each), in ties, in the exact buckets below 16 and far apart: every player's rank,
// neighbours and top read by the store's one statement, against a count over the whole board.
TEST_F(scores_pg, around_me_in_one_statement_ranks_as_a_count_of_the_board_does) {
    const std::string url = db_->fresh("around");
    const auto store = rf::scores::open_pg_store(url);
    store->migrate();
    const double below16 = std::nextafter(16.0, 0.0), end16 = rf::scores::bucket_end(16);
    const std::vector<double> values = {0.5,
                                        1,
                                        1,
                                        1,
                                        2.5,
                                        3,
                                        below16,
                                        16,
                                        16,
                                        end16,
                                        std::nextafter(end16, 0.0),
                                        17,
                                        17,
                                        17,
                                        1000,
                                        std::nextafter(1024.0, 0.0),
                                        1024,
                                        1024,
                                        1025,
                                        524288,
                                        524288.5,
                                        1e6,
                                        1e6,
                                        3e9,
                                        3e9};
    struct row {
        std::int64_t id;
        std::string name;
        double value;
    };
    std::vector<row> board;
    pqxx::connection c = connect("around");
    {
        pqxx::work w(c);
        std::map<std::int64_t, std::int64_t> buckets;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string name = "p" + std::to_string(i);
            const auto id = store->add_player(name, "token" + std::to_string(i), 0);
            ASSERT_TRUE(id);
            board.push_back({*id, name, values[i]});
            w.exec_params("INSERT INTO board_entries VALUES ('steam_1', 'all', 'all', $1, $2)", *id,
                          values[i]);
            ++buckets[rf::scores::bucket_of(values[i])];
        }
        for (const auto& [b, n] : buckets)
            w.exec_params("INSERT INTO board_buckets VALUES ('steam_1', 'all', 'all', $1, $2)", b,
                          n);
        w.commit();
    }
    const auto outside = store->add_player("outside", "token-outside", 0);
    ASSERT_TRUE(outside);

    auto rank_of = [&](double v) {
        return 1 +
               std::count_if(board.begin(), board.end(), [v](const row& r) { return r.value > v; });
    };
    using entry = std::tuple<std::int64_t, std::string, double>;
    auto entries = [](const std::vector<rf::scores::board_entry>& got) {
        std::vector<entry> out;
        for (const auto& e : got)
            out.emplace_back(e.rank, e.name, e.value);
        return out;
    };
    // The board's order: highest first, ties by the later player first.
    std::vector<row> sorted = board;
    std::sort(sorted.begin(), sorted.end(), [](const row& a, const row& b) {
        return a.value != b.value ? a.value > b.value : a.id > b.id;
    });
    std::vector<entry> top;
    for (std::size_t i = 0; i < 10; ++i)
        top.emplace_back(rank_of(sorted[i].value), sorted[i].name, sorted[i].value);

    for (const row& me : board) {
        // Above: the two nearest by (value, id) over the player's value, farther first. Below:
        // the first two by (value, id) downwards among the rest at or under it.
        std::vector<row> above, below;
        for (const row& r : board)
            if (r.value > me.value)
                above.push_back(r);
            else if (r.id != me.id)
                below.push_back(r);
        std::sort(above.begin(), above.end(), [](const row& a, const row& b) {
            return a.value != b.value ? a.value < b.value : a.id < b.id;
        });
        std::sort(below.begin(), below.end(), [](const row& a, const row& b) {
            return a.value != b.value ? a.value > b.value : a.id > b.id;
        });
        above.resize(std::min<std::size_t>(above.size(), 2));
        below.resize(std::min<std::size_t>(below.size(), 2));
        std::vector<entry> around;
        for (auto it = above.rbegin(); it != above.rend(); ++it)
            around.emplace_back(rank_of(it->value), it->name, it->value);
        around.emplace_back(rank_of(me.value), me.name, me.value);
        for (const row& r : below)
            around.emplace_back(rank_of(r.value), r.name, r.value);

        const auto page = store->board(0, rf::scores::period::all, "all", 10, me.id);
        ASSERT_TRUE(page.me) << me.name;
        EXPECT_EQ(entries({*page.me}), std::vector<entry>({around[above.size()]})) << me.name;
        EXPECT_EQ(entries(page.around), around) << me.name << " at " << me.value;
        EXPECT_EQ(entries(page.entries), top) << me.name;
    }
    const auto away = store->board(0, rf::scores::period::all, "all", 3, *outside);
    EXPECT_FALSE(away.me);
    EXPECT_TRUE(away.around.empty());
    EXPECT_EQ(entries(away.entries), std::vector<entry>(top.begin(), top.begin() + 3));
    EXPECT_EQ(entries(store->board(0, rf::scores::period::all, "all", 10, std::nullopt).entries),
              top);
}

// A worker whose verification outlasts its lease (150 ms here, an autoplay round's verification
// several times that) keeps its claim by renewing it: a second claimant, here the test itself
// claiming as a worker does, never gets the round while the first lives.
TEST_F(scores_pg, a_living_workers_claim_outlasts_its_lease) {
    const std::string url = db_->fresh("renewed");
    const server s = start_server(url);
    const auto p = new_player(s);
    auto worker = start_worker(url, "0.15");
    const std::int64_t id = upload(s, p.second, copy_of("autoplay.rfr", 3, true));
    const auto rival = rf::scores::open_pg_store(url);
    pqxx::connection c = connect("renewed");
    auto claimed_until = [&] {
        pqxx::work w(c);
        return w.exec_params("SELECT claimed_until FROM rounds WHERE id = $1", id)[0][0]
            .as<std::int64_t>();
    };
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (claimed_until() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    const std::int64_t first_until = claimed_until();
    ASSERT_NE(first_until, 0) << "the worker claimed nothing";
    const auto claimed = std::chrono::steady_clock::now();
    std::int64_t latest_until = first_until;
    for (;;) {
        const auto r = s.get("/v1/rounds/" + std::to_string(id));
        if (r.value("status", "") != "queued" || std::chrono::steady_clock::now() > until) break;
        const auto taken = rival->claim_round(0 /*the database's clock rules*/, 150);
        ASSERT_FALSE(taken) << "round " << taken->id << " was taken from a living worker";
        latest_until = std::max(latest_until, claimed_until());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(s.get("/v1/rounds/" + std::to_string(id))["status"], "verified");
    // The round outlasted the lease, so the claim held only by being renewed.
    EXPECT_GT(std::chrono::steady_clock::now() - claimed, 150ms)
        << "the round was too short to outlast the lease";
    EXPECT_GT(latest_until, first_until + 150);
    EXPECT_EQ(worker->stop(SIGTERM), 0);
}

// A round queued through one server reaches an idle worker of another by the database's
// notification, which the worker's server counts in /metrics.
TEST_F(scores_pg, an_idle_worker_wakes_on_the_notification_of_a_new_round) {
    const std::string url = db_->fresh("notified");
    const server api = start_server(url), workers = start_server(url, {"--verify-threads", "1"});
    auto woken = [&](const std::string& by) {
        auto r = workers.client().Get("/metrics");
        const std::string key = "\nrivetfall_worker_wakeups_total{by=\"" + by + "\"} ";
        const std::size_t at = r ? r->body.find(key) : std::string::npos;
        return at == std::string::npos ? -1 : std::stoll(r->body.substr(at + key.size()));
    };
    EXPECT_EQ(woken("notification"), 0);
    const auto p = new_player(api);
    for (int i = 0; i < 3; ++i) {
        const std::int64_t id = upload(api, p.second, copy_of("short.rfr", 100 + i));
        EXPECT_EQ(settled(api, id), "verified") << i;
        // The count may trail the verdict by the listener's turn.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (woken("notification") < i + 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        EXPECT_GE(woken("notification"), i + 1) << i;
    }
    // Nothing came to the workers' own API, so no request woke them.
    EXPECT_EQ(woken("request"), 0);
}

} // namespace
