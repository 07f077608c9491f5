// SHA-256 through OpenSSL's libcrypto, randomness through getrandom(2).
#include "crypto.hpp"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace rf::scores {
namespace {

// Supplies digests and random values, both string results passing through one hex encoder. A
// failing library or system call aborts the process, so callers have no error to check and never
// receive a partly filled token.
std::string hex(const unsigned char* p, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = digits[p[i] >> 4];
        s[2 * i + 1] = digits[p[i] & 15];
    }
    return s;
}

void fill_random(void* p, std::size_t n) {
    auto* b = static_cast<unsigned char*>(p);
    while (n > 0) {
        // A call may give fewer bytes than asked, so the loop moves on by what came; one
        // interrupted by a signal is simply repeated.
        const ssize_t got = getrandom(b, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::perror("rivetfall-scores: getrandom");
            std::abort();
        }
        b += got;
        n -= static_cast<std::size_t>(got);
    }
}

} // namespace

std::string sha256_hex(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1) {
        std::fprintf(stderr, "rivetfall-scores: SHA-256 failed\n");
        std::abort();
    }
    return hex(md, len);
}

std::string random_token() {
    unsigned char b[32];
    fill_random(b, sizeof b);
    return hex(b, sizeof b);
}

// With a bound of 6 the limit is 4294967292, a multiple of 6, and the few draws from there up are
// thrown away. A bound of 0 would divide by zero.
unsigned random_below(unsigned bound) {
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    std::uint32_t v = 0;
    do
        fill_random(&v, sizeof v);
    while (v >= limit);
    return v % bound;
}

} // namespace rf::scores
