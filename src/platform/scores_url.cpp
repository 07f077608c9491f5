// The check of a scores service's address, which every build's command line makes (the page's too,
// which has no client of its own).
#include "platform/scores_url.hpp"

#include <cctype>

namespace rf {

namespace {

// Splits the address by position: the scheme sets where the host starts, host_char finds where it
// ends, and the bytes after it are checked singly. The first failed test stores its reason and
// ends the check; success leaves *why as it was.
bool host_char(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '/' && c != '?' && c != '#' && c != '\\';
}

} // namespace

bool scores_url_usable(const std::string& url, std::string* why) {
    auto fail = [&](const char* w) {
        if (why) *why = w;
        return false;
    };
    std::string lower;
    for (char c : url.substr(0, 8))
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::size_t host_at = 0;
    if (lower.starts_with("http://"))
        host_at = 7;
    else if (lower.starts_with("https://"))
        host_at = 8;
    else
        return fail("expected an http:// or https:// address");
    std::size_t host_end = host_at;
    while (host_end < url.size() && host_char(static_cast<unsigned char>(url[host_end])))
        ++host_end;
    if (host_end == host_at) return fail("the address names no host");
    // host_char lets '@' through, so in me@host it falls before host_end; one in the path is
    // allowed.
    if (url.find('@', host_at) != std::string::npos && url.find('@', host_at) < host_end)
        return fail("the address must not carry a user name or password");
    // Starts at the byte that ended the host, so the space in a host like "a b" is refused here.
    for (std::size_t i = host_end; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c >= 0x7f) return fail("the address holds a space or a control character");
        if (c == '?' || c == '#') return fail("the address must not carry a query or a fragment");
        if (c == '\\') return fail("the address holds a backslash");
    }
    return true;
}

} // namespace rf
