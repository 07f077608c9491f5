// Reading and checking what requests carry.
#include "request.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace rf::scores {
namespace {

template <class T> checked<T> refuse(std::string why) {
    checked<T> c;
    c.error = std::move(why);
    return c;
}
template <class T> checked<T> accept(T v) {
    checked<T> c;
    c.value = std::move(v);
    return c;
}

bool digits_only(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// A number member of a body, from 0 up.
checked<double> number_member(std::string_view body, const char* key) {
    auto o = parse_object(body);
    if (!o) return refuse<double>(o.error);
    const auto it = o.value->find(key);
    if (it == o.value->end()) return refuse<double>(std::string("\"") + key + "\" is missing");
    if (!it->is_number()) return refuse<double>(std::string("\"") + key + "\" is not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < 0)
        return refuse<double>(std::string("\"") + key + "\" is below 0");
    return accept(v);
}

checked<int> steam_index(std::string_view id, int count, const char* what) {
    const std::string_view prefix = "steam_";
    if (id.starts_with(prefix)) {
        const std::string_view n = id.substr(prefix.size());
        int v = 0;
        if (digits_only(n) && n[0] != '0' && n.size() <= 2 &&
            std::from_chars(n.data(), n.data() + n.size(), v).ec == std::errc() && v >= 1 &&
            v <= count)
            return accept(v - 1);
    }
    return refuse<int>(std::string("there is no ") + what + " \"" + std::string(id.substr(0, 40)) +
                       "\" (steam_1 to steam_" + std::to_string(count) + ")");
}

} // namespace

checked<std::string> check_name(std::string_view raw) {
    std::size_t b = 0, e = raw.size();
    while (b < e && (raw[b] == ' ' || raw[b] == '\t'))
        ++b;
    while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\t'))
        --e;
    const std::string_view name = raw.substr(b, e - b);
    if (name.empty()) return refuse<std::string>("the name is empty");
    for (unsigned char ch : name)
        if (ch < 0x20 || ch > 0x7e)
            return refuse<std::string>(
                "the name holds a character outside printable ASCII (space to ~)");
    if (name.size() > max_name_length)
        return refuse<std::string>("the name is longer than 20 characters");
    return accept(std::string(name));
}

checked<nlohmann::json> parse_object(std::string_view body) {
    if (body.size() > max_json_bytes) return refuse<nlohmann::json>("the body is over 4 KB");
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) return refuse<nlohmann::json>("the body is not JSON");
    if (!j.is_object()) return refuse<nlohmann::json>("the body is not a JSON object");
    return accept(std::move(j));
}

checked<std::string> name_of(std::string_view body) {
    auto o = parse_object(body);
    if (!o) return refuse<std::string>(o.error);
    const auto it = o.value->find("name");
    if (it == o.value->end()) return refuse<std::string>("\"name\" is missing");
    if (!it->is_string()) return refuse<std::string>("\"name\" is not a text");
    return check_name(it->get_ref<const std::string&>());
}

checked<double> percent_of(std::string_view body) {
    auto p = number_member(body, "percent");
    if (p && *p.value > 100) p.value = 100;
    return p;
}

checked<double> value_of(std::string_view body) {
    return number_member(body, "value");
}

std::optional<std::string> bearer_token(std::string_view authorization) {
    const std::string_view prefix = "Bearer ";
    if (!authorization.starts_with(prefix)) return std::nullopt;
    const std::string_view t = authorization.substr(prefix.size());
    if (t.size() != 64) return std::nullopt;
    for (char ch : t)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
    return std::string(t);
}

checked<int> board_of(std::string_view id) {
    return steam_index(id, board_count, "leaderboard");
}

checked<int> achievement_of(std::string_view id) {
    return steam_index(id, achievement_count, "achievement");
}

checked<std::int64_t> id_of(std::string_view text) {
    std::int64_t v = 0;
    if (!digits_only(text) || text[0] == '0' || text.size() > 18 ||
        std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc())
        return refuse<std::int64_t>("the id is not a positive whole number");
    return accept(v);
}

checked<board_query> board_query_of(std::optional<std::string_view> period_text,
                                    std::optional<std::string_view> limit_text,
                                    std::optional<std::string_view> around_text) {
    board_query q;
    if (period_text) {
        if (*period_text == "day")
            q.p = period::day;
        else if (*period_text == "week")
            q.p = period::week;
        else if (*period_text == "all")
            q.p = period::all;
        else
            return refuse<board_query>("period is day, week or all");
    }
    if (limit_text) {
        int v = 0;
        if (!digits_only(*limit_text) || limit_text->size() > 3 ||
            std::from_chars(limit_text->data(), limit_text->data() + limit_text->size(), v).ec !=
                std::errc() ||
            v < 1 || v > 100)
            return refuse<board_query>("limit is a whole number from 1 to 100");
        q.limit = v;
    }
    if (around_text) {
        if (*around_text != "me") return refuse<board_query>("around is me or absent");
        q.around_me = true;
    }
    return accept(q);
}

std::string lower(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string achievement_id(int index) {
    return "steam_" + std::to_string(index + 1);
}

} // namespace rf::scores
