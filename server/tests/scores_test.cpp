// The scores service as a client sees it: the real rivetfall-scores process on a free port over
// a fresh SQLite file, rounds the game recorded, and what the API answers.
#include "platform/replay_file.hpp"
#include "verifier.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Drives the server binary over HTTP and checks replies, boards and metrics, then calls the
// verifier directly in the last test. The fixture gives each test an empty directory; start()
// spawns the server there, and the request helpers need it to have run. An upload is only queued
// when it is answered, so tests pass its id to settled() before they read a board through mine().
// Expected board values come from the results in the recorded replays' headers. A second start()
// in one test opens the same database again.
extern char** environ;

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which matters because replays are uploaded as they stand. A
// path that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Throws with the file's name and the parser's reason, so a bad fixture ends the test at once.
rf::replay::file recorded(const char* name) {
    std::string why;
    auto f = rf::replay::read_file(slurp(fs::path(RF_SCORES_REPLAYS) / name), &why);
    if (!f) throw std::runtime_error(std::string(name) + ": " + why);
    return *f;
}

// A replay the fixture recorded, changed by `edit` and written again.
std::string edited(const char* name, const std::function<void(rf::replay::file&)>& edit) {
    // Works on a fresh copy, so the recorded file stays as it is. Results in the header are not
    // recalculated here: after an edit they are simply what the upload claims.
    rf::replay::file f = recorded(name);
    edit(f);
    return rf::replay::write_file(f.header, f.b);
}

// The service's process, started on a free port; stopped (SIGTERM) when it goes.
class server_process {
  public:
    server_process(const fs::path& db, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {RF_SCORES_SERVER,        "serve",    "--db",
                                         "sqlite:" + db.string(), "--listen", "127.0.0.1:0"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The pointers lead into the strings of args, so args must not change between here and the
        // spawn. posix_spawn needs the closing null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe's write end, which is how the parent learns
        // the port the system chose for port 0.
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start the server");
        posix_spawn_file_actions_destroy(&fa);
        // The parent must drop its own write end: while it is open, read() would not report end of
        // file if the child died before printing its line.
        close(out[1]);
        out_ = out[0];
        // "rivetfall-scores: listening on 127.0.0.1:PORT"
        std::string line;
        pollfd p{out_, POLLIN, 0};
        // One read may bring only part of the line, so reading goes on until a newline. Each wait
        // is bounded at ten seconds; a timeout or end of file leaves the loop, and the check below
        // then throws with whatever was printed.
        while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[256];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos)
            throw std::runtime_error("the server did not start: " + line);
        port = std::stoi(line.substr(colon + 1));
    }
    // Does nothing more if a test has already stopped the process itself.
    ~server_process() { stop(SIGTERM); }
    server_process(const server_process&) = delete;
    server_process& operator=(const server_process&) = delete;

