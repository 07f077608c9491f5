// The replay file: what is written is read back exactly, small for grid positions, and every
// kind of damage is refused with a reason rather than read as something else.
#include "platform/replay_file.hpp"

#include "platform/num.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>

namespace rf::replay {
namespace {

using type = input_event::type;

event pointer(std::uint32_t tick, type t, int slot, double x, double y) {
    event e;
    e.tick = tick;
    e.in.kind = t;
    e.in.slot = slot;
    e.in.x = x;
    e.in.y = y;
    return e;
}

event keyed(std::uint32_t tick, type t, key k) {
    event e;
    e.tick = tick;
    e.in.kind = t;
    e.in.k = k;
    return e;
}

// The code travels in `slot` as a plain integer and the coordinates are left alone, so
// `expect_same` checks these events through its slot comparison along with the pointer ones.
event from_outside(std::uint32_t tick, outside what) {
    event e;
    e.tick = tick;
    e.in.kind = type::outside;
    e.in.slot = static_cast<int>(what);
    return e;
}

// Events stand in tick order, several may share a tick, and the last event and last digest sit
// exactly on tick 4000, the largest tick this body allows.
body sample() {
    body b;
    b.ticks = 4000;
    // The explicit length keeps the text from ending at the inner NUL: 19 characters are written
    // out and the twentieth is the literal's own closing NUL, so the start data must survive with
    // zero bytes both inside and at its end.
    b.start = std::string("[state]\nx=1\n\0binary", 20);
    b.events = {
        pointer(10, type::pointer_down, 0, 160.125, 300.5),
        pointer(10, type::pointer_down, 3, -12.5, 1e6), // two fingers in one tick, far apart
        pointer(11, type::pointer_move, 0, 161, 299.875),
        pointer(12, type::pointer_move, 0, 0.1, -0.0), // off the grid and a signed zero: exact
        pointer(12, type::pointer_up, 3, -12.5, 1e6),
        keyed(300, type::key_down, key::space),
        from_outside(300, outside::focus_lost),
        from_outside(2000, outside::games_service_unavailable),
        keyed(3999, type::key_up, key::escape),
        pointer(4000, type::pointer_up, 0, 3.3, 7),
    };
    b.digests = {{300, 0x0123456789abcdefull}, {600, ~0ull}, {4000, 0}};
    return b;
}

// The size assertions come before the loops because both bodies are indexed together; a mismatch
// returns from this helper, not from the test that called it.
void expect_same(const body& a, const body& b) {
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.start, b.start);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const event &x = a.events[i], &y = b.events[i];
        EXPECT_EQ(x.tick, y.tick) << i;
        EXPECT_EQ(x.in.kind, y.in.kind) << i;
        // For key events only the key is compared; slot and coordinates are ignored for them.
        if (x.in.kind == type::key_down || x.in.kind == type::key_up) {
            EXPECT_EQ(x.in.k, y.in.k) << i;
        } else {
            EXPECT_EQ(x.in.slot, y.in.slot) << i;
            // Bit for bit: the game must see exactly what was played.
            EXPECT_EQ(num::bits(x.in.x), num::bits(y.in.x)) << i;
            // Comparing the doubles themselves would let the sample's -0.0 pass for 0.0.
            EXPECT_EQ(num::bits(x.in.y), num::bits(y.in.y)) << i;
        }
    }
    ASSERT_EQ(a.digests.size(), b.digests.size());
    for (std::size_t i = 0; i < a.digests.size(); ++i) {
        EXPECT_EQ(a.digests[i].tick, b.digests[i].tick);
        EXPECT_EQ(a.digests[i].value, b.digests[i].value);
    }
}

TEST(ReplayFile, ReadsBackWhatWasWrittenWithTheHeaderOnItsFirstLine) {
    const std::string bytes = write_file({{"profile", "android"}, {"seed", "42"}}, sample());
    // Only the first newline ends the header, since the binary body after it may hold newline
    // bytes of its own.
    const std::string first = bytes.substr(0, bytes.find('\n'));
    EXPECT_EQ(first, R"({"profile":"android","seed":"42","ticks":4000,"version":1})");
    std::string why;
    auto f = read_file(bytes, &why);
    ASSERT_TRUE(f) << why;
    EXPECT_EQ(f->header["profile"], "android");
    expect_same(sample(), f->b);
}

