// Recording a round as it is played, and playing a replay again to check it.
#include "replay/replay.hpp"

#include "kinds.hpp"
#include "platform/file_reader.hpp"
#include "platform/mixer_backend.hpp"
#include "platform/num.hpp"
#include "platform/save_writer.hpp"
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
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ull;
        }
    }
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        bytes("\0", 1);
    }
    void number(double v) {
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
        whole(v.id);
    }
    void field(std::string_view name, text_field& v) override {
        text(name);
        text(v.text());
    }
    void read_only(std::string_view name, double v) override { field(name, v); }
    void read_only(std::string_view name, const std::string& v) override {
        text(name);
        text(v);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

struct round_results {
    double points = 0, round_time = 0, bots_deactivated = 0, coins_collected = 0;
};

round_results results_of(const round_state& r) {
    return {r.points, r.round_time, r.bots_deactivated, r.coins_collected};
}

nlohmann::json results_json(const round_results& r) {
    return {{"points", r.points},
            {"round_time", r.round_time},
            {"bots_deactivated", r.bots_deactivated},
            {"coins_collected", r.coins_collected}};
}

bool round_over(game& g) {
    const round_state* r = g.round();
    return r && r->state.is(game_state::game_over);
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &t);
    return text;
}

} // namespace

std::uint64_t state_digest(game& g) {
    digest_visitor v;
    v.whole(g.tick_count);
    v.number(g.cam.x);
    v.number(g.cam.y);
    v.number(g.cam.w);
    v.number(g.cam.h);
    const std::uint64_t next = g.rng.peek();
    v.bytes(&next, sizeof next);
    g.glob.fields(v);
    for (auto& p : g.world.instances()) {
        if (p->destroyed()) continue;
        v.whole(p->id());
        v.text(p->kind_name());
        p->fields(v);
    }
    return v.value();
}

struct replay_recorder::pending_write {
    explicit pending_write(std::string path) : writer(std::move(path)) {}
    save_writer writer;
};

replay_recorder::replay_recorder(game& g, const engine_options& made_with, std::string save_text,
                                 std::string folder, bool autoplay)
    : g_(g), folder_(std::move(folder)) {
    header_ = {{"play", play_version},
               {"profile", made_with.system.name},
               {"display", std::to_string(made_with.system.display_width) + "x" +
                               std::to_string(made_with.system.display_height)},
               {"seed", std::to_string(made_with.seed)},
               {"games_service", made_with.games_service_available},
               {"ads_ready_after", made_with.ads_ready_after},
               {"autoplay", autoplay}};
    body_.start = std::move(save_text);
    g_.input_log = [this](std::int64_t tick, const input_event& e) {
        // What the engine passes over (an unknown key, a slot that is none) changes nothing.
        const bool is_key =
            e.kind == input_event::type::key_down || e.kind == input_event::type::key_up;
        if (done_ || (is_key ? e.k == key::count : e.slot < 0 || e.slot >= input_state::slots))
            return;
        replay::event r;
        r.tick = static_cast<std::uint32_t>(tick);
        r.in = e;
        body_.events.push_back(r);
    };
    g_.tick_log = [this](std::int64_t tick) { after_tick(tick); };
}

replay_recorder::~replay_recorder() {
    g_.input_log = nullptr;
    g_.tick_log = nullptr;
}

void replay_recorder::after_tick(std::int64_t tick) {
    if (done_) return;
    if (tick % replay_digest_every == 0)
        body_.digests.push_back({static_cast<std::uint32_t>(tick), state_digest(g_)});
    if (!round_over(g_)) return;
    done_ = true;
    if (!spoiled_) write(tick);
}

void replay_recorder::write(std::int64_t tick) {
    body_.ticks = static_cast<std::uint32_t>(tick);
    if (body_.digests.empty() || body_.digests.back().tick != body_.ticks)
        body_.digests.push_back({body_.ticks, state_digest(g_)});
    header_["character"] = g_.glob.characters_current;
    header_["results"] = results_json(results_of(*g_.round()));
    const double points = g_.round()->points;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    written_ = (std::filesystem::path(folder_) /
                (utc_stamp() + "-" + num::to_text(points) + "-" + std::to_string(tick) + ".rfr"))
                   .string();
    out_ = std::make_unique<pending_write>(written_);
    out_->writer.write(replay::write_file(header_, body_));
}

