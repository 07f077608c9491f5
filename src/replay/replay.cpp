// Recording a round as it is played, and playing a replay again to check it.
#include "replay/replay.hpp"

#include "director/control_game.hpp"
#include "kinds.hpp"
#include "platform/file_reader.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/num.hpp"
#include "records/achievements.hpp"
#include "records/characters.hpp"
#include "replay/replay_watch.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace rf {
namespace {

// FNV-1a over the bytes of every value, with each name and a separator, so that a value moved
// from one field to the next changes the digest too.
class digest_visitor final : public field_visitor {
  public:
    // Each byte is mixed in before the multiplication, so the order of the bytes counts as well as
    // their values. Numbers are taken as they lie in memory, which ties a digest to the machine's
    // byte order.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ull;
        }
    }
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        // The closing zero byte keeps neighbouring texts apart: "ab" then "c" hashes differently
        // from "a" then "bc".
        bytes("\0", 1);
    }
    void number(double v) {
        // Hashing the bits makes the comparison exact. Even 0.0 and -0.0, which compare equal,
        // give different digests.
        const std::uint64_t b = num::bits(v);
        bytes(&b, sizeof b);
    }
    void whole(std::int64_t v) { bytes(&v, sizeof v); }

    void field(std::string_view name, double& v) override {
        text(name);
        number(v);
    }
    void field(std::string_view name, int& v) override {
        text(name);
        whole(v);
    }
    void field(std::string_view name, std::string& v) override {
        text(name);
        text(v);
    }
    void field(std::string_view name, color& v) override {
        text(name);
        bytes(&v, sizeof v);
    }
    void field(std::string_view name, instance_ref& v) override {
        text(name);
        // The id is hashed because it is the same in a repeated run, where a memory address would
        // not be.
        whole(v.id);
    }
    void field(std::string_view name, text_field& v) override {
        text(name);
        text(v.text());
    }
    // Derived values count in the digest although field_writer leaves them out of the stored
    // state. The parameter is a copy, so passing it on as a reference changes nothing in the
    // object.
    void read_only(std::string_view name, double v) override { field(name, v); }
    void read_only(std::string_view name, const std::string& v) override {
        text(name);
        text(v);
    }
    std::uint64_t value() const { return h_; }

  private:
    // The start value and the multiplier above are part of the replay format: recorded digests
    // were made with them, and changing either makes every earlier replay differ.
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// These names go into the replay's header and are compared key by key in results_differ, while
// write and verify_replay read "points" by name. Renaming one here makes recorded headers fail the
// comparison.
nlohmann::json results_json(double points, double round_time, double bots, double coins) {
    return {{"points", points},
            {"round_time", round_time},
            {"bots_deactivated", bots},
            {"coins_collected", coins}};
}

bool round_over(game& g) {
    const round_state* r = g.round();
    return r && r->state.is(game_state::game_over);
}

// The round's end: the game-over panel opening after the room start. A restart from the panel
// starts the room with the panel's state still standing until the director's next step.
// `played` is kept by the caller from the room start on.
bool round_ended(game& g, bool& played) {
    // After a restart from the panel the first calls still see the old game over, with `played`
    // false, and answer no. The first call without the panel sets `played`, and the next game over
    // then counts as the end. The function therefore has to be called on every tick, not only when
    // an end is expected.
    if (!round_over(g)) played = true;
    return played && round_over(g);
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[32];
    // The stamp takes 15 characters and a closing zero, well within the buffer. UTC keeps the
    // names in order across a change of the local clock.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &t);
    return text;
}

// Every field of an object as [name, value] pairs in the order it visits them: numbers by their
// bits, so that they come back exactly. Fields that only show a derived value are passed over
// (the timers travel whole, beside the fields).
class field_writer final : public field_visitor {
  public:
    void field(std::string_view name, double& v) override { put(name, num::bits(v)); }
    void field(std::string_view name, int& v) override { put(name, v); }
    void field(std::string_view name, std::string& v) override { put(name, v); }
    // The braces make a JSON array of three numbers, the shape field_reader checks for.
    void field(std::string_view name, color& v) override { put(name, {v.r, v.g, v.b}); }
    void field(std::string_view name, instance_ref& v) override { put(name, v.id); }
    void field(std::string_view name, text_field& v) override {
        // The settled text goes first and the current one second. field_reader passes both through
        // set_text in that order, so the current text is the last one set.
        put(name, {std::string(v.settled_text()), std::string(v.text())});
    }
    void read_only(std::string_view, double) override {}
    void read_only(std::string_view, const std::string&) override {}
    void unshown(std::string_view name, bool& v) override { put(name, v); }
    nlohmann::json list = nlohmann::json::array();

