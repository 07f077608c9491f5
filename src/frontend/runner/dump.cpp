// State dump and field paths.
#include "frontend/runner/dump.hpp"

#include "platform/files.hpp"
#include "platform/ini_document.hpp"
#include "platform/num.hpp"
#include "records/save_file.hpp"
#include "world/game.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace rf {
namespace {

// Gives the game's state as JSON, whole or one dotted path at a time, and sets single fields from
// text. Objects list their fields to a visitor, and json_writer collects them under their names;
// the full dump and the path reader share this, so field names agree in both. Doubles go through
// this function: 3.0 is written as 3 and 2.5 stays 2.5. Whole values are turned into integers only
// below 9e15, where a double still holds each integer exactly. Infinities and NaN become null, as
// JSON cannot express them.
nlohmann::json number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15)
        return static_cast<std::int64_t>(v);
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// Writes into an object owned by the caller, which must outlive the writer. The visitor interface
// hands out mutable references, but this one only reads them.
class json_writer final : public field_visitor {
  public:
    // Without a room (the globals), references are written as their ids.
    json_writer(nlohmann::json& out, const room* w) : out_(out), world_(w) {}
    void field(std::string_view n, double& v) override { out_[std::string(n)] = number(v); }
    void field(std::string_view n, int& v) override { out_[std::string(n)] = v; }
    void field(std::string_view n, std::string& v) override { out_[std::string(n)] = v; }
    void field(std::string_view n, color& v) override {
        out_[std::string(n)] = nlohmann::json::array({v.r, v.g, v.b});
    }
    void field(std::string_view n, instance_ref& v) override {
        // With a room, a reference that the room no longer resolves is written as -1, so a stale
        // id does not look like a live instance.
        out_[std::string(n)] = !world_ || world_->get(v) ? v.id : -1;
    }
    void read_only(std::string_view n, double v) override { out_[std::string(n)] = number(v); }
    void read_only(std::string_view n, const std::string& v) override { out_[std::string(n)] = v; }

  private:
    nlohmann::json& out_;
    const room* world_;
};

nlohmann::json instance_json(instance& i) {
    nlohmann::json j = nlohmann::json::object();
    // Set before the object's own fields, so a field called "kind" or "id" would replace these.
    j["kind"] = std::string(i.kind_name());
    j["id"] = i.id();
    json_writer w(j, &i.eng().world);
    i.fields(w);
    return j;
}

