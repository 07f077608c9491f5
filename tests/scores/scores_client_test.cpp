// The scores client against a small stand-in for the service on this machine: the log-in and its
// file, the queue through an outage and a restart, 429, a hung service, boards, and the games
// service in front of it.
#include "frontend/scores.hpp"
#include "platform/engine.hpp"
#include "platform/scores_client.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace rf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

// What the stand-in was sent, in order.
struct seen {
    std::string method, path, body, auth;
    steady::time_point at;
};

// The service's answers as its interface gives them, on a port of its own; it can be taken down
// and brought back on the same port, made to answer 429 or to hang.
class fake_service {
  public:
    fake_service() {
        start();
        port_ = bound_;
    }
    ~fake_service() {
        release();
        down();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void start() {
        srv_ = std::make_unique<httplib::Server>();
        // A connection per request, so that taking the service down leaves none open.
        srv_->set_keep_alive_max_count(1);
        routes(*srv_);
        bound_ = port_ ? (srv_->bind_to_port("127.0.0.1", port_) ? port_ : -1)
                       : srv_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(bound_, 0);
        thread_ = std::thread([s = srv_.get()] { s->listen_after_bind(); });
        // A stop before the listening starts would be lost.
        while (!srv_->is_running())
            std::this_thread::sleep_for(1ms);
    }
    void down() {
        if (!srv_) return;
        srv_->stop();
        thread_.join();
        srv_.reset();
    }

    std::vector<seen> requests() {
        std::lock_guard l(m_);
        return seen_;
    }
    std::vector<seen> posts() { // what the game posted: scores, achievements and rounds
        std::vector<seen> out;
        for (auto& r : requests())
            if (r.method == "POST" && r.path != "/v1/players") out.push_back(r);
        return out;
    }
    std::size_t players() {
        std::lock_guard l(m_);
        return tokens_.size();
    }
    std::string only_token() {
        std::lock_guard l(m_);
        return tokens_.size() == 1 ? tokens_.begin()->first : "";
    }

    std::atomic<int> answer_429{0}; // so many posts are answered 429 first
    std::atomic<int> retry_after{1};
    std::string refuse_path; // posts here are answered 400
    void hang() {
        std::lock_guard l(m_);
        hanging_ = true;
    }
    void release() {
        {
            std::lock_guard l(m_);
            hanging_ = false;
        }
        cv_.notify_all();
    }
    // Waits until a request is held by hang().
    bool wait_held(std::chrono::milliseconds limit) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, limit, [&] { return held_ > 0; });
    }

  private:
    void routes(httplib::Server& s) {
        s.Post("/v1/players", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            std::lock_guard l(m_);
            const std::string token = "tok-" + std::to_string(tokens_.size() + 1) + "-secret";
            const std::string name = "Bot " + std::to_string(tokens_.size() + 1);
            tokens_[token] = name;
            r.status = 201;
            r.set_content(nlohmann::json{{"id", "p" + std::to_string(tokens_.size())},
                                         {"name", name},
                                         {"token", token}}
                              .dump(),
                          "application/json");
        });
        auto post = [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            {
                std::unique_lock l(m_);
                if (hanging_) {
                    ++held_;
                    cv_.notify_all();
                    cv_.wait(l, [&] { return !hanging_; });
                    --held_;
                }
                if (!q.has_header("Authorization") ||
                    !tokens_.count(q.get_header_value("Authorization").substr(7))) {
                    r.status = 401;
                    return;
                }
            }
            if (answer_429 > 0) {
                --answer_429;
                r.status = 429;
                r.set_header("Retry-After", std::to_string(retry_after.load()));
                return;
            }
            if (q.path == refuse_path) {
                r.status = 400;
                r.set_content(R"({"error":"no such achievement"})", "application/json");
                return;
            }
            r.status = q.path == "/v1/rounds" ? 202 : 200;
            r.set_content(q.path == "/v1/rounds" ? R"({"id":"r1"})" : "{}", "application/json");
        };
        s.Post(R"(/v1/(scores|achievements)/[^/]+)", post);
        s.Post("/v1/rounds", post);
        s.Get(R"(/v1/leaderboards/([^/]+))", [this](const httplib::Request& q,
                                                    httplib::Response& r) {
            note(q);
            nlohmann::json j;
            const bool around = q.get_param_value("around") == "me";
            j["entries"] =
                around ? nlohmann::json::array({{{"rank", 7}, {"name", "Bot 1"}, {"value", 500}}})
                       : nlohmann::json::array({{{"rank", 1}, {"name", "Ace"}, {"value", 9000}},
                                                {{"rank", 2}, {"name", "Deuce"}, {"value", 800}}});
            if (around && q.has_header("Authorization")) j["me"] = {{"rank", 7}, {"value", 500}};
            j["board"] = q.matches[1].str() + "/" + q.get_param_value("period") + "/" +
                         q.get_param_value("limit");
            r.set_content(j.dump(), "application/json");
        });
        s.Get("/healthz", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_content("ok", "text/plain");
        });
    }
    void note(const httplib::Request& q) {
        std::lock_guard l(m_);
        seen_.push_back({q.method, q.path, q.body,
                         q.has_header("Authorization") ? q.get_header_value("Authorization") : "",
                         steady::now()});
    }

    std::unique_ptr<httplib::Server> srv_;
    std::thread thread_;
    int port_ = 0, bound_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    bool hanging_ = false;
    int held_ = 0;
    std::vector<seen> seen_;
    std::map<std::string, std::string> tokens_;
};