    // The exit status (or 128 + the signal).
    int stop(int sig) {
        // After a stop pid_ is -1, and kill() with -1 would signal every process this user may
        // signal.
        if (pid_ <= 0) return -1;
        kill(pid_, sig);
        int status = 0;
        // Waits until the process is really gone, so a test may start another on the same database
        // straight afterwards.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        close(out_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int port = 0;

  private:
    pid_t pid_ = -1;
    // Read end of the server's output, kept open until stop(): with no reader left, a later write
    // by the server would fail or raise SIGPIPE.
    int out_ = -1;
};

struct reply {
    int status = 0; // 0: no answer
    // Null when there was no answer, and a discarded value when the answer was not JSON.
    json body;
    std::string retry_after, allow_origin;
};

reply from(const httplib::Result& r) {
    reply out;
    if (!r) return out;
    out.status = r->status;
    // The false turns exceptions off, so a body that is not JSON does not throw here and the test
    // can still check the status.
    out.body = json::parse(r->body, nullptr, false);
    out.retry_after = r->get_header_value("Retry-After");
    out.allow_origin = r->get_header_value("Access-Control-Allow-Origin");
    return out;
}

// An empty token sends no Authorization header at all, which is how the tests make an anonymous
// request.
httplib::Headers auth(const std::string& token) {
    return token.empty() ? httplib::Headers{}
                         : httplib::Headers{{"Authorization", "Bearer " + token}};
}

class scores : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named after the running test, so tests do not share a database. What an earlier run left
        // is removed first.
        work_ = fs::path(RF_SCORES_WORK) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void start(std::vector<std::string> extra = {}) {
        // The new process is built before the old one is destroyed, so a test that restarts must
        // call server_->stop() first, or two servers would have the database open.
        server_ = std::make_unique<server_process>(work_ / "scores.db", std::move(extra));
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server_->port);
        // A server that hangs gives a failed result, seen as status 0, instead of blocking the
        // test for good.
        c.set_read_timeout(10, 0);
        c.set_tcp_nodelay(true);
        return c;
    }

    reply get(const std::string& path, const std::string& token = "", httplib::Headers h = {}) {
        auto c = client();
        for (auto& kv : auth(token))
            h.insert(kv);
        return from(c.Get(path.c_str(), h));
    }
    reply post(const std::string& path, const std::string& body, const std::string& token,
               const char* type = "application/json") {
        auto c = client();
        return from(c.Post(path.c_str(), auth(token), body, type));
    }
    reply put(const std::string& path, const std::string& body, const std::string& token) {
        auto c = client();
        return from(c.Put(path.c_str(), auth(token), body, "application/json"));
    }
    // Asked after hostile or malformed input, to show that the process outlived it.
    bool serving() { return get("/healthz").status == 200; }

    struct who {
        std::int64_t id;
        std::string name, token;
    };
    who new_player() {
        const reply r = post("/v1/players", "{}", "");
        EXPECT_EQ(r.status, 201);
        // Missing fields become 0 or empty text, so the checks on them fail in the calling test.
        return {r.body.value("id", std::int64_t(0)), r.body.value("name", ""),
                r.body.value("token", "")};
    }
    std::int64_t upload(const std::string& bytes, const std::string& token) {
        // 202 means accepted and not yet judged; the id returned is what settled() polls.
        const reply r = post("/v1/rounds", bytes, token, "application/octet-stream");
        EXPECT_EQ(r.status, 202) << r.body.dump();
        return r.body.value("id", std::int64_t(0));
    }
    // The round's final status, once a worker has played it.
    json settled(std::int64_t id) {
        // Long enough for an autoplay round under the sanitizers.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(200);
        for (;;) {
            const reply r = get("/v1/rounds/" + std::to_string(id));
            // Anything but "queued" ends the wait, an error reply included. At the deadline the
            // body still says "queued", so the caller's comparison fails instead of the test
            // hanging.
            if (r.status != 200 || r.body.value("status", "") != "queued" ||
                std::chrono::steady_clock::now() > until)
                return r.body;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The player's place on a board: {"rank","value"} or null.
    json mine(const char* board, const std::string& token, const char* period = "all") {
        const reply r =
            get(std::string("/v1/leaderboards/") + board + "?around=me&period=" + period, token);
        EXPECT_EQ(r.status, 200) << r.body.dump();
        // A missing "me" and a null one both come back as null, which the tests read as "not on
        // this board".
        return r.body.value("me", json());
    }

    fs::path work_;
    std::unique_ptr<server_process> server_;
};

TEST_F(scores, players_get_a_name_and_a_token_and_names_are_checked) {
    start();
    // Two players are needed because b later tries to take the name a holds.
    const who a = new_player(), b = new_player();
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.token, b.token);
    EXPECT_EQ(a.token.size(), 64u);
    EXPECT_GE(a.name.size(), 5u);
    EXPECT_LE(a.name.size(), 20u);

    EXPECT_EQ(put("/v1/players/me", R"({"name":"  Bolt Boss  "})", a.token).status, 200);
    struct bad {
        std::string body, says;
    };
    // The first entry depends on the rename above: it clashes only because the spaces around a's
    // name were trimmed and case is ignored. The 500-letter name is refused for its length as a
    // name, with 400; a far larger body gets 413 in the limits test.
    const std::vector<bad> bads = {
        {R"({"name":"bolt BOSS"})", "another player"},
        {R"({"name":"   "})", "empty"},
        {R"({"name":""})", "empty"},
        {R"({"name":"twenty-one characters"})", "longer than 20"},
        {json{{"name", std::string(500, 'x')}}.dump(), "longer than 20"},
        {R"({"name":"caf\u00e9"})", "printable ASCII"},
        {R"({"name":"tab\u0001bed"})", "printable ASCII"},
        {R"({"name":17})", "not a text"},
        {R"({"nom":"x"})", "missing"},
        {R"({"name":"unclosed)", "not JSON"},
        {R"(["name"])", "not a JSON object"},
    };
    for (const bad& c : bads) {
        const reply r = put("/v1/players/me", c.body, b.token);
        EXPECT_EQ(r.status, 400) << c.body;
        EXPECT_NE(r.body.value("error", "").find(c.says), std::string::npos)
            << c.body << " -> " << r.body.dump();
        EXPECT_TRUE(serving());
    }
    // Sending one's own name again is no clash with "another player".
    EXPECT_EQ(put("/v1/players/me", R"({"name":"Bolt Boss"})", a.token).status, 200);

    // Every write wants the player's token.
    const std::string wrong(64, 'a');
    for (const std::string& token : {std::string(), wrong, std::string("not-a-token")}) {
        EXPECT_EQ(put("/v1/players/me", R"({"name":"Mallory"})", token).status, 401);
        EXPECT_EQ(post("/v1/rounds", "bytes", token, "application/octet-stream").status, 401);
        EXPECT_EQ(post("/v1/achievements/steam_1", R"({"percent":100})", token).status, 401);
        EXPECT_EQ(post("/v1/scores/steam_1", R"({"value":5})", token).status, 401);
    }
    // Creating a player takes no token, so the bad JSON itself is what gets refused.
    EXPECT_EQ(post("/v1/players", "{not json", "").status, 400);
    EXPECT_TRUE(serving());
}

