// The script language of the headless runner.
#include "frontend/script.hpp"

#include "director/game.hpp"
#include "frontend/dump.hpp"
#include "frontend/quit_signal.hpp"
#include "frontend/screenshot.hpp"
#include "platform/num.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace rf {
namespace {

// Reads a runner script into commands and carries them out on a game. parse_script checks word
// counts, numbers, keys and operators line by line but keeps the arguments as text, so run_script
// converts the same words again and counts on the earlier checks having passed. Input commands
// queue events that the following headless_tick calls deliver, while until and expect poll a path
// through compare. The quit signal is looked at between commands and inside the waiting loops, and
// a script stopped by it returns 0 like one that finished.
bool split_words(const std::string& line, std::vector<std::string>& out, std::string& err) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                err = "unclosed quote";
                return false;
            }
            // Keeps both quotes on the word: compare reads them as a request for text, and unquote
            // removes them later. An empty text "" thus still arrives as a word of two characters.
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

// Accepts a word only if the whole of it is one finite number; *out is written only on success.
bool is_number(const std::string& s, double* out = nullptr) {
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // from_chars stops at the first character it cannot use, so 12px leaves p short of the end and
    // is refused. It also understands inf and nan, which the isfinite test turns away.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(d))
        return false;
    if (out) *out = d;
    return true;
}

// Whole numbers from 0 to a billion (a script that waits longer is a mistake, not a plan).
bool is_count(const std::string& s) {
    double d = 0;
    // Judged by value, not spelling: 1e3 passes as 1000 and 2.5 fails against its floor of 2. The
    // cap of a billion also keeps the cast in to_count within a 32-bit long.
    return is_number(s, &d) && std::isfinite(d) && d >= 0 && d <= 1e9 && d == std::floor(d);
}

// Meant for words that is_count has accepted; a word that is no number gives 0, since d keeps its
// starting value.
long to_count(const std::string& s) {
    double d = 0;
    is_number(s, &d);
    return static_cast<long>(d);
}

// compare handles five of these by name and takes whatever is left as >=, so a new operator needs
// a branch there as well.
const std::set<std::string> ops = {"==", "!=", "<", "<=", ">", ">="};

std::string unquote(const std::string& s) {
    // At least two characters are needed, or a single quote mark would count as both ends.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool compare(const nlohmann::json& have, const std::string& op, const std::string& want_raw) {
    std::string want = unquote(want_raw);
    double w = 0;
    // front() is reached only after is_number has succeeded, so the word is not empty. Quotes
    // around a number, as in "7", switch the comparison to text.
    bool want_num = is_number(want, &w) && want_raw.front() != '"';
    if (have.is_number() && want_num) {
        double h = have.get<double>();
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
        // == holds only for the word null, != for any other word, and the ordering operators never
        // hold.
        return op == "==" ? is_null : op == "!=" ? !is_null : false;
    }
    // A number compared with a word that is not one ends up here: 3 against abc compares "3" with
    // "abc". Text order goes by bytes, so "10" comes before "9".
    std::string h = have.is_string() ? have.get<std::string>() : have.dump();
    if (op == "==") return h == want;
    if (op == "!=") return h != want;
    if (op == "<") return h < want;
    if (op == "<=") return h <= want;
    if (op == ">") return h > want;
    return h >= want;
}

// Used in failure messages, where the quotes mark a value that is text.
std::string show(const nlohmann::json& j) {
    return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump();
}

} // namespace

// Stops at the first bad line, with the commands from the lines before it already appended to out.
bool parse_script(const std::string& text, std::vector<script_command>& out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto bad = [&](const std::string& msg) {
        if (error) *error = "script line " + std::to_string(n) + ": " + msg;
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so messages and script_command::line point at
        // the real line.
        ++n;
        std::vector<std::string> w;
        std::string err;
        if (!split_words(line, w, err)) return bad(err);
        if (w.empty()) continue;
        script_command c{n, w[0], {w.begin() + 1, w.end()}};
        const auto& a = c.args;
        const std::string& cmd = c.name;
        if (cmd == "wait") {
            if (a.size() != 1 || !is_count(a[0])) return bad("wait N");
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            // The order matters: to_count runs only once is_count has accepted the slot, and then
            // the upper bound of 4 is checked.
            if (a.size() != 3 || !is_count(a[0]) || to_count(a[0]) > 4 || !is_number(a[1]) ||
                !is_number(a[2]))
                return bad(cmd + " S X Y, with S from 0 to 4");
        } else if (cmd == "tap") {
            if (a.size() != 2 || !is_number(a[0]) || !is_number(a[1])) return bad("tap X Y");
        } else if (cmd == "key") {
            if (a.size() != 2 || (a[0] != "down" && a[0] != "up" && a[0] != "press"))
                return bad("key down|up|press K");
            // key_from_name answers key::count for a name it does not know.
            if (key_from_name(a[1]) == key::count) return bad("unknown key '" + a[1] + "'");
        } else if (cmd == "create") {
            if (a.size() < 3 || !is_number(a[1]) || !is_number(a[2]))
                return bad("create KIND X Y [field=value ...]");
            for (std::size_t i = 3; i < a.size(); ++i)
                if (a[i].find('=') == std::string::npos)
                    return bad("create: '" + a[i] + "' is not field=value");
        } else if (cmd == "set") {
            if (a.size() != 2) return bad("set PATH VALUE");
        } else if (cmd == "until") {
            // Either three words, or five with "max" as the fourth; "until tick > 10 max" has four
            // and is refused.
            if (!(a.size() == 3 || (a.size() == 5 && a[3] == "max" && is_count(a[4]))) ||
                !ops.count(a[1]))
                return bad("until PATH OP VALUE [max N]");
        } else if (cmd == "expect") {
            if (a.size() != 3 || !ops.count(a[1])) return bad("expect PATH OP VALUE");
        } else if (cmd == "dump" || cmd == "shot") {
            if (a.size() != 1) return bad(cmd + " FILE");
        } else {
            return bad("unknown command '" + cmd + "'");
        }
        // a and cmd refer into c, so nothing may read them after this move.
        out.push_back(std::move(c));
    }
    return true;
}

