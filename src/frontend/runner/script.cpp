// The script language of the headless runner.
#include "frontend/runner/script.hpp"

#include "frontend/quit_signal.hpp"
#include "frontend/runner/dump.hpp"
#include "frontend/runner/screenshot.hpp"
#include "frontend/scores.hpp"
#include "platform/files.hpp"
#include "platform/num.hpp"
#include "records/save_file.hpp"
#include "world/game.hpp"

#include <cmath>
#include <set>
#include <sstream>

namespace rf {
namespace {

// Turns script text into checked commands and plays them against a game. parse_script cuts each
// line into words, checks their number and shape per command, and stores the numbers it read on
// the command; run_script then takes those numbers by position without testing them again, so it
// relies on commands that came through the parser. Pointer and key commands only queue input, and
// time passes solely through run_script's tick closure, which enforces the quit signal and the
// budget. until and expect read a path from the game and let compare judge it.
bool split_words(const std::string& line, std::vector<std::string>& out, std::string& err) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A comment starts only where a word could start, so a#b stays one word.
        if (line[i] == '#') break;
        if (line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                err = "unclosed quote";
                return false;
            }
            // The quotes stay on the word because compare needs them to tell the text "5" from the
            // number 5. A quote opens a text only at the start of a word: label="a b" splits into
            // label="a and b".
            out.push_back(line.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// A count (ticks to wait, a pointer slot) is a whole number up to a billion: a script that waits
// longer is a mistake, not a plan. A coordinate lies within a million units of the screen's
// corner: far off any screen, and far from where a position would overflow a pixel index.
constexpr double max_count = 1e9;
constexpr double max_coordinate = 1e6;

// Reads `word` as a number from lo to hi (a whole one when `whole`) onto `out`.
bool take_number(const std::string& word, double lo, double hi, bool whole,
                 std::vector<double>& out) {
    auto d = num::parse_real(word);
    // Both bounds are allowed. For a whole number the floor must equal the value, so 1.5 fails
    // (floor 1) and 2 passes.
    if (!d || *d < lo || *d > hi || (whole && *d != std::floor(*d))) return false;
    // Appending makes the order of the calls the order of the numbers: "tap 10 20" leaves {10,
    // 20}, which run_script reads as v[0] and v[1].
    out.push_back(*d);
    return true;
}

bool take_count(const std::string& word, std::vector<double>& out) {
    return take_number(word, 0, max_count, true, out);
}

bool take_coordinate(const std::string& word, std::vector<double>& out) {
    return take_number(word, -max_coordinate, max_coordinate, false, out);
}

// A number the parser took as a count, as the runner counts with it.
long count_of(double v) {
    return num::to_integer<long>(v).value_or(0);
}

// parse_script refuses operators outside this set, which lets compare treat its last return as >=
// without testing for it.
const std::set<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};

// The size test matters for a lone quote character, which is both front and back and would make
// size minus 2 wrap around.
std::string unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// Picks one of three ways to compare: as numbers, against null, or as text.
bool compare(const nlohmann::json& have, const std::string& op, const std::string& want_raw) {
    std::string want = unquote(want_raw);
    auto want_num = num::parse_real(want);
    // Quoting the wanted value forces a text comparison. With 10 in the game, < 9 compares numbers
    // and is false, while < "9" compares "10" with "9" byte by byte and is true.
    if (have.is_number() && want_num && want_raw.front() != '"') {
        double h = have.get<double>(), w = *want_num;
        if (op == "==") return num::eq(h, w);
        if (op == "!=") return num::ne(h, w);
        if (op == "<") return num::lt(h, w);
        if (op == "<=") return num::le(h, w);
        if (op == ">") return num::gt(h, w);
        return num::ge(h, w);
    }
    if (have.is_null()) {
        // A field of an instance that does not exist is no number and no text: it only equals null.
        bool is_null = want == "null";
        // Ordering operators are false on null, so "until KIND.F < 5" keeps waiting while there is
        // no such instance.
        return op == "==" ? is_null : op == "!=" ? !is_null : false;
    }
    // Values that are not text are compared by their JSON spelling, so a boolean matches the word
    // true or false.
    std::string h = have.is_string() ? have.get<std::string>() : json_text(have);
    if (op == "==") return h == want;
    if (op == "!=") return h != want;
    if (op == "<") return h < want;
    if (op == "<=") return h <= want;
    if (op == ">") return h > want;
    return h >= want;
}

// Texts are shown in quotes so that a failure message tells the text "5" from the number 5.
std::string show(const nlohmann::json& j) {
    if (!j.is_string()) return json_text(j);
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) of "\"" + text + "\"".
    std::string s = "\"";
    s += j.get_ref<const std::string&>();
    s += '"';
    return s;
}

} // namespace

