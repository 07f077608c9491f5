// The window's web-shop address: a site as it is, the game's own page found beside the game or
// where the install put it, as a file:// address.
#include "frontend/window/window_browser.hpp"

#include "support/test_game.hpp"

#include <filesystem>
#include <fstream>

namespace rf {
namespace {

namespace fs = std::filesystem;

TEST(window_browser, a_site_opens_as_it_is_and_a_page_where_it_was_installed) {
    testing::temp_dir dir;
    const fs::path root = fs::weakly_canonical(dir.path);
    fs::create_directories(root / "build");
    fs::create_directories(root / "pre fix" / "libexec" / "rivetfall");
    fs::create_directories(root / "pre fix" / "share" / "rivetfall");
    std::ofstream(root / "build" / "shop.html") << "<p>";
    std::ofstream(root / "pre fix" / "share" / "rivetfall" / "shop.html") << "<p>";
    const std::vector<std::string> folders{".", "../../share/rivetfall"};
    struct {
        const char* url;
        fs::path base;
        std::string opened;
    } cases[] = {
        {"https://shop.example.com/brand/rivetfall/?_=14", root / "build",
         "https://shop.example.com/brand/rivetfall/?_=14"},
        {"shop.html", root / "build", file_url((root / "build" / "shop.html").string())},
        {"shop.html", root / "pre fix" / "libexec" / "rivetfall",
         file_url((root / "pre fix" / "share" / "rivetfall" / "shop.html").string())},
        {"other.html", root / "build", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(address_to_open(c.url, c.base.string() + "/", folders), c.opened) << c.url;
    EXPECT_EQ(file_url("/opt/pre fix/shop#1.html"), "file:///opt/pre%20fix/shop%231.html");
}

} // namespace
} // namespace rf
