// What a request to the scores service may carry, read and checked before anything acts on it:
// each reader returns the value or a plain-words error for a 400.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rf::scores {

// A round's replay and a JSON body, at most; a larger one is answered 413 unread.
constexpr std::size_t max_replay_bytes = 256u * 1024u;
constexpr std::size_t max_json_bytes = 4u * 1024u;
constexpr std::size_t max_name_length = 20;
// Boards and achievements by the games service's identifiers on the desktop.
constexpr int board_count = 6;
constexpr int achievement_count = 15;

template <class T> struct checked {
    std::optional<T> value;
    std::string error; // set when value is not
    explicit operator bool() const { return value.has_value(); }
};

// A display name: blanks trimmed at both ends, then 1 to 20 characters, each printable ASCII.
checked<std::string> check_name(std::string_view raw);

// A JSON object of at most max_json_bytes.
checked<nlohmann::json> parse_object(std::string_view body);

// {"name": "..."}.
checked<std::string> name_of(std::string_view body);
// {"percent": N}, N a number from 0 up; above 100 counts as 100.
checked<double> percent_of(std::string_view body);
// {"value": N}, N a number from 0 up.
checked<double> value_of(std::string_view body);

// "Bearer <64 hex digits>": the token, or nothing.
std::optional<std::string> bearer_token(std::string_view authorization);

// "steam_1" .. "steam_6": 0 .. 5.
checked<int> board_of(std::string_view id);
// "steam_1" .. "steam_15": 0 .. 14.
checked<int> achievement_of(std::string_view id);
// The other way: 0 .. 14 as "steam_1" .. "steam_15".
std::string achievement_id(int index);
// A name as the stores compare names: ASCII letters in lower case.
std::string lower(std::string s);
// A positive decimal id without leading zeros or sign.
checked<std::int64_t> id_of(std::string_view text);

enum class period { day, week, all };
struct board_query {
    period p = period::all;
    int limit = 10;
    bool around_me = false;
};
// The query's period ("day", "week", "all"; default all), limit (1 to 100; default 10) and
// around ("me" or absent). Each is given as it came, or not at all.
checked<board_query> board_query_of(std::optional<std::string_view> period_text,
                                    std::optional<std::string_view> limit_text,
                                    std::optional<std::string_view> around_text);

} // namespace rf::scores