// Commands are appended to out as their lines pass; after a failure the ones before the bad line
// are still there, so the caller must look at the result before using them.
bool parse_script(const std::string& text, std::vector<script_command>& out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto bad = [&](const std::string& msg) {
        if (error) *error = "script line " + std::to_string(n) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message is the line's place in the
        // script text.
        ++n;
        std::vector<std::string> w;
        std::string err;
        if (!split_words(line, w, err)) return bad(err);
        if (w.empty()) continue;
        // The names below are references into c, so they must not be used once c has been moved
        // into out.
        script_command c{n, w[0], {w.begin() + 1, w.end()}, {}};
        const auto& a = c.args;
        auto& nums = c.numbers;
        const std::string& cmd = c.name;
        if (cmd == "wait") {
            if (a.size() != 1 || !take_count(a[0], nums))
                return bad("wait N, with N a whole number from 0 to 1000000000");
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            // The && chain reads S, then X, then Y, and run_script depends on that order.
            if (a.size() != 3 || !take_number(a[0], 0, 4, true, nums) ||
                !take_coordinate(a[1], nums) || !take_coordinate(a[2], nums))
                return bad(cmd + " S X Y, with S from 0 to 4 and X, Y from -1000000 to 1000000");
        } else if (cmd == "tap") {
            if (a.size() != 2 || !take_coordinate(a[0], nums) || !take_coordinate(a[1], nums))
                return bad("tap X Y, with X, Y from -1000000 to 1000000");
        } else if (cmd == "key") {
            if (a.size() != 2 || (a[0] != "down" && a[0] != "up" && a[0] != "press"))
                return bad("key down|up|press K");
            // key::count stands for "no such key" here.
            if (key_from_name(a[1]) == key::count) return bad("unknown key '" + a[1] + "'");
        } else if (cmd == "create") {
            // Only the shape is checked: whether KIND exists is known only to a game, so
            // run_script tests that.
            if (a.size() < 3 || !take_coordinate(a[1], nums) || !take_coordinate(a[2], nums))
                return bad("create KIND X Y [field=value ...], with X, Y from -1000000 to 1000000");
            for (std::size_t i = 3; i < a.size(); ++i)
                if (a[i].find('=') == std::string::npos)
                    return bad("create: '" + a[i] + "' is not field=value");
        } else if (cmd == "set") {
            if (a.size() != 2) return bad("set PATH VALUE");
        } else if (cmd == "until") {
            // The limit is read only when all five words are there; with three words numbers stays
            // empty, and run_script takes that as the default limit.
            if (!(a.size() == 3 || (a.size() == 5 && a[3] == "max" && take_count(a[4], nums))) ||
                !ops.count(a[1]))
                return bad("until PATH OP VALUE [max N], with N a whole number from 0 to "
                           "1000000000");
        } else if (cmd == "expect") {
            if (a.size() != 3 || !ops.count(a[1])) return bad("expect PATH OP VALUE");
        } else if (cmd == "dump" || cmd == "shot") {
            if (a.size() != 1) return bad(cmd + " FILE");
        } else {
            return bad("unknown command '" + cmd + "'");
        }
        out.push_back(std::move(c));
    }
    return true;
}

// The availability change has to be posted before the tick that applies it; posted afterwards, it
// would reach the game one tick late.
void headless_tick(game& g) {
    follow_games_backend(g);
    g.tick();
    g.sound.render_some(headless_sound_slice);
}