  private:
    void put(std::string_view name, nlohmann::json v) {
        // Since `list` is an array, the two braced values are appended as one [name, value]
        // element.
        list.push_back({std::string(name), std::move(v)});
    }
};

// Writes back what a field_writer took, in the same order; a field that is not where it was, or
// of another type, stops it.
class field_reader final : public field_visitor {
  public:
    explicit field_reader(const nlohmann::json& list) : list_(list) {}
    void field(std::string_view name, double& v) override {
        // The bits of a double are stored as an unsigned whole number, so a negative or fractional
        // JSON number is refused here rather than converted.
        if (const auto* j = next(name); j && j->is_number_unsigned())
            v = num::from_bits(j->get<std::uint64_t>());
        else
            fail(name);
    }
    void field(std::string_view name, int& v) override {
        if (const auto* j = next(name); j && j->is_number_integer())
            v = j->get<int>();
        else
            fail(name);
    }
    void field(std::string_view name, std::string& v) override {
        if (const auto* j = next(name); j && j->is_string())
            v = j->get<std::string>();
        else
            fail(name);
    }
    void field(std::string_view name, color& v) override {
        const auto* j = next(name);
        if (!j || !j->is_array() || j->size() != 3) return fail(name);
        // An element that is not a number makes get throw; start_room_from catches that and
        // reports the state as damaged.
        v = {(*j)[0].get<std::uint8_t>(), (*j)[1].get<std::uint8_t>(), (*j)[2].get<std::uint8_t>()};
    }
    void field(std::string_view name, instance_ref& v) override {
        if (const auto* j = next(name); j && j->is_number_integer())
            v.id = j->get<std::int64_t>();
        else
            fail(name);
    }
    void field(std::string_view name, text_field& v) override {
        const auto* j = next(name);
        // set_text can turn a text down, and that counts as a field that does not fit. The checks
        // run from left to right, so the elements are read only once the shape is known to be
        // right.
        if (!j || !j->is_array() || j->size() != 2 || !(*j)[0].is_string() ||
            !(*j)[1].is_string() || !v.set_text((*j)[0].get<std::string>()) ||
            !v.set_text((*j)[1].get<std::string>()))
            fail(name);
    }
    void read_only(std::string_view, double) override {}
    void read_only(std::string_view, const std::string&) override {}
    void unshown(std::string_view name, bool& v) override {
        if (const auto* j = next(name); j && j->is_boolean())
            v = j->get<bool>();
        else
            fail(name);
    }
    // Success needs both that no field failed and that the whole list was used. A list that is too
    // short already fails in next(), so entries left over are the only other case.
    bool done(std::string* why) const {
        if (bad_.empty() && at_ == list_.size()) return true;
        if (why)
            *why = bad_.empty() ? std::string("it holds more fields than this game has")
                                : "its field " + bad_ + " does not fit this game";
        return false;
    }

  private:
    const nlohmann::json* next(std::string_view name) {
        // After the first failure each later field gets nullptr and keeps its value. The fields
        // before it have already been written, so an object whose restore failed is a mixture and
        // must not be played on.
        if (!bad_.empty() || at_ >= list_.size()) return nullptr;
        const nlohmann::json& pair = list_[at_++];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || pair[0] != name)
            return nullptr;
        return &pair[1];
    }
    void fail(std::string_view name) {
        // Only the first name is kept, as the later failures merely follow from it.
        if (bad_.empty()) bad_ = std::string(name);
    }
    // Held by reference: the list must outlive the reader.
    const nlohmann::json& list_;
    std::size_t at_ = 0;
    std::string bad_;
};

nlohmann::json fields_of(has_fields& f) {
    field_writer w;
    f.fields(w);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // list would be copied.
    return std::move(w.list);
}

bool restore_fields(has_fields& f, const nlohmann::json& list, std::string* why) {
    if (!list.is_array()) {
        if (why) *why = "its fields are not a list";
        return false;
    }
    field_reader r(list);
    f.fields(r);
    return r.done(why);
}