void headless_tick(game& g) {
    g.tick();
}

// Results are 0 for a finished or interrupted script, 1 for a condition that was not met and 2 for
// a command that could not be carried out; only 1 and 2 set *message.
int run_script(game& g, const std::vector<script_command>& cmds, std::string* message) {
    auto at = [&](const script_command& c, const std::string& msg) {
        if (message) *message = "script line " + std::to_string(c.line) + ": " + msg;
    };
    // The event is only put in the queue, so a script needs a tick after it, from wait or another
    // command, before the game reacts.
    auto pointer = [&](input_event::type t, int slot, double x, double y) {
        input_event e{t, slot, x, y, key::count};
        g.queue_input(e);
    };
    auto keyev = [&](input_event::type t, key k) { g.queue_input({t, 0, 0, 0, k}); };
    for (const script_command& c : cmds) {
        if (quit_signal() != 0) return 0; // asked to quit: the script stops here
        const auto& a = c.args;
        if (c.name == "wait") {
            // The signal is tested before each tick, so even a very long wait ends promptly; the
            // check at the head of the command loop then stops the rest.
            for (long i = 0, n = to_count(a[0]); i < n && quit_signal() == 0; ++i)
                headless_tick(g);
        } else if (c.name == "down" || c.name == "move" || c.name == "up") {
            auto t = c.name == "down" ? input_event::type::pointer_down
                     : c.name == "up" ? input_event::type::pointer_up
                                      : input_event::type::pointer_move;
            // The slot was limited to 0 to 4 by the parser, so the narrowing to int loses nothing.
            pointer(t, static_cast<int>(to_count(a[0])), std::stod(a[1]), std::stod(a[2]));
        } else if (c.name == "tap") {
            double x = std::stod(a[0]), y = std::stod(a[1]);
            // The tick between the two events gives the game one tick with the pointer down before
            // it is lifted.
            pointer(input_event::type::pointer_down, 0, x, y);
            headless_tick(g);
            pointer(input_event::type::pointer_up, 0, x, y);
            headless_tick(g);
        } else if (c.name == "key") {
            key k = key_from_name(a[1]);
            if (a[0] == "down")
                keyev(input_event::type::key_down, k);
            else if (a[0] == "up")
                keyev(input_event::type::key_up, k);
            else {
                // down and up leave the timing to the script; press runs its own two ticks, one
                // after each event.
                keyev(input_event::type::key_down, k);
                headless_tick(g);
                keyev(input_event::type::key_up, k);
                headless_tick(g);
            }
        } else if (c.name == "create") {
            // Room units, for building scenes (contact sheets, set-ups a round would take long to
            // reach).
            instance* i = g.kinds.find(a[0])
                              ? g.world.create(a[0], std::stod(a[1]), std::stod(a[2]))
                              : nullptr;
            // An unknown kind skips create and yields null, so both kinds of failure end in the
            // same message.
            if (!i) {
                at(c, "cannot create a '" + a[0] + "'");
                return 2;
            }
            for (std::size_t k = 3; k < a.size(); ++k) {
                // The first equals sign divides name from value, so a value may hold more of them.
                // The fields set before a failing one stay set.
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
            // expect allows no waiting at all; until without max gives up after 36000 ticks.
            long max = c.name == "expect" ? 0 : (a.size() == 5 ? to_count(a[4]) : 36000);
            long waited = 0;
            while (true) {
                std::string err;
                auto v = read_path(g, a[0], &err);
                // No value means the path itself could not be read, which ends the script with 2;
                // a missing instance's field comes back as null and goes to compare.
                if (!v) {
                    at(c, err);
                    return 2;
                }
                // A quit leaves the loop as if the condition held, so an interrupted wait is not
                // reported as failed. Coming before the limit test, it also lets a match on the
                // final tick count: max 2 means looks after 0, 1 and 2 ticks.
                if (compare(*v, a[1], a[2]) || quit_signal() != 0) break;
                if (waited >= max) {
                    if (c.name == "expect")
                        at(c, "expected " + a[0] + " " + a[1] + " " + a[2] + ", but it is " +
                                  show(*v));
                    else
                        at(c, a[0] + " " + a[1] + " " + a[2] + " did not happen within " +
                                  std::to_string(max) + " ticks (it is " + show(*v) + ")");
                    return 1;
                }
                headless_tick(g);
                ++waited;
            }
        } else if (c.name == "dump") {
            std::ofstream out(a[0]);
            out << dump_state(g).dump(2) << '\n';
            // A failed open makes the writing above do nothing and leaves the stream in a failed
            // state, so this one test also catches a path that could not be opened.
            if (!out) {
                at(c, "cannot write " + a[0]);
                return 2;
            }
        } else if (c.name == "shot") {
            // What the title says of the save follows the writer: let it catch up, so that a
            // seed and a script always give the same picture.
            sc_flush(g.save);
            std::string err;
            if (!write_screenshot(g, a[0], &err)) {
                at(c, err);
                return 2;
            }
        }
    }
    return 0;
}

} // namespace rf