TEST_F(scores, verified_rounds_fill_the_boards_with_what_their_replays_give) {
    start();
    const who p = new_player();
    const rf::replay::file shortf = recorded("short.rfr");
    const rf::replay::file botf = recorded("autoplay.rfr");
    const json s = shortf.header["results"], a = botf.header["results"];
    ASSERT_EQ(s["points"], 0.0); // the round by touch scores nothing: the increment rule shows

    const std::string short_bytes = slurp(fs::path(RF_SCORES_REPLAYS) / "short.rfr");
    const std::int64_t id = upload(short_bytes, p.token);
    // Had the repeat been counted again, steam_2 below would show 2 instead of 1.
    EXPECT_EQ(upload(short_bytes, p.token), id); // the same bytes, the same round
    EXPECT_EQ(settled(id), json({{"status", "verified"}}));

    EXPECT_EQ(mine("steam_1", p.token), json()); // a best of 0 is posted nowhere
    // The round scored 0, and this lifetime board counts a zero as one.
    EXPECT_EQ(mine("steam_2", p.token), json({{"rank", 1}, {"value", 1.0}}));
    // The board holds hundredths of the header's round_time: 12.5 would appear as 1250.
    EXPECT_DOUBLE_EQ(mine("steam_3", p.token)["value"].get<double>(),
                     s["round_time"].get<double>() * 100);
    EXPECT_EQ(mine("steam_5", p.token)["value"], 1.0);
    EXPECT_EQ(mine("steam_6", p.token)["value"], 1.0);

    // A bot's round whose header says a hand played it plays the same: re-simulation cannot
    // tell, and it boards (the README's caveat). It brings points to the boards.
    const std::int64_t claimed =
        upload(edited("autoplay.rfr", [](auto& f) { f.header["autoplay"] = false; }), p.token);
    EXPECT_EQ(settled(claimed)["status"], "verified");
    const double points = a["points"].get<double>();
    EXPECT_EQ(mine("steam_1", p.token), json({{"rank", 1}, {"value", points}}));
    // The lifetime board adds up: 1 from the short round plus the bot's points. steam_1 above
    // keeps only the best, so it shows the points alone.
    EXPECT_EQ(mine("steam_2", p.token)["value"], points + 1);
    EXPECT_DOUBLE_EQ(mine("steam_3", p.token)["value"].get<double>(),
                     a["round_time"].get<double>() * 100);
    // steam_4 sums both rounds' times, where steam_3 holds just the longer one.
    EXPECT_DOUBLE_EQ(mine("steam_4", p.token)["value"].get<double>(),
                     (s["round_time"].get<double>() + a["round_time"].get<double>()) * 100);
    EXPECT_EQ(mine("steam_5", p.token)["value"], a["bots_deactivated"].get<double>() + 1);
    EXPECT_EQ(mine("steam_6", p.token)["value"], a["coins_collected"].get<double>() + 1);
    for (const char* period : {"day", "week"})
        EXPECT_EQ(mine("steam_2", p.token, period)["value"], points + 1) << period;

    // A second player below, and the listing ranked by value with the names.
    const who q = new_player();
    // The extra header field changes the bytes but not the play. Without it this would be the very
    // upload p already made, not a new round for q.
    EXPECT_EQ(settled(upload(edited("short.rfr", [](auto& f) { f.header["copy"] = 1; }),
                             q.token))["status"],
              "verified");
    const reply top = get("/v1/leaderboards/steam_2?limit=5");
    ASSERT_EQ(top.status, 200);
    EXPECT_EQ(top.body["entries"],
              json::parse(json::array({{{"rank", 1}, {"name", p.name}, {"value", points + 1}},
                                       {{"rank", 2}, {"name", q.name}, {"value", 1.0}}})
                              .dump()));
    // With two players on the board, the entries around q are the whole listing, so they must
    // equal the top list.
    EXPECT_EQ(mine("steam_2", q.token), json({{"rank", 2}, {"value", 1.0}}));
    EXPECT_EQ(get("/v1/leaderboards/steam_2?around=me", q.token).body["around"],
              top.body["entries"]);

    // Achievements: the game's posts kept (at most 100), and those the rounds prove marked.
    const reply boss = post("/v1/achievements/steam_15", R"({"percent":250})", p.token);
    EXPECT_EQ(boss.body, json({{"percent", 100.0}, {"proven", true}})); // over a million points
    // Proof comes from the verified rounds, not from the posted percent: even 0 is answered as
    // proven.
    EXPECT_EQ(post("/v1/achievements/steam_10", R"({"percent":0})", p.token).body["proven"],
              true); // 1337 bots
    EXPECT_EQ(post("/v1/achievements/steam_11", R"({"percent":100})", p.token).body["proven"],
              false); // not 9001 bots
    EXPECT_EQ(post("/v1/achievements/steam_16", R"({"percent":1})", p.token).status, 404);
    EXPECT_EQ(post("/v1/achievements/steam_1", R"({"percent":-1})", p.token).status, 400);

    // A score the game posts is a claim: the board stays as verified rounds made it.
    EXPECT_EQ(post("/v1/scores/steam_1", R"({"value":1e15})", q.token).status, 202);
    EXPECT_EQ(mine("steam_1", q.token), json());
    EXPECT_EQ(post("/v1/scores/steam_9", R"({"value":1})", q.token).status, 404);
}

