// Text into an address: the unreserved characters stay, the kept ones stay, every other byte is
// %XX in capitals, a NUL included.
#include "platform/percent_encode.hpp"

#include <gtest/gtest.h>

namespace rf {
namespace {

TEST(PercentEncode, KeepsTheUnreservedAndWhatIsAskedAndEscapesTheRest) {
    struct row {
        std::string text, keep, want;
    };
    const row rows[] = {
        {"steam_1", "", "steam_1"},
        {"Az09-_.~", "", "Az09-_.~"},
        {"a b/c?d=e&f#g", "", "a%20b%2Fc%3Fd%3De%26f%23g"},
        {"/opt/pre fix", "/", "/opt/pre%20fix"},
        {std::string("\0\xff\n", 3), "", "%00%FF%0A"},
        {std::string("a\0b", 3), std::string("\0", 1), "a%00b"},
    };
    for (const row& r : rows)
        EXPECT_EQ(percent_encode(r.text, r.keep), r.want) << r.want;
}

} // namespace
} // namespace rf
