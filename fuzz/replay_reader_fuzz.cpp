// Fuzzes the replay reader: any bytes are refused with a reason or read, and what is read writes
// and reads back to the same inputs, digests and header.
#include "platform/replay_file.hpp"

#include "platform/num.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto f = rf::replay::read_file(bytes, &why);
    if (!f) {
        if (why.empty()) std::abort();
        return 0;
    }
    auto again = rf::replay::read_file(rf::replay::write_file(f->header, f->b), &why);
    if (!again || again->header != f->header || again->b.ticks != f->b.ticks ||
        again->b.start != f->b.start || again->b.events.size() != f->b.events.size() ||
        again->b.digests.size() != f->b.digests.size())
        std::abort();
    for (std::size_t i = 0; i < f->b.events.size(); ++i) {
        const auto &a = f->b.events[i].in, &b = again->b.events[i].in;
        if (f->b.events[i].tick != again->b.events[i].tick || a.kind != b.kind ||
            a.slot != b.slot || a.k != b.k || rf::num::bits(a.x) != rf::num::bits(b.x) ||
            rf::num::bits(a.y) != rf::num::bits(b.y))
            std::abort();
    }
    return 0;
}