template <class F> bool eventually(F f, std::chrono::milliseconds limit = 5s) {
    const auto until = steady::now() + limit;
    while (steady::now() < until) {
        if (f()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return f();
}

class ScoresClient : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rf_scores_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<scores_client> client(const std::string& url) {
        scores_client_options o;
        o.url = url;
        o.folder = dir.string();
        o.retry_first = 20ms;
        o.retry_last = 100ms;
        o.probe_every = 100ms;
        o.total_timeout = 5s;
        o.note = [this](const std::string& t) {
            std::lock_guard l(notes_m);
            notes.push_back(t);
        };
        return std::make_unique<scores_client>(std::move(o));
    }
    std::vector<std::string> queued() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir / scores_queue_folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> all_notes() {
        std::lock_guard l(notes_m);
        return notes;
    }

    fs::path dir;
    std::mutex notes_m;
    std::vector<std::string> notes;
};

TEST_F(ScoresClient, LogsInOnceAndKeepsTheTokenPrivately) {
    fake_service svc;
    {
        auto c = client(svc.url());
        ASSERT_TRUE(eventually([&] { return c->available(); }));
        EXPECT_EQ(c->player_name(), "Bot 1");
    }
    const fs::path file = dir / scores_login_file;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(file);
    const auto kept = nlohmann::json::parse(in);
    EXPECT_EQ(kept["token"], svc.only_token());

    // The next launch is the same player: no new one, and its posts carry the kept token.
    auto c = client(svc.url());
    c->post_score("steam_1", 1234);
    ASSERT_TRUE(c->flush(5s));
    EXPECT_EQ(svc.players(), 1u);
    ASSERT_EQ(svc.posts().size(), 1u);
    EXPECT_EQ(svc.posts()[0].auth, "Bearer " + svc.only_token());
    EXPECT_EQ(nlohmann::json::parse(svc.posts()[0].body), nlohmann::json({{"value", 1234}}));
    c.reset();
    for (const std::string& n : all_notes())
        EXPECT_EQ(n.find("secret"), std::string::npos) << n;
    // A log-in with another service is not taken for this one's.
    fake_service other;
    auto c2 = client(other.url());
    ASSERT_TRUE(eventually([&] { return c2->available(); }));
    EXPECT_EQ(other.players(), 1u);
}

TEST_F(ScoresClient, QueuesWhileDownAndDrainsInOrderAcrossARestart) {
    fake_service svc;
    // A log-in first, so that the outage finds a player.
    {
        auto c = client(svc.url());
        ASSERT_TRUE(eventually([&] { return c->available(); }));
    }
    svc.down();
    const fs::path replay = dir / "round.rfr";
    std::ofstream(replay, std::ios::binary) << std::string("RFR\0\x01\x02", 6);
    svc.refuse_path = "/v1/achievements/steam_99";
    {
        auto c = client(svc.url());
        c->post_score("steam_1", 10);
        c->post_achievement("steam_99", 100);
        c->upload_round(replay.string());
        c->post_achievement("steam_2", 50.5);
        EXPECT_EQ(c->pending(), 4u);
        EXPECT_TRUE(eventually([&] { return queued().size() == 4; }));
        EXPECT_FALSE(c->available());
        const auto t0 = steady::now();
        EXPECT_FALSE(c->flush(5s)); // the service does not answer: no wait for it
        EXPECT_LT(steady::now() - t0, 1s);
    } // the game ends while the service is down
    EXPECT_EQ(queued().size(), 4u);
    fs::remove(replay); // the queue holds the round itself

    svc.start();
    auto c = client(svc.url());
    ASSERT_TRUE(c->flush(5s));
    EXPECT_EQ(c->pending(), 0u);
    EXPECT_TRUE(c->available());
    const auto p = svc.posts();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].path, "/v1/scores/steam_1");
    EXPECT_EQ(p[1].path, "/v1/achievements/steam_99");
    EXPECT_EQ(p[2].path, "/v1/rounds");
    EXPECT_EQ(p[2].body, std::string("RFR\0\x01\x02", 6));
    EXPECT_EQ(p[3].path, "/v1/achievements/steam_2");
    EXPECT_EQ(nlohmann::json::parse(p[3].body), nlohmann::json({{"percent", 50.5}}));
    EXPECT_TRUE(queued().empty());
    // The refused one was dropped and said once, with the service's reason.
    const auto n = all_notes();
    EXPECT_EQ(std::count_if(n.begin(), n.end(),
                            [](const std::string& t) {
                                return t.find("no such achievement") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(svc.players(), 1u);
}

TEST_F(ScoresClient, WaitsForRetryAfter) {
    fake_service svc;
    svc.answer_429 = 1;
    svc.retry_after = 1;
    auto c = client(svc.url());
    c->post_score("steam_3", 5);
    c->post_score("steam_4", 6);
    ASSERT_TRUE(c->flush(5s));
    const auto p = svc.posts();
    ASSERT_EQ(p.size(), 3u); // the refused one again, then the next
    EXPECT_EQ(p[0].path, "/v1/scores/steam_3");
    EXPECT_EQ(p[1].path, "/v1/scores/steam_3");
    EXPECT_EQ(p[2].path, "/v1/scores/steam_4");
    EXPECT_GE(p[1].at - p[0].at, 950ms);
    EXPECT_TRUE(c->available()); // a 429 is an answer
}

TEST_F(ScoresClient, NeverBlocksTheCallerWhileTheServiceHangs) {
    fake_service svc;
    auto c = client(svc.url());
    ASSERT_TRUE(eventually([&] { return c->available(); }));
    svc.hang();
    c->post_score("steam_1", 1);
    ASSERT_TRUE(svc.wait_held(5s));
    const auto t0 = steady::now();
    for (int i = 0; i < 100; ++i) {
        c->post_achievement("steam_5", i);
        c->want("steam_1", "all");
        (void)c->view("steam_1", "all");
        (void)c->available();
        (void)c->player_name();
    }
    EXPECT_LT(steady::now() - t0, 100ms);
    // What is asked while the request hangs is on disk all the same.
    EXPECT_TRUE(eventually([&] { return queued().size() == 101; }));
    // Leaving cuts the hung request off; it and the rest stay queued for the next launch.
    const auto t1 = steady::now();
    EXPECT_FALSE(c->flush(300ms));
    c.reset();
    EXPECT_LT(steady::now() - t1, 600ms);
    svc.release();
    EXPECT_EQ(queued().size(), 101u);
}

TEST_F(ScoresClient, BoardsArriveForTheScreen) {
    fake_service svc;
    auto c = client(svc.url());
    EXPECT_FALSE(c->view("steam_1", "week"));
    c->want("steam_1", "week");
    ASSERT_TRUE(eventually([&] { return c->view("steam_1", "week").has_value(); }));
    const board_view v = *c->view("steam_1", "week");
    ASSERT_EQ(v.top.size(), 2u);
    EXPECT_EQ(v.top[0].name, "Ace");
    EXPECT_EQ(v.top[0].value, 9000);
    ASSERT_EQ(v.around.size(), 1u);
    EXPECT_TRUE(v.has_me);
    EXPECT_EQ(v.me.rank, 7);
    EXPECT_EQ(v.me.name, "Bot 1");
    bool asked_top = false, asked_near = false;
    for (const seen& r : svc.requests()) {
        asked_top |= r.path == "/v1/leaderboards/steam_1" && r.auth.starts_with("Bearer ");
        asked_near |= r.path == "/v1/leaderboards/steam_1";
    }
    EXPECT_TRUE(asked_top && asked_near);
    EXPECT_FALSE(c->view("steam_1", "day")); // another period is another board
    // A screen that asks every frame costs the service no more requests.
    auto board_requests = [&] {
        const auto r = svc.requests();
        return std::count_if(r.begin(), r.end(),
                             [](const seen& q) { return q.path.starts_with("/v1/leaderboards/"); });
    };
    const auto asked = board_requests();
    for (int i = 0; i < 50; ++i)
        c->want("steam_1", "week");
    c->post_score("steam_1", 1); // something else goes through meanwhile
    ASSERT_TRUE(c->flush(5s));
    std::this_thread::sleep_for(100ms); // boards come after the queue
    EXPECT_EQ(board_requests(), asked);
}

TEST(ScoresUrl, HttpAndHttpsOnly) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://127.0.0.1:8080", true},
        {"https://scores.example.org/", true},
        {"HTTPS://scores.example.org/base", true},
        {"ftp://scores.example.org", false},
        {"scores.example.org", false},
        {"http://", false},
        {"http:///v1", false},
        {"http://user:pw@host", false},
        {"http://host/a b", false},
        {"http://host/?x=1", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(scores_url_usable(c.url, &why), c.ok) << c.url;
        EXPECT_EQ(why.empty(), c.ok) << c.url << ": " << why;
    }
}

// The games service forwards its posts, and its availability follows the client's only through
// the outside event the front end posts before a tick, which that tick applies.
TEST_F(ScoresClient, GamesServiceForwardsAndFollowsBetweenTicks) {
    fake_service svc;
    engine_options eo;
    eo.games_service_available = false;
    engine g(eo);
    auto c = attach_scores_client(g, svc.url(), dir.string());
    EXPECT_EQ(g.games.boards(), c.get());
    ASSERT_TRUE(eventually([&] { return c->available(); }));
    EXPECT_FALSE(g.games.available()); // not until a tick applies it
    follow_games_backend(g);
    EXPECT_FALSE(g.games.available());
    g.tick();
    EXPECT_TRUE(g.games.available());
    g.games.post_score("steam_2", 77);
    g.games.post_achievement("steam_7", 100);
    EXPECT_EQ(g.games.log.size(), 2u); // the dump's log is kept as before
    detach_scores_client(g, *c, 5s);
    EXPECT_EQ(g.games.backend(), nullptr);
    const auto p = svc.posts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].path, "/v1/scores/steam_2");
    EXPECT_EQ(p[1].path, "/v1/achievements/steam_7");
    svc.down();
    c->post_score("steam_2", 78); // the service's silence shows at the next request
    ASSERT_TRUE(eventually([&] { return !c->available(); }));
    g.games.set_backend(c.get());
    follow_games_backend(g);
    g.tick();
    EXPECT_FALSE(g.games.available());
}

} // namespace
} // namespace rf