// Gives at least one part, even for an empty path, which is why callers may use parts[0]
// unchecked. "player.x" gives two parts, and "player." gives "player" and an empty one.
std::vector<std::string> split(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = s.find('.', start);
        out.emplace_back(
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

// Only these tracks are looked for, and their order is the order in which both the dump and the
// "music" path report them.
const char* const music_tracks[] = {"music_menu", "music_game"};

struct named_log {
    const char* name;
    const call_log* log;
};

// The names serve as keys in the dump and as NAME in log paths. The array size must match the
// rows: a missing row would leave null pointers that the loops then use. The log pointers lead
// into the game's own objects, so use them only while those live.
std::array<named_log, 5> logs_of(game& g) {
    return {{{"analytics", &g.analytics.log},
             {"games", &g.games.log},
             {"ads", &g.ads.log},
             {"sounds", &g.sound.log},
             {"browser", &g.browser->log}}};
}

} // namespace

nlohmann::json fields_to_json(has_fields& obj) {
    // Instances get their kind, id and a room to check references against; other objects, such as
    // the globals, have only their fields written.
    if (auto* i = dynamic_cast<instance*>(&obj)) return instance_json(*i);
    nlohmann::json j = nlohmann::json::object();
    json_writer w(j, nullptr);
    obj.fields(w);
    return j;
}

nlohmann::json dump_save(game& g) {
    nlohmann::json out = nlohmann::json::object();
    // What is on disk once the writer has caught up, read as the game's first open reads it.
    file_read r = g.save.ini.read_on_disk(g.save.path_for("rivetfall"));
    // A save that cannot be read, or is not there, gives an empty object and no error.
    if (r.result != file_read::outcome::read) return out;
    ini_document ini;
    ini.parse(r.bytes);
    ini.for_each([&](const std::string& section, const std::string& key, const std::string& text) {
        save_value v = sc_parse(text);
        out[section][key] = v.is_text ? nlohmann::json(v.text) : number(v.number);
    });
    return out;
}

nlohmann::json dump_state(game& g) {
    nlohmann::json d = nlohmann::json::object();
    d["tick"] = g.tick_count;
    d["camera"] = {{"x", number(g.cam.x)},
                   {"y", number(g.cam.y)},
                   {"w", number(g.cam.w)},
                   {"h", number(g.cam.h)}};
    d["globals"] = fields_to_json(g.glob);
    // Null when the room has no such instance, so the key is present in the dump either way.
    auto first = [&](const char* kind) -> nlohmann::json {
        instance* i = g.world.first_of(kind);
        return i ? instance_json(*i) : nlohmann::json(nullptr);
    };
    d["control_game"] = first("control_game");
    d["control_audio"] = first("control_audio");
    d["player"] = first("player");
    d["barrier"] = first("barrier");
    nlohmann::json list = nlohmann::json::array();
    std::map<std::string, int> counts;
    for (auto& p : g.world.instances()) {
        // Destroyed instances can still be in the room's list; skipping them here keeps them out
        // of both the list and the counts.
        if (p->destroyed()) continue;
        const sprite* s = p->get_sprite();
        list.push_back({{"id", p->id()},
                        {"kind", std::string(p->kind_name())},
                        {"x", number(p->x)},
                        {"y", number(p->y)},
                        {"visible", p->visible},
                        {"depth", number(p->depth)},
                        {"sprite", s ? s->name : std::string()}});
        // Counts the instance under its own kind and under each base kind. If B has base A, one B
        // adds 1 to both, so the counts can add up to more than the instances listed.
        for (const kind_info* k = &p->kind(); k; k = k->base)
            counts[k->name]++;
    }
    d["instances"] = std::move(list);
    d["counts"] = counts;
    nlohmann::json music = nlohmann::json::array();
    for (const char* track : music_tracks)
        if (g.sound.is_playing(track)) music.push_back(track);
    d["music"] = music;
    d["save"] = dump_save(g);
    // Only the newest entries are kept in a long run; log_dropped says how many went before them.
    for (const named_log& l : logs_of(g)) {
        d["log"][l.name] = l.log->entries();
        d["log_dropped"][l.name] = l.log->dropped();
    }
    return d;
}

// Invalid UTF-8 in a string is replaced instead of making dump throw, so one bad byte cannot cost
// the whole output. A negative indent gives a single line.
std::string json_text(const nlohmann::json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool write_dump(game& g, const std::string& path, std::string* error) {
    return write_whole_file(path, {json_text(dump_state(g), 2), "\n"}, error);
}

// Two kinds of "nothing" come back: nullopt with a message when the path itself is wrong, and JSON
// null when it is well formed but there is nothing there now. The fixed heads are tried first; one
// with the wrong number of parts, such as "camera" alone, falls through to the lookup by kind.
std::optional<nlohmann::json> read_path(game& g, std::string_view path, std::string* error) {
    auto parts = split(path);
    auto bad = [&](const std::string& msg) -> std::optional<nlohmann::json> {
        if (error) *error = msg;
        return std::nullopt;
    };
    const std::string& head = parts[0];
    if (head == "tick" && parts.size() == 1) return nlohmann::json(g.tick_count);
    if (head == "camera" && parts.size() == 2) {
        if (parts[1] == "x") return number(g.cam.x);
        if (parts[1] == "y") return number(g.cam.y);
        if (parts[1] == "w") return number(g.cam.w);
        if (parts[1] == "h") return number(g.cam.h);
        return bad("unknown camera field '" + parts[1] + "'");
    }
    if (head == "globals" && parts.size() == 2) {
        // Builds the whole object to read one field, so that names and number forms are those of
        // the dump.
        nlohmann::json j = fields_to_json(g.glob);
        if (!j.contains(parts[1])) return bad("unknown global '" + parts[1] + "'");
        return j[parts[1]];
    }
    if (head == "counts" && parts.size() == 2) return nlohmann::json(g.world.count_of(parts[1]));
    if (head == "music" && parts.size() == 1) {
        // As text for scripts: the tracks playing, joined by commas ("" for silence).
        std::string names;
        for (const char* track : music_tracks)
            if (g.sound.is_playing(track)) names += (names.empty() ? "" : ",") + std::string(track);
        return nlohmann::json(names);
    }
    if (head == "save" && parts.size() == 3) {
        nlohmann::json s = dump_save(g);
        if (s.contains(parts[1]) && s[parts[1]].contains(parts[2])) return s[parts[1]][parts[2]];
        return nlohmann::json(0); // absent keys read 0, as the game reads them
    }
    if (head == "log" && parts.size() >= 3) {
        const call_log* log = nullptr;
        for (const named_log& l : logs_of(g))
            if (parts[1] == l.name) log = l.log;
        if (!log) return bad("unknown log '" + parts[1] + "'");
        if (parts.size() == 3 && parts[2] == "count") return nlohmann::json(log->size());
        const nlohmann::json& entries = log->entries();
        // log.NAME.INDEX.FIELD, with a negative INDEX counting from the end.
        if (parts.size() == 4) {
            auto index = num::parse_real(parts[2]);
            if (!index || *index != std::floor(*index))
                return bad("log index '" + parts[2] + "' is not a whole number");
            // Worked out as a real: an index of any size past either end reads as no entry.
            double idx = *index < 0 ? *index + static_cast<double>(entries.size()) : *index;
            // With 5 entries, -1 becomes 4, the last one, while -6 becomes -1 and gives null, as
            // does 5. The cast to size_t below relies on this check.
            if (idx < 0 || idx >= static_cast<double>(entries.size()))
                return nlohmann::json(nullptr);
            const nlohmann::json& e = entries[static_cast<std::size_t>(idx)];
            return e.contains(parts[3]) ? e[parts[3]] : nlohmann::json(nullptr);
        }
        return bad("log paths are log.NAME.count or log.NAME.INDEX.FIELD");
    }
    // Separates a kind the game does not know, an error, from a known kind with no instance at
    // present, which reads as null.
    if (!g.kinds.find(head)) return bad("unknown path '" + std::string(path) + "'");
    instance* i = g.world.first_of(head);
    // A bare kind reads as the id of its first instance, which lets a script test whether one
    // exists.
    if (parts.size() == 1) return i ? nlohmann::json(i->id()) : nlohmann::json(nullptr);
    // Comes before the field check, since field names are known only from a live instance.
    if (!i) return nlohmann::json(nullptr);
    nlohmann::json j = instance_json(*i);
    if (parts.size() != 2 || !j.contains(parts[1]))
        return bad("unknown field '" + std::string(path) + "'");
    return j[parts[1]];
}

// Takes exactly two parts: a camera coordinate, a global, or a field of a kind's first instance.
// Unlike in read_path, a missing instance is an error here, as there is nothing to write to.
bool write_path(game& g, std::string_view path, std::string_view value, std::string* error) {
    auto parts = split(path);
    auto bad = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (parts.size() != 2) return bad("cannot write '" + std::string(path) + "'");
    if (parts[0] == "camera") {
        // The value is parsed before the field name is looked at. Only x and y can be set; w and h
        // can be read but are refused here.
        auto number = num::parse_real(value);
        if (!number) return bad("camera fields take numbers");
        double v = *number;
        if (parts[1] == "x")
            g.cam.x = v;
        else if (parts[1] == "y")
            g.cam.y = v;
        else
            return bad("cannot write camera." + parts[1]);
        return true;
    }
    has_fields* target = nullptr;
    if (parts[0] == "globals")
        target = &g.glob;
    else if (g.kinds.find(parts[0]))
        target = g.world.first_of(parts[0]);
    else
        return bad("unknown path '" + std::string(path) + "'");
    if (!target) return bad("no instance of " + parts[0]);
    // set_field looks up the name and converts the text; its single false covers every refusal, so
    // the message gives both path and value.
    if (!set_field(*target, parts[1], value))
        return bad("cannot set " + std::string(path) + " to " + std::string(value));
    return true;
}

} // namespace rf
