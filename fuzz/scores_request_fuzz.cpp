// Fuzzes the scores service's request readers: any bytes are refused with a reason or give a
// value inside its bounds. The bytes are the body, the id and the authorization header alike;
// their first three lines are also a board query's period, limit and around.
#include "request.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <class T> void refused_with_reason(const rf::scores::checked<T>& c) {
    if (!c && c.error.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rf::scores;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const auto name = check_name(in);
    refused_with_reason(name);
    if (name) {
        const std::string& n = *name.value;
        if (n.empty() || n.size() > max_name_length || n.front() == ' ' || n.back() == ' ')
            std::abort();
        for (unsigned char ch : n)
            if (ch < 0x20 || ch > 0x7e) std::abort();
    }
    const auto object = parse_object(in);
    refused_with_reason(object);
    if (object && (!object.value->is_object() || in.size() > max_json_bytes)) std::abort();
    refused_with_reason(name_of(in));
    const auto percent = percent_of(in);
    refused_with_reason(percent);
    if (percent && !(*percent.value >= 0 && *percent.value <= 100)) std::abort();
    const auto value = value_of(in);
    refused_with_reason(value);
    if (value && !(std::isfinite(*value.value) && *value.value >= 0)) std::abort();
    if (const auto token = bearer_token(in); token && token->size() != 64) std::abort();
    const auto board = board_of(in);
    refused_with_reason(board);
    if (board && (*board.value < 0 || *board.value >= board_count)) std::abort();
    const auto achievement = achievement_of(in);
    refused_with_reason(achievement);
    if (achievement && (*achievement.value < 0 || *achievement.value >= achievement_count))
        std::abort();
    const auto id = id_of(in);
    refused_with_reason(id);
    if (id && *id.value <= 0) std::abort();

    std::string_view rest = in, parts[3];
    for (auto& part : parts) {
        const std::size_t nl = rest.find('\n');
        part = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    }
    const auto q = board_query_of(parts[0], parts[1], parts[2]);
    refused_with_reason(q);
    if (q && (q.value->limit < 1 || q.value->limit > 100)) std::abort();
    return 0;
}
