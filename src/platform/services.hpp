// Outside services the game talks to, and the local stand-ins that answer for them here.
#pragma once

#include "platform/files.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

// One field of a log entry for call_log::add_fields: a name and a text, a whole number, a truth
// or a real. The texts are viewed, not copied: a field lives as long as the call it is made for.
class log_field {
  public:
    enum class type { text, whole, truth, real };
    log_field(std::string_view name, std::string_view text)
        : name_(name), type_(type::text), text_(text) {}
    log_field(std::string_view name, const char* text) : log_field(name, std::string_view(text)) {}
    log_field(std::string_view name, const std::string& text)
        : log_field(name, std::string_view(text)) {}
    log_field(std::string_view name, int whole) : log_field(name, std::int64_t{whole}) {}
    log_field(std::string_view name, std::int64_t whole)
        : name_(name), type_(type::whole), whole_(whole) {}
    log_field(std::string_view name, bool truth) : name_(name), type_(type::truth), truth_(truth) {}
    log_field(std::string_view name, double real) : name_(name), type_(type::real), real_(real) {}

    std::string_view name() const { return name_; }
    type kind() const { return type_; }
    std::string_view text() const { return text_; }
    std::int64_t whole() const { return whole_; }
    bool truth() const { return truth_; }
    double real() const { return real_; }

  private:
    std::string_view name_;
    type type_;
    std::string_view text_;
    std::int64_t whole_ = 0;
    bool truth_ = false;
    double real_ = 0;
};

// Each stand-in records its calls, with the tick, for the state dump.
class call_log {
  public:
    explicit call_log(const std::int64_t* tick) : tick_(tick) {}
    // Records the entry with the tick and returns it as recorded.
    nlohmann::json add(const nlohmann::json& entry);
    // Records the same entry as add() would with these fields as a json object (the same bytes
    // kept), without making the json: for the calls a round makes every few ticks (the sounds
    // played, the analytics events), where making it cost more than the rest of the tick.
    void add_fields(std::initializer_list<log_field> fields);
    // The kept entries, oldest first. The reference stays valid; its contents are brought up to
    // date by the next call.
    const nlohmann::json& entries() const;
    std::size_t size() const { return starts_.size(); }
    // Entries dropped from the front so that a game left running for hours keeps a bounded log.
    std::int64_t dropped() const { return dropped_; }

    // The log keeps at least the newest `keep` entries and never more than twice that. A
    // thousand is more than any script looks back over.
    static constexpr std::size_t keep = 1000;

  private:
    // Lets the oldest half go once the log holds twice `keep`, then opens the next entry.
    void start_entry();
    const std::int64_t* tick_;
    // The kept entries as MessagePack one after another in one buffer, which the trims reuse.
    // Kept as json, an entry took about 600 bytes in seven or eight heap blocks, and a long run's
    // churn of them kept the heap growing (docs/performance.md). MessagePack keeps floating values
    // with their exact bits and integers apart from them; a signed integer that is not negative
    // reads back as an unsigned one of the same value, which prints and compares the same. (CBOR
    // does the same at twice the cost a tick.)
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint32_t> starts_; // where each kept entry begins in bytes_
    std::int64_t dropped_ = 0;
    // Only read by the dump and scripts: unpacked when asked for, then kept and extended.
    mutable nlohmann::json view_ = nlohmann::json::array();
    mutable std::int64_t view_from_ = 0; // the number of the entry view_ starts with
};

// A leaderboard as the scores service last answered it: the top entries, the entries around
// the player and the player's own, for one board ("steam_1" and up) and period ("all", "week",
// "day").
struct board_entry {
    std::int64_t rank = 0; // ties share a rank
    std::string name;
    double value = 0;
};
struct board_view {
    std::vector<board_entry> top;
    std::vector<board_entry> around; // around the player; empty when they are on no board
    bool has_me = false;
    board_entry me;
};