TEST_F(scores, rounds_that_play_otherwise_are_rejected_and_move_no_board) {
    start();
    const who p = new_player();
    struct forged {
        const char* what;
        std::string bytes;
        const char* status;
        const char* says;
    };
    const std::vector<forged> cases = {
        {"points raised in the header",
         edited("short.rfr", [](auto& f) { f.header["results"]["points"] = 5000.0; }), "rejected",
         "points"},
        // The tap that dismisses the tutorial (its down and its up) and starts the round.
        {"a tap a tick later",
         edited("short.rfr",
                [](auto& f) {
                    // Events 2 and 3 are touched below, so at least four must exist. Both move by
                    // the same tick, which keeps the tap's length and the order of its down and
                    // up.
                    ASSERT_GE(f.b.events.size(), 4u);
                    ++f.b.events[2].tick;
                    ++f.b.events[3].tick;
                }),
         "rejected", "differs at tick"},
        {"another play version", edited("short.rfr", [](auto& f) { f.header["play"] = 999; }),
         "unverifiable", "play version"},
        {"not a replay", std::string("plain words\n"), "unverifiable", ""},
    };
    for (const forged& c : cases) {
        // Even a forged upload is answered 202; the verdict comes later and is read from the
        // round. Each case settles before the next is sent.
        const json got = settled(upload(c.bytes, p.token));
        EXPECT_EQ(got["status"], c.status) << c.what << ": " << got.dump();
        EXPECT_NE(got.value("reason", "").find(c.says), std::string::npos)
            << c.what << ": " << got.dump();
    }
    // Autoplay's own round: verified, and kept off the boards.
    EXPECT_EQ(settled(upload(slurp(fs::path(RF_SCORES_REPLAYS) / "autoplay.rfr"), p.token)),
              json({{"status", "verified"}}));
    for (const char* board : {"steam_1", "steam_2", "steam_3", "steam_4", "steam_5", "steam_6"})
        EXPECT_EQ(mine(board, p.token), json()) << board;
    EXPECT_EQ(get("/v1/leaderboards/steam_2").body, json({{"entries", json::array()}}));
    EXPECT_TRUE(serving());

    const std::string metrics = client().Get("/metrics")->body;
    // The table gives two of each: the raised points and the late tap are rejected, the foreign
    // play version and the plain text are unverifiable.
    EXPECT_NE(metrics.find("rounds_total{status=\"rejected\"} 2"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("rounds_total{status=\"unverifiable\"} 2"), std::string::npos);
    EXPECT_NE(metrics.find("rivetfall_queue_depth 0"), std::string::npos);
    // Four forged uploads and the autoplay one make five.
    EXPECT_NE(metrics.find("rivetfall_requests_total{route=\"rounds\",status=\"202\"} 5"),
              std::string::npos);
    // Each upload woke the workers in this process; on SQLite nothing else can.
    EXPECT_NE(metrics.find("rivetfall_worker_wakeups_total{by=\"request\"} 5"), std::string::npos);
    EXPECT_NE(metrics.find("rivetfall_worker_wakeups_total{by=\"notification\"} 0"),
              std::string::npos);
}

TEST_F(scores, bodies_queries_and_limits_are_held_to_their_bounds) {
    // The burst of 40 must cover what comes before the last loop: at most 28 requests, not
    // counting /healthz. Requests added above that loop use up this room.
    start({"--address-rate", "2", "--address-burst", "40", "--token-rate", "0.5", "--token-burst",
           "8", "--allow-origin", "https://play.example"});
    const who p = new_player();
    EXPECT_EQ(
        post("/v1/rounds", std::string(10u << 20, 'x'), p.token, "application/octet-stream").status,
        413);
    EXPECT_TRUE(serving());
    // One byte more than 256 KiB, 262145 in all, where the upload before was 10 MiB.
    EXPECT_EQ(
        post("/v1/rounds", std::string(256u * 1024u + 1, 'x'), p.token, "application/octet-stream")
            .status,
        413);
    EXPECT_EQ(put("/v1/players/me", json{{"name", std::string(5000, 'x')}}.dump(), p.token).status,
              413);
    // Both limits lie just outside the range 1 to 100.
    for (const char* q : {"?period=month", "?limit=0", "?limit=101", "?limit=x", "?around=you"})
        EXPECT_EQ(get(std::string("/v1/leaderboards/steam_1") + q).status, 400) << q;
    // "me" can only be resolved from a token, so this read needs one although plain board reads do
    // not.
    EXPECT_EQ(get("/v1/leaderboards/steam_1?around=me").status, 401);
    EXPECT_EQ(get("/v1/leaderboards/steam_7").status, 404);
    // 0 is not a valid id, hence 400; 99 is valid but no such round exists, hence 404.
    EXPECT_EQ(get("/v1/rounds/0").status, 400);
    EXPECT_EQ(get("/v1/rounds/99").status, 404);

    // Only the configured page may call from a browser.
    EXPECT_EQ(
        get("/v1/leaderboards/steam_1", "", {{"Origin", "https://play.example"}}).allow_origin,
        "https://play.example");
    // A foreign origin is refused outright, not merely answered without the allowing header.
    EXPECT_EQ(get("/v1/leaderboards/steam_1", "", {{"Origin", "https://elsewhere.example"}}).status,
              403);
    {
        auto c = client();
        // A browser sends this preflight before a cross-origin POST that carries a token, and goes
        // on only if the answer lists Authorization among the allowed headers.
        auto pre = c.Options("/v1/rounds", {{"Origin", "https://play.example"},
                                            {"Access-Control-Request-Method", "POST"}});
        ASSERT_TRUE(pre);
        EXPECT_EQ(pre->status, 204);
        EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
                  std::string::npos);
    }

    // Past a player's burst of writes: 429 with Retry-After, and another player writes on.
    reply w;
    // Ten tries are more than the burst of 8; the loop stops at the first refusal so that w holds
    // that reply.
    for (int i = 0; i < 10 && w.status != 429; ++i)
        w = post("/v1/achievements/steam_1", R"({"percent":10})", p.token);
    EXPECT_EQ(w.status, 429);
    // stoi throws on empty text, so a missing header is read as 0 and fails the check instead.
    EXPECT_GE(std::stoi(w.retry_after.empty() ? "0" : w.retry_after), 1);
    EXPECT_EQ(post("/v1/achievements/steam_1", R"({"percent":10})", new_player().token).status,
              200);

    // Past the address's burst: 429 with Retry-After; health and metrics go on answering.
    reply r;
    for (int i = 0; i < 100 && r.status != 429; ++i)
        r = get("/v1/leaderboards/steam_1");
    EXPECT_EQ(r.status, 429);
    EXPECT_GE(std::stoi(r.retry_after.empty() ? "0" : r.retry_after), 1);
    EXPECT_EQ(get("/healthz").status, 200);
    EXPECT_EQ(client().Get("/metrics")->status, 200);
}

