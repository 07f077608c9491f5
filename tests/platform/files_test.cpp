// Output files: paths that are no regular file are refused without waiting on them, and a write
// that fails leaves no partial output and names the file.
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "support/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rf {
namespace {

namespace fs = std::filesystem;

struct scratch {
    fs::path dir;
    scratch() {
        dir = fs::temp_directory_path() / ("rf-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~scratch() { fs::remove_all(dir); }
    std::string at(const char* name) const { return (dir / name).string(); }
    // Everything in the folder but `keep`.
    int others(const std::string& keep) const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().string() != keep) ++n;
        return n;
    }
};

using test::slurp;

// Lowers the file size limit for the life of the object (as a full disk would stop a write).
struct size_limit {
    rlimit old{};
    explicit size_limit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the test
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit lower = old;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~size_limit() { ::setrlimit(RLIMIT_FSIZE, &old); }
};

TEST(files, a_path_that_is_not_a_regular_file_is_refused_by_every_way_out) {
    scratch s;
    fs::create_directories(s.dir / "folder");
    ASSERT_EQ(::mkfifo(s.at("fifo").c_str(), 0600), 0);
    struct row {
        std::string path;
        const char* why; // in the message of every refusal
    };
    const row rows[] = {
        {s.at("folder"), "it is a folder"},
        {s.at("fifo"), "it is a FIFO"}, // no writer and no reader: an open would wait for ever
        {"/dev/null", "it is a device"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        std::string err;
        EXPECT_FALSE(output_path_usable(r.path, &err));
        EXPECT_EQ(err, r.path + ": " + r.why);
        err.clear();
        EXPECT_FALSE(write_whole_file(r.path, {"x"}, &err));
        EXPECT_EQ(err, r.path + ": " + r.why);
        append_file log;
        err.clear();
        EXPECT_FALSE(log.open(r.path, &err));
        EXPECT_EQ(err, r.path + ": " + r.why);
    }
    EXPECT_TRUE(fs::is_fifo(s.dir / "fifo")) << "a write replaced the FIFO";
    EXPECT_EQ(s.others(""), 2) << "a temporary was left behind";
    // A missing folder is named too.
    std::string err;
    EXPECT_FALSE(output_path_usable(s.at("missing/out.json"), &err));
    EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
    EXPECT_FALSE(write_whole_file(s.at("missing/out.json"), {"x"}, &err));
    EXPECT_NE(err.find(s.at("missing/out.json")), std::string::npos) << err;
}

TEST(files, a_whole_file_replaces_the_old_one_or_leaves_it_as_it_was) {
    scratch s;
    const std::string out = s.at("out.bin");
    std::string err;
    ASSERT_TRUE(write_whole_file(out, {"old ", "content"}, &err)) << err;
    EXPECT_EQ(slurp(out), "old content");
    {
        size_limit limit(100);
        EXPECT_FALSE(write_whole_file(out, {std::string(60, 'a'), std::string(60, 'b')}, &err));
        EXPECT_EQ(err, out + ": " + std::strerror(EFBIG));
    }
    EXPECT_EQ(slurp(out), "old content");
    EXPECT_EQ(s.others(out), 0) << "a temporary was left behind";
    ASSERT_TRUE(write_whole_file(out, {std::string(5000, 'n')}, &err)) << err;
    EXPECT_EQ(slurp(out), std::string(5000, 'n'));
    // A link is written through, and stays a link.
    fs::create_symlink(out, s.dir / "link");
    ASSERT_TRUE(write_whole_file(s.at("link"), {"through"}, &err)) << err;
    EXPECT_TRUE(fs::is_symlink(s.dir / "link"));
    EXPECT_EQ(slurp(out), "through");
}

TEST(files, a_log_that_cannot_grow_keeps_whole_lines_and_says_so_at_its_close) {
    scratch s;
    const std::string path = s.at("log.jsonl");
    append_file log;
    std::string err;
    ASSERT_TRUE(log.open(path, &err)) << err;
    int written = 0;
    {
        size_limit limit(1000);
        while (log.append(std::string(30, 'a' + written % 26)))
            ++written;
        EXPECT_FALSE(log.append("more")) << "a line after the failure got in";
    }
    EXPECT_EQ(written, 1000 / 31);
    EXPECT_EQ(slurp(path).size(), static_cast<std::size_t>(written) * 31) << "a part line is left";
    EXPECT_FALSE(log.close(&err));
    EXPECT_EQ(err, path + ": " + std::strerror(EFBIG));
    EXPECT_TRUE(log.close(&err)) << "closing twice";
}

TEST(files, the_analytics_log_writes_texts_that_are_not_utf8_as_valid_json) {
    scratch s;
    std::int64_t tick = 0;
    analytics_service a(&tick);
    std::string err;
    ASSERT_TRUE(a.open_file(s.at("analytics.jsonl"), &err)) << err;
    a.event("Character", "Round",
            "Zom\xff"
            "bie \xc3(",
            1);
    a.screen_view("\xed\xa0\x80");
    ASSERT_TRUE(a.close_file(&err)) << err;
    std::istringstream lines(slurp(s.at("analytics.jsonl")));
    std::string line;
    std::vector<nlohmann::json> got;
    while (std::getline(lines, line))
        got.push_back(nlohmann::json::parse(line)); // throws on JSON that is not valid
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["label"], "Zom\xef\xbf\xbd"
                               "bie \xef\xbf\xbd(");
    EXPECT_EQ(got[1]["screen"].get<std::string>().find('\xed'), std::string::npos);
}

} // namespace
} // namespace rf