// Where the service's screen reads its boards. Answers come from another thread, later: what it
// returns is read only for drawing, never by the simulation, so a round plays the same whatever
// the network says.
class board_source {
  public:
    virtual ~board_source() = default;
    // Asks for a board to be fetched (again); cheap, and never waits.
    virtual void want(const std::string& board, const std::string& period) = 0;
    // The last answer for that board and period, copied; nothing while none has arrived.
    virtual std::optional<board_view> view(const std::string& board,
                                           const std::string& period) const = 0;
    // The player's name on the boards (empty while unknown).
    virtual std::string player_name() const = 0;
};

// A real games service behind the local one: what the game posts goes on to it as well. Its
// answers come later, on a thread of its own; `available` is read between ticks alone.
class games_backend {
  public:
    virtual ~games_backend() = default;
    virtual bool available() const = 0;
    virtual void login() = 0;
    virtual void post_achievement(const std::string& id, double percent) = 0;
    virtual void post_score(const std::string& id, double value) = 0;
};

class games_service {
  public:
    explicit games_service(const std::int64_t* tick, bool available)
        : log(tick), available_(available) {}
    bool available() const { return available_; }
    // Only the tick's input applies this (outside::games_service_available and _unavailable,
    // posted through engine::post_outside), so that it holds for a whole tick and a replay has it.
    void set_available(bool a) { available_ = a; }
    void login();
    void post_achievement(const std::string& id, double percent);
    void post_score(const std::string& id, double value);
    void show_achievements();
    // The scores service's boards, when the game has one (the service's screen shows them);
    // null without it.
    board_source* boards() const { return boards_; }
    void set_boards(board_source* b) { boards_ = b; }
    // The service that the posts go on to (null: the local stand-in alone, which only logs).
    games_backend* backend() const { return backend_; }
    void set_backend(games_backend* b) { backend_ = b; }
    call_log log;

  private:
    bool available_;
    board_source* boards_ = nullptr;
    games_backend* backend_ = nullptr;
};

// There is no ad network here: banners never load and measure 0 x 0; an interstitial becomes
// "Ready" only when ready_after ticks have passed since its load request (never, when it is < 0).
class ad_service {
  public:
    ad_service(const std::int64_t* tick, std::int64_t ready_after)
        : log(tick), tick_(tick), ready_after_(ready_after) {}
    void init(const std::string& interstitial_unit);
    void banner_add(const std::string& unit, int size_code);
    double banner_width() const { return 0; }
    double banner_height() const { return 0; }
    void banner_move(double x, double y);
    void banner_remove();
    void interstitial_load();
    std::string interstitial_status() const;
    void interstitial_show();
    // The tick the interstitial was asked for (-1: none), for a replay that starts mid-run.
    std::int64_t loaded_at() const { return loaded_at_; }
    void restore_loaded_at(std::int64_t t) { loaded_at_ = t; }
    call_log log;

  private:
    const std::int64_t* tick_;
    std::int64_t ready_after_;
    std::int64_t loaded_at_ = -1;
};

class analytics_service {
  public:
    explicit analytics_service(const std::int64_t* tick) : log(tick), tick_(tick) {}
    // Also append every call as a JSON line to `path` (nothing leaves the machine); false with
    // *error when it cannot be opened.
    bool open_file(const std::string& path, std::string* error);
    // Closes that file; false with *error when a line could not be written or the close failed.
    bool close_file(std::string* error);
    void init(const std::string& property, int option);
    void screen_view(const std::string& name);
    void event(const std::string& category, const std::string& action, const std::string& label,
               double value);
    call_log log;

  private:
    const std::int64_t* tick_;
    void write(const nlohmann::json& j);
    append_file file_;
};

class web_browser {
  public:
    explicit web_browser(const std::int64_t* tick) : log(tick) {}
    virtual ~web_browser() = default;
    virtual void open(const std::string& url);
    call_log log;
};

} // namespace rf