// A stop by quit signal or spent budget also returns 0 and leaves *message alone; only results 1
// and 2 fill it.
int run_script(game& g, const std::vector<script_command>& cmds, std::string* message,
               const script_run& how) {
    auto at = [&](const script_command& c, const std::string& msg) {
        if (message) *message = "script line " + std::to_string(c.line) + ": " + msg;
    };
    // Queues only: the event waits for a later tick. key::count fills the key field, which a
    // pointer event has no use for.
    auto pointer = [&](input_event::type t, int slot, double x, double y) {
        input_event e{t, slot, x, y, key::count};
        g.queue_input(e);
    };
    auto keyev = [&](input_event::type t, key k) { g.queue_input({t, 0, 0, 0, k}); };
    // One tick, or false (and the script ends) once the budget is spent or a quit was asked for.
    std::int64_t ticks_run = 0;
    // With a budget of 3, three calls run a tick and the fourth returns false; a budget of 0 lets
    // none run.
    auto tick = [&] {
        if (quit_signal() != 0 || (how.tick_budget >= 0 && ticks_run >= how.tick_budget))
            return false;
        ++ticks_run;
        headless_tick(g);
        return true;
    };
    auto write = [&](const std::string& path, std::string_view bytes, std::string* err) {
        // An empty how.write tests as false, which selects the whole-file writer.
        return how.write ? how.write(path, bytes, err) : write_whole_file(path, {bytes}, err);
    };
    for (const script_command& c : cmds) {
        // Commands that run no tick, such as set and dump, would otherwise go on after a quit
        // request.
        if (quit_signal() != 0) return 0; // asked to quit: the script stops here
        const auto& a = c.args;
        const auto& v = c.numbers;
        if (c.name == "wait") {
            for (long i = 0, n = count_of(v[0]); i < n; ++i)
                if (!tick()) return 0;
        } else if (c.name == "down" || c.name == "move" || c.name == "up") {
            auto t = c.name == "down" ? input_event::type::pointer_down
                     : c.name == "up" ? input_event::type::pointer_up
                                      : input_event::type::pointer_move;
            // No tick follows, so several pointer lines in a row reach the game together at the
            // next tick.
            pointer(t, static_cast<int>(count_of(v[0])), v[1], v[2]);
        } else if (c.name == "tap") {
            // Press and release are queued a tick apart so that the game sees the pointer held for
            // one tick; a tap therefore takes two ticks.
            pointer(input_event::type::pointer_down, 0, v[0], v[1]);
            if (!tick()) return 0;
            pointer(input_event::type::pointer_up, 0, v[0], v[1]);
            if (!tick()) return 0;
        } else if (c.name == "key") {
            // The parser stored no key, only checked the name, so the lookup is repeated and
            // cannot come back as key::count.
            key k = key_from_name(a[1]);
            if (a[0] == "down")
                keyev(input_event::type::key_down, k);
            else if (a[0] == "up")
                keyev(input_event::type::key_up, k);
            else {
                // Like a tap, a press takes two ticks, with the key down during the first.
                keyev(input_event::type::key_down, k);
                if (!tick()) return 0;
                keyev(input_event::type::key_up, k);
                if (!tick()) return 0;
            }
        } else if (c.name == "create") {
            // Room units, for building scenes (contact sheets, set-ups a round would take long to
            // reach).
            instance* i = g.kinds.find(a[0]) ? g.world.create(a[0], v[0], v[1]) : nullptr;
            // Null means either that the kind is unknown, in which case create is not called, or
            // that create gave nothing.
            if (!i) {
                at(c, "cannot create a '" + a[0] + "'");
                return 2;
            }
            for (std::size_t k = 3; k < a.size(); ++k) {
                // Splits at the first equals sign, so label=a=b sets label to a=b. Fields are set
                // in order, and a failure leaves the instance and the earlier fields in place.
                auto eq = a[k].find('=');
                if (!set_field(*i, a[k].substr(0, eq), a[k].substr(eq + 1))) {
                    at(c, "cannot set " + a[k]);
                    return 2;
                }
            }
        } else if (c.name == "set") {
            std::string err;
            if (!write_path(g, a[0], a[1], &err)) {
                at(c, err);
                return 2;
            }
        } else if (c.name == "until" || c.name == "expect") {
            // expect is an until with a limit of 0: one look and no tick. With max 5 the value is
            // looked at up to six times, around five ticks.
            long max = c.name == "expect" ? 0 : (v.empty() ? 36000 : count_of(v[0]));
            long waited = 0;
            while (true) {
                std::string err;
                auto have = read_path(g, a[0], &err);
                // A path that cannot be read is a script error (2), unlike a null value, which is
                // simply compared.
                if (!have) {
                    at(c, err);
                    return 2;
                }
                // Tested before the limit, so a condition that comes true on the last allowed tick
                // still counts.
                if (compare(*have, a[1], a[2])) break;
                if (waited >= max) {
                    if (c.name == "expect")
                        at(c, "expected " + a[0] + " " + a[1] + " " + a[2] + ", but it is " +
                                  show(*have));
                    else
                        at(c, a[0] + " " + a[1] + " " + a[2] + " did not happen within " +
                                  std::to_string(max) + " ticks (it is " + show(*have) + ")");
                    return 1;
                }
                // Running out of budget while waiting ends the script with 0, not as a failed
                // condition.
                if (!tick()) return 0;
                ++waited;
            }
        } else if (c.name == "dump") {
            std::string err;
            if (!write(a[0], json_text(dump_state(g), 2) + "\n", &err)) {
                at(c, "cannot write the dump " + err);
                return 2;
            }
        } else if (c.name == "shot") {
            // What the title says of the save follows the writer: let it catch up, so that a
            // seed and a script always give the same picture.
            sc_flush(g.save);
            std::string png, err;
            // A null output makes screenshot_png stop after drawing, and the write below is
            // skipped by the same flag.
            if (!screenshot_png(g, how.encode_shots ? &png : nullptr, &err)) {
                at(c, err);
                return 2;
            }
            if (how.encode_shots && !write(a[0], png, &err)) {
                at(c, "cannot write the screenshot " + err);
                return 2;
            }
        }
    }
    return 0;
}

} // namespace rf