// The flags and positions are stored by place, without names, and input_from reads them by the
// same indexes. Any change of order has to be made in both functions.
nlohmann::json pointer_json(const input_state& in) {
    nlohmann::json slots = nlohmann::json::array();
    for (const pointer_slot& p : in.pointer)
        slots.push_back({p.held, p.went_down, p.went_up, num::bits(p.x), num::bits(p.y)});
    nlohmann::json keys = nlohmann::json::array();
    for (std::size_t k = 0; k < in.key_held.size(); ++k)
        keys.push_back({in.key_held[k], in.key_pressed[k], in.key_released[k]});
    return {{"pointers", slots}, {"keys", keys}};
}

// Missing slots or keys keep their default state and surplus ones are passed over, but a missing
// "pointers" or "keys", or an entry that is too short, throws a JSON exception for start_room_from
// to catch.
input_state input_from(const nlohmann::json& j) {
    input_state in;
    const nlohmann::json& slots = j.at("pointers");
    const nlohmann::json& keys = j.at("keys");
    for (std::size_t i = 0; i < in.pointer.size() && i < slots.size(); ++i) {
        pointer_slot& p = in.pointer[i];
        p.held = slots[i].at(0).get<bool>();
        p.went_down = slots[i].at(1).get<bool>();
        p.went_up = slots[i].at(2).get<bool>();
        p.x = num::from_bits(slots[i].at(3).get<std::uint64_t>());
        p.y = num::from_bits(slots[i].at(4).get<std::uint64_t>());
    }
    for (std::size_t k = 0; k < in.key_held.size() && k < keys.size(); ++k) {
        in.key_held[k] = keys[k].at(0).get<bool>();
        in.key_pressed[k] = keys[k].at(1).get<bool>();
        in.key_released[k] = keys[k].at(2).get<bool>();
    }
    return in;
}

} // namespace

// The order of the values below is part of the result. A digest can only be compared with one made
// by the same sequence of calls, so adding, dropping or moving a value here invalidates recorded
// digests.
std::uint64_t state_digest(game& g) {
    digest_visitor v;
    v.whole(g.tick_count);
    v.number(g.cam.x);
    v.number(g.cam.y);
    v.number(g.cam.w);
    v.number(g.cam.h);
    // The generator's next value stands for its whole position. A run that drew once too often is
    // thus noticed at the next digest, even before the extra draw has changed anything else.
    const std::uint64_t next = g.rng.peek();
    v.bytes(&next, sizeof next);
    g.glob.fields(v);
    for (auto& p : g.world.instances()) {
        // A destroyed instance may still be in the list, and leaving it out keeps the digest from
        // depending on when the list is tidied.
        if (p->destroyed()) continue;
        v.whole(p->id());
        v.text(p->kind_name());
        p->fields(v);
    }
    return v.value();
}

// Gathers all that a room start carries over, as one JSON text that start_room_from reads back.
// Doubles travel as their bits so that they return exactly. Instances that are not persistent are
// only counted, because the restart places the room's own again.
std::string room_start_state(game& g) {
    nlohmann::json persistent = nlohmann::json::array();
    for (auto& p : g.world.instances()) {
        if (p->destroyed() || !p->persistent) continue;
        nlohmann::json timers = nlohmann::json::array();
        // Timers and the mask of those running are taken beside the fields, since restore_timers
        // needs both together.
        for (double c : p->counts())
            timers.push_back(num::bits(c));
        persistent.push_back({{"id", p->id()},
                              {"kind", p->kind_name()},
                              {"fields", fields_of(*p)},
                              {"xstart", num::bits(p->xstart)},
                              {"ystart", num::bits(p->ystart)},
                              {"gravity_direction", num::bits(p->gravity_direction)},
                              {"timers", timers},
                              {"running", p->running_timers()}});
    }
    int others = 0;
    for (auto& p : g.world.instances())
        if (!p->destroyed() && !p->persistent) ++others;
    nlohmann::json roster = nlohmann::json::array();
    // All rows of the fixed array are written, the unused ones too, so the reader can insist on
    // equal sizes.
    for (const character_row& r : g.part<roster_table>().characters)
        roster.push_back({r.object, r.status, num::bits(r.cost), r.earn, r.name});
    const achievement_tables& t = g.part<achievement_tables>();
    nlohmann::json achievements = nlohmann::json::array(), boards = nlohmann::json::array();
    for (const achievement_row& r : t.achievements)
        achievements.push_back({r.achievement_name, r.point_value, r.flag, r.description_1,
                                r.description_2, r.id_ios, r.id_android, r.id_other});
    for (const leaderboard_row& r : t.leaderboards)
        boards.push_back({r.leaderboard_name, r.id_ios, r.id_android, r.id_other});
    const engine::input_carry in = g.carried_input();
    return nlohmann::json{
        {"tick", g.tick_count},
        {"in_tick", g.ticking()},
        {"draws", g.rng.draws()},
        {"next_id", g.world.next_id()},
        {"next_order", g.world.next_order()},
        {"others", others},
        {"camera",
         {num::bits(g.cam.x), num::bits(g.cam.y), num::bits(g.cam.w), num::bits(g.cam.h),
          g.cam.enabled, g.cam.visible}},
        {"globals", fields_of(g.glob)},
        {"persistent", persistent},
        {"roster", roster},
        {"achievements", achievements},
        {"leaderboards", boards},
        {"achievements_current", t.achievements_current},
        {"leaderboards_current", t.leaderboards_current},
        {"input",
         {{"seen", pointer_json(in.seen)},
          {"real", pointer_json(in.real)},
          {"captured", in.captured},
          {"owner", in.owner.id}}},
        {"voices", g.sound.backend() ? g.sound.backend()->voices() : nlohmann::json()},
        {"games_service", g.games.available()},
        {"ad_loaded_at", g.ads.loaded_at()},
        {"save", g.save.ini.document().serialise()}}
        .dump();
}

