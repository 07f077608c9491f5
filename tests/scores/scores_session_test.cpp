// The scores client's logic without a network, as the page's fetch drives it: one request at a
// time, and the waits its transport is told to keep (due) after silence, a 429 whose Retry-After
// the page cannot read, and an idle service.
#include "platform/scores_session.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace rf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using clock_type = scores_session::clock_type;

scores_answer answer(long status, nlohmann::json body = nlohmann::json::object()) {
    scores_answer a;
    a.status = status;
    a.body = body.dump();
    return a;
}

scores_answer silence() {
    scores_answer a;
    a.error = "Failed to fetch";
    return a;
}

TEST(ScoresSession, OneRequestAtATimeAndTheWaitsBetween) {
    const fs::path dir = fs::temp_directory_path() / ("rf_session_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> notes;
    scores_client_options o;
    o.url = "http://scores.test/";
    o.folder = dir.string();
    o.retry_first = 500ms;
    o.retry_last = 2s;
    o.probe_every = 30s;
    o.note = [&](const std::string& t) { notes.push_back(t); };
    scores_session s(o);
    s.load();
    const auto t0 = clock_type::now();

    // The log-in, asked again after a silence that doubles each time.
    auto r = s.next(t0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method + " " + r->path, "POST /v1/players");
    EXPECT_EQ(r->token, "");
    EXPECT_FALSE(s.next(t0)) << "one request in flight at a time";
    EXPECT_EQ(s.due(), clock_type::time_point::max());
    s.answered(silence(), t0);
    EXPECT_EQ(s.state().reach, scores_public::reach::silent);
    EXPECT_EQ(s.due(), t0 + 500ms);
    EXPECT_FALSE(s.next(t0 + 499ms));
    ASSERT_TRUE(s.next(t0 + 500ms));
    s.answered(silence(), t0 + 500ms);
    EXPECT_EQ(s.due(), t0 + 1500ms);
    ASSERT_TRUE(s.next(t0 + 1500ms));
    s.answered(answer(201, {{"id", "p1"}, {"name", "Bolt 7"}, {"token", "tok-secret"}}),
               t0 + 1600ms);
    EXPECT_TRUE(s.state().available());
    EXPECT_EQ(s.state().name, "Bolt 7");
    struct stat st {};
    ASSERT_EQ(::stat((dir / scores_login_file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A post; a 429 without a Retry-After the page may read waits a second, then it goes.
    auto t = t0 + 2s;
    s.add_post(scores_score_post("steam_2", 1234));
    EXPECT_EQ(s.state().queued, 1u);
    r = s.next(t);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path, "/v1/scores/steam_2");
    EXPECT_EQ(nlohmann::json::parse(r->body), nlohmann::json({{"value", 1234}}));
    EXPECT_EQ(r->token, "tok-secret");
    s.answered(answer(429), t);
    EXPECT_TRUE(s.state().available()) << "a 429 is an answer";
    EXPECT_EQ(s.due(), t + 1s);
    ASSERT_TRUE(s.next(t + 1s));
    s.answered(answer(202), t + 1s);
    EXPECT_EQ(s.state().queued, 0u);

    // A round, whose id the service gives back; then a refused post, dropped and told.
    const fs::path round = dir / "round.rfr";
    std::ofstream(round, std::ios::binary) << "RFR\1";
    s.add_round(round.string());
    s.add_post(scores_achievement_post("steam_99", 100));
    t += 2s;
    r = s.next(t);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path, "/v1/rounds");
    EXPECT_EQ(r->type, "application/octet-stream");
    EXPECT_EQ(r->body, "RFR\1");
    s.answered(answer(202, {{"id", 7}}), t);
    EXPECT_EQ(s.state().last_round, "7");
    ASSERT_TRUE(s.next(t));
    s.answered(answer(404, {{"error", "there is no such achievement"}}), t);
    EXPECT_EQ(s.state().queued, 0u);
    EXPECT_TRUE(fs::is_empty(dir / scores_queue_folder));
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.back().find("there is no such achievement"), std::string::npos) << notes.back();

    // Idle: the service is asked how it is once a probe's interval has passed since its answer.
    EXPECT_EQ(s.due(), t + 30s);
    EXPECT_FALSE(s.next(t + 29s));
    r = s.next(t + 30s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->method + " " + r->path, "GET /healthz");
    for (const std::string& n : notes)
        EXPECT_EQ(n.find("tok-secret"), std::string::npos) << n;
    fs::remove_all(dir);
}

} // namespace
} // namespace rf