TEST_F(scores, a_board_read_a_thousand_times_a_second_is_within_the_default_limits) {
    start();
    auto c = client();
    // One connection serves the whole loop, so the rate is not held down by connecting a thousand
    // times.
    c.set_keep_alive(true);
    int refused = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        auto r = c.Get("/v1/leaderboards/steam_2?limit=10");
        if (!r || r->status != 200) ++refused;
        // At most a thousand a second.
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(1000 * (i + 1)));
    }
    EXPECT_EQ(refused, 0);
}

TEST_F(scores, every_round_answered_202_survives_a_kill_9_and_is_verified) {
    // The claims the killed server held expire two seconds on.
    start({"--verify-threads", "1", "--claim-seconds", "2"});
    const who p = new_player();
    std::mutex m;
    // Shared by the uploaders and guarded by m until they are joined.
    std::vector<std::int64_t> answered;
    std::atomic<bool> go{true};
    std::vector<std::thread> uploaders;
    for (int t = 0; t < 4; ++t)
        uploaders.emplace_back([&, t] {
            auto c = client();
            for (int i = 0; go && i < 200; ++i) {
                const std::string bytes =
                    edited("short.rfr", [&](auto& f) { f.header["copy"] = t * 1000 + i; });
                auto r = c.Post("/v1/rounds", auth(p.token), bytes, "application/octet-stream");
                // Only a 202 is a promise to keep. Requests cut off by the kill give an empty
                // result and are not recorded.
                if (r && r->status == 202) {
                    const std::lock_guard<std::mutex> hold(m);
                    answered.push_back(json::parse(r->body)["id"].get<std::int64_t>());
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The kill comes before go is cleared, so that uploads are still under way when it strikes.
    // The expected status is 128 + 9 = 137.
    EXPECT_EQ(server_->stop(SIGKILL), 128 + SIGKILL);
    go = false;
    for (auto& t : uploaders)
        t.join();
    // With nothing answered, the checks below would pass without proving anything.
    ASSERT_GT(answered.size(), 0u);

    start({"--claim-seconds", "2"});
    for (std::int64_t id : answered)
        EXPECT_EQ(settled(id)["status"], "verified") << id;
    // A round committed as the kill came may have lost only its answer: it counts too.
    EXPECT_GE(mine("steam_2", p.token)["value"].get<double>(),
              static_cast<double>(answered.size()));
}

// The workers play rounds side by side: games in several threads give each the verdict it gives
// alone.
TEST(scores_verifier, rounds_played_in_parallel_give_the_verdicts_they_give_alone) {
    // Two recordings as they are and two whose headers claim a false result, so accepted and
    // rejected rounds run at the same time.
    const std::vector<std::string> rounds = {
        slurp(fs::path(RF_SCORES_REPLAYS) / "autoplay.rfr"),
        slurp(fs::path(RF_SCORES_REPLAYS) / "short.rfr"),
        edited("short.rfr", [](auto& f) { f.header["results"]["round_time"] = 1.0; }),
        edited("autoplay.rfr", [](auto& f) { f.header["results"]["coins_collected"] = 1.0; })};
    // together gets its full size up front: each thread then writes its own element, with no lock
    // and no reallocation under the others.
    std::vector<rf::scores::verdict> alone, together(rounds.size());
    for (const auto& r : rounds)
        alone.push_back(rf::scores::judge(r));
    std::vector<std::thread> threads;
    // i is captured by value because the loop changes it while the threads run; rounds and
    // together outlive the joins, so references do for them.
    for (std::size_t i = 0; i < rounds.size(); ++i)
        threads.emplace_back([&, i] { together[i] = rf::scores::judge(rounds[i]); });
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        EXPECT_EQ(together[i].status, alone[i].status) << i;
        EXPECT_EQ(together[i].reason, alone[i].reason) << i;
        EXPECT_EQ(together[i].values.points, alone[i].values.points) << i;
    }
    // Comparing the two runs would not notice a verdict that is wrong in both, so known outcomes
    // are checked as well.
    EXPECT_EQ(alone[0].status, "verified");
    EXPECT_TRUE(alone[0].autoplay);
    EXPECT_EQ(alone[2].status, "rejected");
    EXPECT_EQ(alone[3].status, "rejected");
}

} // namespace