std::optional<engine_options> replay_options(const nlohmann::json& h, std::string* why) {
    // A missing key and a value that is no string both give an empty text, so one test below
    // covers either fault in the profile.
    auto text = [&](const char* key) {
        auto it = h.find(key);
        return it != h.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // The version is checked first because the other fields mean nothing under another one.
    // contains() has to come before the index: reading a missing key of a const JSON object with
    // [] is undefined.
    if (!h.contains("play") || !h["play"].is_number_integer() || h["play"] != play_version) {
        if (why)
            *why = std::string("it was recorded by play version ")
                       .append(h.contains("play") ? h["play"].dump() : "(none)")
                       .append("; this game plays version ")
                       .append(std::to_string(play_version));
        return std::nullopt;
    }
    engine_options eo;
    eo.system.name = text("profile");
    const std::string display = text("display");
    const std::size_t x = display.find('x');
    const auto seed = num::parse_digits(text("seed"));
    if (eo.system.name.empty() || x == std::string::npos || !seed) {
        if (why) *why = "its header lacks the profile, the display or the seed";
        return std::nullopt;
    }
    eo.seed = *seed;
    // For "1280x720" the x is at index 4: the first atoi stops there and gives 1280, and the
    // second starts at index 5 and gives 720.
    eo.system.display_width = std::atoi(display.c_str());
    eo.system.display_height = std::atoi(display.c_str() + x + 1);
    // A field of the wrong type is read as absent: a header is outside input.
    const auto games_service = h.find("games_service");
    // Only an explicit false turns the service off; a header without the field plays with it
    // available.
    eo.games_service_available =
        games_service == h.end() || !games_service->is_boolean() || games_service->get<bool>();
    const auto ads = h.find("ads_ready_after");
    eo.ads_ready_after = ads != h.end() && ads->is_number_integer() ? ads->get<std::int64_t>() : -1;
    eo.save_dir = "";
    return eo;
}

bool from_room_start(const nlohmann::json& header) {
    const auto from = header.find("from");
    return from != header.end() && from->is_string() && from->get<std::string>() == "room start";
}

// Puts a freshly started game into the recorded state and then carries out the room's restart.
// Everything is restored before that restart, because the room's new instances are made from it.
// On a refusal the game may already be partly changed, so the caller has to give it up.
bool start_room_from(game& g, std::string_view text, std::string* why) {
    auto refuse = [why](std::string what) {
        if (why) *why = "its starting state " + what;
        return false;
    };
    // With exceptions turned off, a text that cannot be parsed gives a discarded value, which is
    // not an object and is refused by the next test.
    const nlohmann::json s = nlohmann::json::parse(text, nullptr, false);
    if (!s.is_object()) return refuse("is not a JSON object");
    try {
        // A start outside a tick is the launch's, when only persistent instances exist. Inside a
        // tick the old room's instances may still be there, so their count is then no reason to
        // refuse.
        if (!s.at("in_tick").get<bool>() && s.at("others").get<int>() != 0)
            return refuse("holds instances no room start keeps");
        g.save.ini.load_detached(s.at("save").get<std::string>());
        // The generator was seeded as the header says (the game seeds it so at its start); the
        // state carries how far it has drawn.
        g.rng.restore(g.options.seed, s.at("draws").get<std::uint64_t>());
        g.tick_count = s.at("tick").get<std::int64_t>();
        const nlohmann::json& c = s.at("camera");
        g.cam.x = num::from_bits(c.at(0).get<std::uint64_t>());
        g.cam.y = num::from_bits(c.at(1).get<std::uint64_t>());
        g.cam.w = num::from_bits(c.at(2).get<std::uint64_t>());
        g.cam.h = num::from_bits(c.at(3).get<std::uint64_t>());
        g.cam.enabled = c.at(4).get<bool>();
        g.cam.visible = c.at(5).get<bool>();
        std::string wrong;
        if (!restore_fields(g.glob, s.at("globals"), &wrong)) return refuse("globals: " + wrong);
        // The persistent instances the game made at its start are the ones the round's had.
        std::size_t seen = 0;
        // Stored entries and living instances are paired by their order in the list, and the id
        // and kind confirm each pair. A reference held elsewhere in the state names an id, so a
        // mismatch here would make it point at another object.
        for (auto& p : g.world.instances()) {
            if (p->destroyed() || !p->persistent) continue;
            const nlohmann::json& list = s.at("persistent");
            if (seen >= list.size())
                return refuse("lacks the persistent " + std::string(p->kind_name()));
            const nlohmann::json& e = list[seen++];
            if (e.at("id").get<std::int64_t>() != p->id() ||
                e.at("kind").get<std::string>() != p->kind_name())
                return refuse("has another persistent instance than " +
                              std::string(p->kind_name()));
            if (!restore_fields(*p, e.at("fields"), &wrong))
                return refuse(std::string(p->kind_name()) + ": " + wrong);
            p->xstart = num::from_bits(e.at("xstart").get<std::uint64_t>());
            p->ystart = num::from_bits(e.at("ystart").get<std::uint64_t>());
            p->gravity_direction = num::from_bits(e.at("gravity_direction").get<std::uint64_t>());
            std::array<double, instance::timer_count> counts{};
            const nlohmann::json& timers = e.at("timers");
            // The counts are copied into an array of fixed length, so the stored list must be
            // exactly that long.
            if (timers.size() != counts.size()) return refuse("has timers this game has not");
            for (std::size_t i = 0; i < counts.size(); ++i)
                counts[i] = num::from_bits(timers[i].get<std::uint64_t>());
            p->restore_timers(counts, e.at("running").get<std::uint16_t>());
        }
        // The loop only notices entries that are missing; this catches those left over.
        if (seen != s.at("persistent").size()) return refuse("has more persistent instances");
        auto& roster = g.part<roster_table>().characters;
        const nlohmann::json& rows = s.at("roster");
        if (rows.size() != roster.size()) return refuse("has another roster");
        for (std::size_t i = 0; i < roster.size(); ++i)
            roster[i] = {rows[i].at(0).get<std::string>(), rows[i].at(1).get<int>(),
                         num::from_bits(rows[i].at(2).get<std::uint64_t>()),
                         rows[i].at(3).get<std::string>(), rows[i].at(4).get<std::string>()};
        achievement_tables& t = g.part<achievement_tables>();
        const nlohmann::json& a = s.at("achievements");
        const nlohmann::json& l = s.at("leaderboards");
        // The sizes are compared before the loops because indexing a const JSON array with [] does
        // not check the range.
        if (a.size() != t.achievements.size() || l.size() != t.leaderboards.size())
            return refuse("has other achievement tables");
        for (std::size_t i = 0; i < t.achievements.size(); ++i) {
            achievement_row& r = t.achievements[i];
            // The unlock is code: it comes with the name, from this game's own table.
            if (a[i].at(0).get<std::string>() != r.achievement_name)
                return refuse("has other achievements");
            r.point_value = a[i].at(1).get<int>();
            r.flag = a[i].at(2).get<int>();
            r.description_1 = a[i].at(3).get<std::string>();
            r.description_2 = a[i].at(4).get<std::string>();
            r.id_ios = a[i].at(5).get<std::string>();
            r.id_android = a[i].at(6).get<std::string>();
            r.id_other = a[i].at(7).get<std::string>();
        }
        for (std::size_t i = 0; i < t.leaderboards.size(); ++i)
            t.leaderboards[i] = {l[i].at(0).get<std::string>(), l[i].at(1).get<std::string>(),
                                 l[i].at(2).get<std::string>(), l[i].at(3).get<std::string>()};
        t.achievements_current = s.at("achievements_current").get<int>();
        t.leaderboards_current = s.at("leaderboards_current").get<int>();
        const nlohmann::json& in = s.at("input");
        g.restore_input({input_from(in.at("seen")),
                         input_from(in.at("real")),
                         in.at("captured").get<bool>(),
                         {in.at("owner").get<std::int64_t>()}});
        if (g.sound.backend()) g.sound.backend()->restore_voices(s.at("voices"));
        g.games.set_available(s.at("games_service").get<bool>());
        g.ads.restore_loaded_at(s.at("ad_loaded_at").get<std::int64_t>());
        // The numbering is set before the restart below so that the instances it places continue
        // from the recorded ids and order.
        g.world.continue_numbering(s.at("next_id").get<std::int64_t>(),
                                   s.at("next_order").get<std::uint64_t>());
        // The room starts as it started then: the instances of the game's own start go, the
        // room is placed again and the persistent ones hear of it, and a start at a tick's end
        // had that tick's sound after it.
        g.world.carry_out_restart();
        if (s.at("in_tick").get<bool>() && g.sound.backend()) g.sound.backend()->advance_tick();
    } catch (const nlohmann::json::exception& e) {
        // Every at() and get() above can throw on a missing key or a wrong type. All of them end
        // here as one refusal with the library's own message.
        return refuse(std::string("is damaged: ").append(e.what()));
    }
    return true;
}

// Hooks the recorder into the game: one function for room starts, one for input and one for the
// end of each tick. They capture this object, so the game must outlive the recorder, whose
// destructor takes them out again. The header holds what is the same for every round; write adds
// the rest to a copy.
replay_recorder::replay_recorder(game& g, const engine_options& made_with, std::string folder,
                                 bool autoplay)
    : g_(g), out_(std::make_unique<replay_folder>(std::move(folder))) {
    header_ = {{"play", play_version},
               {"profile", made_with.system.name},
               {"display", std::to_string(made_with.system.display_width) + "x" +
                               std::to_string(made_with.system.display_height)},
               {"seed", std::to_string(made_with.seed)},
               {"games_service", made_with.games_service_available},
               {"ads_ready_after", made_with.ads_ready_after},
               {"autoplay", autoplay},
               {"from", "room start"}};
    g_.room_start_log = [this] { room_starts(); };
    g_.input_log = [this](std::int64_t tick, const input_event& e) {
        // What the engine passes over (an unknown key, a slot that is none) changes nothing.
        bool applied = false;
        switch (e.kind) {
        case input_event::type::key_down:
        case input_event::type::key_up:
            applied = e.k != key::count;
            break;
        case input_event::type::outside:
            applied = e.slot >= 0 && e.slot < static_cast<int>(outside::count);
            break;
        default:
            applied = e.slot >= 0 && e.slot < input_state::slots;
        }
        // Input between a round's end and the next room start belongs to no replay and is dropped.
        if (!recording_ || !applied) return;
        replay::event r;
        // Ticks are stored relative to the room start: with a start at 500, an event at tick 503
        // is stored as 3.
        r.tick = static_cast<std::uint32_t>(tick - start_tick_);
        r.in = e;
        body_.events.push_back(r);
    };
    g_.tick_log = [this](std::int64_t tick) { after_tick(tick); };
}

replay_recorder::~replay_recorder() {
    // The three functions hold a pointer to this object and would be called on a dead recorder if
    // they stayed.
    g_.input_log = nullptr;
    g_.tick_log = nullptr;
    g_.room_start_log = nullptr;
}

void replay_recorder::on_kept(std::function<void(const std::string& path)> told) {
    out_->on_written(std::move(told));
}

void replay_recorder::room_starts() {
    // A round in progress that reaches another room start (the back button) is not kept.
    recording_ = true;
    played_ = false;
    start_tick_ = g_.tick_count;
    // A room start inside a tick is followed by that same tick's end, which gives a digest at tick
    // 0. One outside a tick has no such digest.
    first_digest_ = g_.ticking();
    body_ = {};
    // Replacing the body discards the events and digests of a round left unfinished, before the
    // new starting state is stored.
    body_.start = room_start_state(g_);
}

void replay_recorder::after_tick(std::int64_t tick) {
    if (!recording_) return;
    const std::int64_t at = tick - start_tick_;
    if (at == 0 && !first_digest_) return; // not reached: a launch's room start is out of a tick
    // Tick 0 is a multiple too, so a room that started inside a tick has its first digest there.
    if (at % replay_digest_every == 0)
        body_.digests.push_back({static_cast<std::uint32_t>(at), state_digest(g_)});
    // This also keeps played_ up to date, so it has to run on each recorded tick.
    if (!round_ended(g_, played_)) return;
    // Recording stops at the end of the round, even for one that is not written, and only the next
    // room start turns it on again.
    recording_ = false;
    if (!spoiled_) write(tick);
}

void replay_recorder::write(std::int64_t tick) {
    // A round from tick 500 to tick 2300 has 1800 ticks.
    body_.ticks = static_cast<std::uint32_t>(tick - start_tick_);
    // The final state always gets a digest, but only one: when the regular interval has just
    // supplied it, nothing is added.
    if (body_.digests.empty() || body_.digests.back().tick != body_.ticks)
        body_.digests.push_back({body_.ticks, state_digest(g_)});
    nlohmann::json header = header_;
    header["character"] = g_.glob.characters_current;
    header["results"] = round_results(g_, start_tick_);
    header["start_tick"] = start_tick_;
    char run_tick[24];
    // Padding to nine digits, 500 as 000000500, lets files of the same second sort by their start
    // tick. The buffer holds the longest 64-bit number with its sign.
    std::snprintf(run_tick, sizeof run_tick, "%09lld", static_cast<long long>(start_tick_));
    const std::string name = std::string(utc_stamp())
                                 .append("-")
                                 .append(run_tick)
                                 .append("-")
                                 .append(num::to_text(header["results"]["points"].get<double>()))
                                 .append("-")
                                 .append(std::to_string(body_.ticks))
                                 .append(".rfr");
    kept_.push_back(name);
    // The name is built before this call because the header, which supplies the points, is moved
    // away here.
    out_->keep(name, std::move(header), std::move(body_));
    body_ = {};
}

// False comes with a reason when the writer is still busy after two seconds, and with an empty one
// when a write failed. A caller should print only a reason that is not empty.
bool replay_recorder::finish(std::string* why) {
    if (!out_->wait(std::chrono::seconds(2))) {
        if (why) *why = "a replay was still being written into " + out_->dir();
        return false;
    }
    const replay_folder::status s = out_->state();
    if (s.failed > 0) {
        if (why) why->clear(); // the folder's writer has said why, once
        return false;
    }
    return true;
}

nlohmann::json round_results(const game& g, std::int64_t since) {
    const round_state* r = g.round();
    if (!r) return results_json(0, 0, 0, 0);
    // Saved results count only if they were saved at or after `since`. With a start at 500, a save
    // at 2300 belongs to this round, while one at 300 is from an earlier round and the live values
    // are used instead.
    if (r->saved.tick >= since)
        return results_json(r->saved.points, r->saved.round_time, r->saved.bots_deactivated,
                            r->saved.coins_collected);
    return results_json(r->points, r->round_time, r->bots_deactivated, r->coins_collected);
}

std::string results_differ(const nlohmann::json& played, const nlohmann::json& header) {
    const auto at = header.is_object() ? header.find("results") : header.end();
    // A header without usable results is treated as an empty object, so the first result is
    // reported as missing.
    const nlohmann::json claimed = header.is_object() && at != header.end() && at->is_object()
                                       ? *at
                                       : nlohmann::json::object();
    // An empty text means that all agree. Numbers are compared exactly, and the first difference
    // is returned, for example "points is 40.0, not 42.0". Extra keys in the header are not looked
    // at.
    for (const auto& [k, v] : played.items())
        if (!claimed.contains(k) || claimed[k] != v)
            return k + " is " + v.dump() + ", not " +
                   (claimed.contains(k) ? claimed[k].dump() : std::string("missing"));
    return {};
}

replay_check check_replay(std::string_view bytes) {
    replay_check c;
    // Marks a replay that could not be played at all, as opposed to one that was played and came
    // out differently, which leaves unverifiable unset.
    auto unreadable = [&](std::string why) {
        c.unverifiable = true;
        c.reason = std::move(why);
        return c;
    };
    std::string why;
    std::optional<replay_watch> w = replay_watch::open(bytes, &why);
    if (!w) return unreadable(why);
    c.header = w->file().header;

    game g(w->options());
    register_all_kinds(g);
    if (!g.load(&why)) return unreadable("broken asset: " + why);
    // The mixer's voices are part of the simulation (the music asks what is playing); nothing is
    // rendered or heard.
    mixer_backend sound;
    sound.load(g.options.content);
    g.sound.set_backend(&sound);
    // The order matters: prepare comes before the game starts and begin after it, as a recorded
    // state is laid over the persistent instances that the start creates.
    w->prepare(g);
    g.start();
    if (!w->begin(g, &why)) {
        g.sound.set_backend(nullptr);
        return unreadable(why);
    }
    // Taken after begin, which may have set the tick count. With a base of 500 and 1800 recorded
    // ticks, the loop runs until 2300.
    const std::int64_t base = g.tick_count;

    const replay::body& b = w->file().b;
    std::size_t next_digest = 0;
    std::string& reason = c.reason;
    bool played = false;
    // A digest for tick 0 describes the state before anything is played, so it is compared ahead
    // of the loop and then counted as used.
    if (!b.digests.empty() && b.digests.front().tick == 0) {
        if (b.digests.front().value != state_digest(g)) {
            c.differs_at = 0;
            reason = "the state differs at tick 0";
        }
        ++next_digest;
    }
    while (reason.empty() && g.tick_count - base < b.ticks) {
        // The number of the tick about to be played, counted from 1 as the recorder counts it.
        const auto tick = static_cast<std::uint32_t>(g.tick_count - base + 1);
        w->before_tick(g);
        g.tick();
        // next_digest waits at one entry until its tick comes, so ticks between two digests are
        // played without a comparison.
        if (next_digest < b.digests.size() && b.digests[next_digest].tick == tick) {
            if (b.digests[next_digest].value != state_digest(g)) {
                c.differs_at = tick;
                reason = "the state differs at tick " + std::to_string(tick);
                break;
            }
            ++next_digest;
        }
        // round_ended stands first so that it runs on every tick and keeps `played` right. An end
        // on the last recorded tick is the expected one and passes; an earlier one stops the
        // check.
        if (round_ended(g, played) && tick < b.ticks) {
            reason = "the round ended at tick " + std::to_string(tick) + ", not at " +
                     std::to_string(b.ticks);
            break;
        }
    }
    // The loop can also finish by running out of ticks with the round still open, which is a
    // failure as well.
    if (reason.empty() && !round_ended(g, played)) reason = "the round did not end where it claims";
    // The results are taken even after a difference, so the report can still show the points
    // reached.
    c.results = round_results(g, base);
    if (reason.empty())
        if (const std::string differs = results_differ(c.results, c.header); !differs.empty())
            reason = "the results differ: " + differs;
    g.sound.set_backend(nullptr);
    c.ticks = g.tick_count - base;
    c.verified = reason.empty();
    return c;
}

// Returns 0 for a replay that holds, 1 for one that was played but differs, and 2 for one that
// could not be played. The first two print one JSON line to `out`; the last prints only to
// standard error.
int verify_replay(const std::string& path, std::FILE* out) {
    auto unreadable = [&](const std::string& why) {
        std::fprintf(stderr, "rivetfall: cannot play the replay %s: %s\n", path.c_str(),
                     why.c_str());
        return 2;
    };
    file_read r = read_file_bounded(path, replay::max_file_bytes);
    if (r.result == file_read::outcome::missing) return unreadable("there is no such file");
    if (r.result != file_read::outcome::read) return unreadable(r.why);
    const replay_check c = check_replay(r.bytes);
    if (c.unverifiable) return unreadable(c.reason);
    // "tick" is null unless a state digest differed. A round that ended early or had other results
    // is explained by "reason" alone.
    nlohmann::json line = {
        {"verified", c.verified},
        {"ticks", c.ticks},
        {"points", c.results["points"]},
        {"tick", c.differs_at ? nlohmann::json(*c.differs_at) : nlohmann::json()},
        {"reason", c.reason}};
    std::fprintf(out, "%s\n", line.dump().c_str());
    return c.verified ? 0 : 1;
}

} // namespace rf