TEST(ReplayFile, AMinuteOfFingerPlayOnTheGridIsAFewKilobytes) {
    // A finger steering every other tick for a minute, a throw a second: what touch play sends.
    body b;
    b.ticks = 3600;
    std::mt19937 rng(5);
    double x = 160;
    for (std::uint32_t t = 0; t < b.ticks; t += 2) {
        // The remainder is made an int before 8 is taken off, so the step can go negative: 0 to 16
        // becomes -8 to 8, then -1 to 1 in eighths. A remainder of 3 moves x from 160 to 159.375.
        x = std::clamp(x + double(int(rng() % 17) - 8) / 8, 0.0, 320.0);
        b.events.push_back(pointer(t, t == 0 ? type::pointer_down : type::pointer_move, 0, x, 300));
        if (t % 60 == 0) {
            b.events.push_back(pointer(t, type::pointer_down, 1, 160, 60));
            // The release falls on the odd tick between two steering moves, which keeps the events
            // in tick order.
            b.events.push_back(pointer(t + 1, type::pointer_up, 1, 160, 60));
        }
    }
    for (std::uint32_t t = 300; t <= b.ticks; t += 300)
        b.digests.push_back({t, rng() * 0x9e3779b97f4a7c15ull});
    const std::string bytes = write_file({}, b);
    // There are 1800 steering events, 120 for the throws and 12 digests, so the limit leaves
    // roughly two bytes an event.
    EXPECT_LT(bytes.size(), 4096u);
    auto f = read_file(bytes, nullptr);
    ASSERT_TRUE(f);
    expect_same(b, f->b);
}

TEST(ReplayFile, RefusesWhatIsNotAReplayOfThisFormat) {
    const std::string good = write_file({}, sample());
    const std::size_t eol = good.find('\n');
    std::string flipped = good;
    flipped[eol + 1 + (good.size() - eol) / 2] ^= 0x10; // a bit of the body
    // The tail starts at the newline itself, so the body is untouched and only the tick count
    // disagrees with it.
    const std::string claims_more =
        std::string(R"({"ticks":5000,"version":1})").append(good.substr(eol));
    body late = sample();
    // This makes tick 4001, one past the last allowed; `write_file` still writes it, so the
    // refusal has to come from reading.
    late.events.back().tick = late.ticks + 1;
    // Zeros deflate a thousandfold: this body would inflate to 80 MB.
    std::string zeros(80u << 20, '\0');
    uLongf packed_size = compressBound(static_cast<uLong>(zeros.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
              reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uLong>(zeros.size()), 9);
    // `compress2` replaces the upper bound in `packed_size` with the length really used, and the
    // unused tail is cut off here.
    packed.resize(packed_size);
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "no replay header"},
        {"no header line", "just text", "no replay header"},
        {"header not an object", "[1,2]\n", "not a JSON object"},
        {"header not JSON", "{\"version\":\n", "not a JSON object"},
        {"no version", "{}\n", "no format version"},
        {"another version", "{\"version\":2}\n" + good.substr(eol + 1), "format version 2"},
        {"truncated body", good.substr(0, good.size() - 5), "damaged or cut short"},
        {"flipped bit", flipped, "damaged"},
        {"no body", good.substr(0, eol + 1), "damaged or cut short"},
        {"body not deflate", good.substr(0, eol + 1) + "random bytes here", "damaged"},
        {"more ticks claimed", claims_more, "claims 5000 ticks; its body holds 4000"},
        {"an event after the end", write_file({}, late), "an event after the end"},
        {"a bomb", good.substr(0, eol + 1) + packed, "inflates past"},
        {"too large", std::string(max_file_bytes + 1, 'x'), "larger than any replay"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier reason from satisfying a later check.
        std::string why;
        EXPECT_FALSE(read_file(c.bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
    }
}

TEST(ReplayFile, RandomBytesAfterAGoodHeaderAreRefusedNotRead) {
    std::mt19937 rng(9);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = "{\"version\":1,\"ticks\":10}\n";
        // From 0 to 299 bytes, so an empty body can come up too and must be refused with a reason
        // like the rest.
        const int n = int(rng() % 300);
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>(rng()));
        std::string why;
        EXPECT_FALSE(read_file(bytes, &why));
        EXPECT_FALSE(why.empty());
    }
}

} // namespace
} // namespace rf::replay
