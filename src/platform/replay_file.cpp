// The replay file's layout. The body, before deflate, is a run of unsigned LEB128 numbers:
//   ticks, the start's length and bytes, the events' count and the events, the digests' count
//   and the digests.
// An event is its tick's distance from the one before, then a head byte (the input's type in
// bits 0-2, the slot in bits 3-5, bit 6 for a position kept exactly) and, for a pointer, its
// position: on the 1/8 grid as the zigzagged distance, in eighths, from the slot's last one;
// kept exactly as two doubles' bits; a key's event ends with the key's number. An outside event
// is its head byte alone, the `outside` value in the slot's bits. A digest is its
// tick's distance from the one before and eight bytes, low first.
#include "platform/replay_file.hpp"

#include "platform/num.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rf::replay {
namespace {

constexpr int pointer_kinds = 3; // down, move, up: the types that carry a position
constexpr int type_count = 6;
constexpr unsigned char exact_bit = 0x40;

bool is_pointer(input_event::type t) {
    return static_cast<int>(t) < pointer_kinds;
}

void put_number(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void put_signed(std::string& out, std::int64_t v) {
    put_number(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void put_fixed(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A position on the 1/8 grid, as eighths, when it is exactly that (the sign of a zero included).
std::optional<std::int64_t> eighths(double v) {
    const double q = v * 8;
    if (!std::isfinite(q) || std::fabs(q) > double(1 << 30) || q != std::floor(q)) return {};
    const auto e = static_cast<std::int64_t>(q);
    if (num::bits(double(e) / 8) != num::bits(v)) return {};
    return e;
}

class reader {
  public:
    explicit reader(std::string_view s) : s_(s) {}
    bool number(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= s_.size()) return false;
            const auto b = static_cast<unsigned char>(s_[at_++]);
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return shift < 63 || b <= 1;
        }
        return false;
    }
    bool number32(std::uint32_t& v) {
        std::uint64_t w = 0;
        if (!number(w) || w > std::numeric_limits<std::uint32_t>::max()) return false;
        v = static_cast<std::uint32_t>(w);
        return true;
    }
    bool signed_number(std::int64_t& v) {
        std::uint64_t u = 0;
        if (!number(u)) return false;
        v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
        return true;
    }
    bool fixed(std::uint64_t& v) {
        if (left() < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(s_[at_++])) << (8 * i);
        return true;
    }
    bool byte(unsigned char& b) {
        if (at_ >= s_.size()) return false;
        b = static_cast<unsigned char>(s_[at_++]);
        return true;
    }
    bool text(std::size_t n, std::string& out) {
        if (left() < n) return false;
        out.assign(s_.substr(at_, n));
        at_ += n;
        return true;
    }
    std::size_t left() const { return s_.size() - at_; }

  private:
    std::string_view s_;
    std::size_t at_ = 0;
};

std::string encode_body(const body& b) {
    std::string out;
    put_number(out, b.ticks);
    put_number(out, b.start.size());
    out += b.start;
    put_number(out, b.events.size());
    std::array<std::int64_t, input_state::slots> last_x{}, last_y{};
    std::uint32_t tick = 0;
    for (const event& e : b.events) {
        put_number(out, e.tick - tick);
        tick = e.tick;
        const auto type = static_cast<unsigned char>(e.in.kind);
        const auto slot = static_cast<unsigned char>(std::clamp(e.in.slot, 0, 7));
        unsigned char head = static_cast<unsigned char>(type | (slot << 3));
        if (e.in.kind == input_event::type::outside) {
            out.push_back(static_cast<char>(head));
            continue;
        }
        if (!is_pointer(e.in.kind)) {
            out.push_back(static_cast<char>(type)); // a key has no slot
            out.push_back(static_cast<char>(e.in.k));
            continue;
        }
        const auto x = eighths(e.in.x), y = eighths(e.in.y);
        if (x && y && slot < input_state::slots) {
            out.push_back(static_cast<char>(head));
            put_signed(out, *x - last_x[slot]);
            put_signed(out, *y - last_y[slot]);
            last_x[slot] = *x;
            last_y[slot] = *y;
        } else {
            out.push_back(static_cast<char>(head | exact_bit));
            put_fixed(out, num::bits(e.in.x));
            put_fixed(out, num::bits(e.in.y));
        }
    }
    put_number(out, b.digests.size());
    tick = 0;
    for (const digest& d : b.digests) {
        put_number(out, d.tick - tick);
        tick = d.tick;
        put_fixed(out, d.value);
    }
    return out;
}

bool decode_body(std::string_view raw, body& b, std::string* why) {
    auto bad = [why](const char* what) {
        if (why) *why = std::string("the replay's body is damaged: ").append(what);
        return false;
    };
    reader r(raw);
    std::uint64_t n = 0;
    if (!r.number32(b.ticks)) return bad("no length");
    if (!r.number(n) || n > r.left() || !r.text(n, b.start)) return bad("no starting state");
    // Every event takes at least two bytes, which bounds what a count may claim.
    if (!r.number(n) || n > r.left() / 2) return bad("no events");
    b.events.resize(n);
    std::array<std::int64_t, input_state::slots> last_x{}, last_y{};
    std::uint64_t tick = 0;
    for (event& e : b.events) {
        std::uint64_t step = 0;
        unsigned char head = 0;
        if (!r.number(step) || !r.byte(head)) return bad("an event is cut short");
        tick += step;
        if (tick > b.ticks) return bad("an event after the end");
        e.tick = static_cast<std::uint32_t>(tick);
        const int type = head & 0x07, slot = (head >> 3) & 0x07;
        if (type >= type_count || (head & 0x80)) return bad("an event of no known type");
        e.in.kind = static_cast<input_event::type>(type);
        e.in.slot = slot;
        if (e.in.kind == input_event::type::outside) {
            if ((head & exact_bit) || slot >= static_cast<int>(outside::count))
                return bad("an outside event of no known kind");
            continue;
        }
        if (!is_pointer(e.in.kind)) {
            unsigned char k = 0;
            if (slot != 0 || (head & exact_bit) || !r.byte(k) ||
                k >= static_cast<unsigned char>(key::count))
                return bad("a key event of no known key");
            e.in.k = static_cast<key>(k);
            continue;
        }
        if (slot >= input_state::slots) return bad("a pointer of no known slot");
        if (head & exact_bit) {
            std::uint64_t x = 0, y = 0;
            if (!r.fixed(x) || !r.fixed(y)) return bad("a position is cut short");
            e.in.x = num::from_bits(x);
            e.in.y = num::from_bits(y);
            continue;
        }
        std::int64_t dx = 0, dy = 0;
        if (!r.signed_number(dx) || !r.signed_number(dy)) return bad("a position is cut short");
        last_x[slot] += dx;
        last_y[slot] += dy;
        if (std::max(std::abs(last_x[slot]), std::abs(last_y[slot])) > (std::int64_t(1) << 30))
            return bad("a position off the grid");
        e.in.x = double(last_x[slot]) / 8;
        e.in.y = double(last_y[slot]) / 8;
    }
    if (!r.number(n) || n > r.left() / 9) return bad("no digests");
    b.digests.resize(n);
    tick = 0;
    for (digest& d : b.digests) {
        std::uint64_t step = 0;
        if (!r.number(step) || !r.fixed(d.value)) return bad("a digest is cut short");
        tick += step;
        if (tick > b.ticks) return bad("a digest after the end");
        d.tick = static_cast<std::uint32_t>(tick);
    }
    if (r.left() != 0) return bad("bytes after its end");
    return true;
}

std::string deflate(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

// Inflates at most `limit` bytes; false when the stream is damaged, fails its checksum, does
// not end, or would grow past the limit.
bool inflate_bounded(std::string_view in, std::size_t limit, std::string& out, std::string* why) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        if (why) *why = "the replay's body cannot be read (no memory)";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    std::array<char, 64 * 1024> chunk{};
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = chunk.size() - z.avail_out;
        if (out.size() + got > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(chunk.data(), got);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break; // the stream stops before its end
    }
    const bool ended = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!ended && why)
        *why = rc == Z_MEM_ERROR ? "the replay's body inflates past any round's size"
                                 : "the replay's body is damaged or cut short";
    return ended;
}

} // namespace

std::string write_file(nlohmann::json header, const body& b) {
    header["version"] = format_version;
    header["ticks"] = b.ticks;
    std::string out = header.dump();
    out.push_back('\n');
    out += deflate(encode_body(b));
    return out;
}

std::optional<file> read_file(std::string_view bytes, std::string* why) {
    auto refuse = [why](std::string what) {
        if (why) *why = std::move(what);
        return std::optional<file>{};
    };
    if (bytes.size() > max_file_bytes) return refuse("the file is larger than any replay (16 MB)");
    const std::size_t eol = bytes.find('\n');
    if (eol == std::string_view::npos) return refuse("the file has no replay header");
    file f;
    f.header = nlohmann::json::parse(bytes.substr(0, eol), nullptr, false);
    if (!f.header.is_object()) return refuse("the replay header is not a JSON object");
    const auto version = f.header.find("version");
    if (version == f.header.end() || !version->is_number_integer())
        return refuse("the replay header gives no format version");
    if (*version != format_version)
        return refuse(std::string("the replay is of format version ")
                          .append(version->dump())
                          .append("; this game reads version ")
                          .append(std::to_string(format_version)));
    // A body of real play shrinks a few times under deflate; this leaves room a hundredfold over.
    const std::size_t limit = std::min<std::size_t>(64u << 20, (bytes.size() + 4096) * 1024);
    std::string raw;
    if (!inflate_bounded(bytes.substr(eol + 1), limit, raw, why)) return {};
    if (!decode_body(raw, f.b, why)) return {};
    const auto ticks = f.header.find("ticks");
    if (ticks == f.header.end() || !ticks->is_number_unsigned() || *ticks != f.b.ticks)
        return refuse(std::string("the replay header claims ")
                          .append(ticks == f.header.end() ? std::string("no") : ticks->dump())
                          .append(" ticks; its body holds ")
                          .append(std::to_string(f.b.ticks)));
    return f;
}

} // namespace rf::replay
