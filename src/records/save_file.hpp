// The save file rivetfall.vk and the five operations every remembering kind uses.
#pragma once

#include "platform/num.hpp"
#include "world/save_store.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace rf {

// What sc_get returns: a number, or the stored text when that text has no decimal digit.
struct save_value {
    bool is_text = false;
    double number = 0;
    std::string text;

    // Callers that want a number read a text as 0.
    double as_number() const { return is_text ? 0 : number; }
    // Callers that want an int also read a number outside int's range as 0, as if missing (only
    // an edited file holds one: "1e19").
    int as_int() const { return num::to_integer<int>(as_number()).value_or(0); }
};

// How a stored text reads (sc_get). The text is trimmed first.
// - no decimal digit at all ("", "abc", "nan", "inf"): returned as that text;
// - otherwise the decimal number at its start: "12" 12, "-5" -5, "+3" 3, "2.50" 2.5, "1e3" 1000,
//   "12abc" 12, ".5" 0.5;
// - a text with digits that does not start with a number ("abc12", "--1") reads 0;
// - a number too large to hold ("1e999") or not finite reads 0.
save_value sc_parse(std::string_view text);

// A run of accesses to the save file (sc_open to sc_close): the file of that base name
// ("rivetfall" gives rivetfall.vk in the save folder) is opened as the bracket is made and closed,
// the changes made since written, as it ends.
class sc_bracket {
  public:
    explicit sc_bracket(save_store& s, std::string_view base = "rivetfall");
    ~sc_bracket();
    sc_bracket(const sc_bracket&) = delete;
    sc_bracket& operator=(const sc_bracket&) = delete;

  private:
    save_store& s_;
};
// What the player is told about the save, in their words: that progress is not being saved and
// why, and that a damaged save was kept as a copy. Empty when all is well.
std::vector<std::string> sc_notices(const save_store& s);
// Prints each notice not printed before on standard error, with the file and the system's reason.
void sc_tell_notices(save_store& s);
// Waits for the save's writer to catch up (at most two seconds).
bool sc_flush(save_store& s);
// The storage under the save folder could not keep what was written to it (`error` is the errno
// that says how: ENOSPC for a full one): saving is off, and the notices say so as they say it of
// a write that failed.
void sc_storage_failed(save_store& s, int error, std::string detail);
// Whether `bytes` would serve as the save file, read as the game reads it at start: empty when
// they would, else why not, in the player's words ("it is not a text file"). A file the reader
// would keep a damaged copy of, or that holds no key at all, is refused.
std::string sc_import_refusal(std::string_view bytes);

save_value sc_get(const save_store& s, std::string_view section, std::string_view key);
// Stores a number; returns it unchanged.
double sc_set(save_store& s, std::string_view section, std::string_view key, double value);
// Stores a text (as a number when it denotes one); returns it unchanged.
std::string sc_set(save_store& s, std::string_view section, std::string_view key,
                   std::string_view value);
// Adds `amount` (0 counts as 1) to the stored number (0 when absent) and returns the sum.
double sc_inc(save_store& s, std::string_view section, std::string_view key, double amount);
double sc_inc(save_store& s, std::string_view section, std::string_view key,
              std::string_view amount);

} // namespace rf