bool replay_recorder::finish(std::string* why) {
    if (!out_) return true;
    if (!out_->writer.wait(std::chrono::seconds(2))) {
        if (why) *why = "the replay " + written_ + " was still being written";
        return false;
    }
    const save_writer::status s = out_->writer.state();
    if (s.failing) {
        if (why)
            *why = "the replay " + written_ + " could not be written: " + std::strerror(s.error);
        return false;
    }
    return true;
}

replay_check check_replay(std::string_view bytes) {
    replay_check c;
    auto unreadable = [&](std::string why) {
        c.unverifiable = true;
        c.reason = std::move(why);
        return c;
    };
    std::string why;
    std::optional<replay::file> f = replay::read_file(bytes, &why);
    if (!f) return unreadable(why);
    c.header = f->header;
    const nlohmann::json& h = f->header;
    auto text = [&](const char* key) {
        auto it = h.find(key);
        return it != h.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!h.contains("play") || !h["play"].is_number_integer() || h["play"] != play_version)
        return unreadable(std::string("it was recorded by play version ")
                              .append(h.contains("play") ? h["play"].dump() : "(none)")
                              .append("; this game plays version ")
                              .append(std::to_string(play_version)));
    engine_options eo;
    eo.system.name = text("profile");
    const std::string display = text("display");
    const std::size_t x = display.find('x');
    const auto seed = num::parse_digits(text("seed"));
    if (eo.system.name.empty() || x == std::string::npos || !seed)
        return unreadable("its header lacks the profile, the display or the seed");
    eo.seed = *seed;
    eo.system.display_width = std::atoi(display.c_str());
    eo.system.display_height = std::atoi(display.c_str() + x + 1);
    const auto games_service = h.find("games_service");
    eo.games_service_available =
        games_service == h.end() || !games_service->is_boolean() || games_service->get<bool>();
    const auto ads = h.find("ads_ready_after");
    eo.ads_ready_after = ads != h.end() && ads->is_number_integer() ? ads->get<std::int64_t>() : -1;
    eo.save_dir = "";

    game g(eo);
    register_all_kinds(g);
    if (!g.load(&why)) return unreadable("broken asset: " + why);
    // The mixer's voices are part of the simulation (the music asks what is playing); nothing is
    // rendered or heard.
    mixer_backend sound;
    sound.load(g.options.content);
    g.sound.set_backend(&sound);
    g.save.ini.load_detached(f->b.start);
    g.start();

    const replay::body& b = f->b;
    std::size_t next_event = 0, next_digest = 0;
    std::string& reason = c.reason;
    while (g.tick_count < b.ticks) {
        const auto tick = static_cast<std::uint32_t>(g.tick_count + 1);
        while (next_event < b.events.size() && b.events[next_event].tick <= tick)
            g.queue_input(b.events[next_event++].in);
        g.tick();
        if (next_digest < b.digests.size() && b.digests[next_digest].tick == tick) {
            if (b.digests[next_digest].value != state_digest(g)) {
                c.differs_at = tick;
                reason = "the state differs at tick " + std::to_string(tick);
                break;
            }
            ++next_digest;
        }
        if (round_over(g) && tick < b.ticks) {
            reason = "the round ended at tick " + std::to_string(tick) + ", not at " +
                     std::to_string(b.ticks);
            break;
        }
    }
    const round_state* rs = g.round();
    const round_results got = rs ? results_of(*rs) : round_results{};
    if (reason.empty() && !round_over(g)) reason = "the round did not end where it claims";
    c.results = results_json(got);
    if (reason.empty()) {
        const auto claimed_at = h.find("results");
        const nlohmann::json claimed = claimed_at != h.end() && claimed_at->is_object()
                                           ? *claimed_at
                                           : nlohmann::json::object();
        for (const auto& [k, v] : c.results.items())
            if (!claimed.contains(k) || claimed[k] != v) {
                reason = "the results differ: " + k + " is " + v.dump() + ", not " +
                         (claimed.contains(k) ? claimed[k].dump() : std::string("missing"));
                break;
            }
    }
    g.sound.set_backend(nullptr);
    c.ticks = g.tick_count;
    c.verified = reason.empty();
    return c;
}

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