namespace rf {
namespace {

// The game itself: a recorded round posted while the service is down waits on disk through the
// end of the game, and the next launch sends it all, in order, the round included.
TEST_F(ScoresClient, TheGameKeepsWhatItPostsAcrossLaunches) {
    fake_service svc;
    svc.down();
    const std::string run = std::string("'") + RIVETFALL + "' --headless --profile linux --seed 3" +
                            " --save-dir '" + dir.string() + "' --scores-url " + svc.url();
    // Autoplay's first round at this seed ends at tick 37193 (at 9e8b0f4).
    ASSERT_EQ(std::system((run + " --autoplay --record --ticks 40000 >/dev/null 2>&1").c_str()), 0);
    const auto waiting = queued();
    ASSERT_GE(waiting.size(), 2u);
    EXPECT_TRUE(waiting.back().ends_with(".round"));

    svc.start();
    ASSERT_EQ(std::system((run + " --ticks 1 >/dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(queued().empty());
    const auto p = svc.posts();
    ASSERT_EQ(p.size(), waiting.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i].path.starts_with("/v1/achievements/"), !waiting[i].ends_with(".round"))
            << i << ": " << p[i].path;
    EXPECT_EQ(svc.players(), 1u);

    // With the service answering, the games service is available by the round's end: its
    // scores are posted too.
    fs::remove_all(dir / "replays");
    fs::remove(dir / "rivetfall.vk");
    ASSERT_EQ(std::system((run + " --autoplay --record --ticks 40000 >/dev/null 2>&1").c_str()), 0);
    std::size_t scores = 0;
    for (const seen& r : svc.posts())
        scores += r.path.starts_with("/v1/scores/steam_") ? 1 : 0;
    EXPECT_GE(scores, 4u);
    EXPECT_EQ(svc.posts().back().path, "/v1/rounds");
    EXPECT_TRUE(queued().empty());
}

} // namespace
} // namespace rf
