// Text helpers.
#include "ui/text_helpers.hpp"

#include "platform/num.hpp"
#include "records/save_file.hpp"

#include <cmath>

namespace rf {

// Turns values into padded or comma-grouped text and draws outlined text. The overloads convert
// their argument and hand it to the main form, so each rule is written once.
std::string vk_string_pad(std::string_view value, std::string_view pad, int length, int at_end) {
    std::string s(value);
    if (pad.empty()) return s; // nothing to pad with; the loop would never end
    // A pad of several characters can overshoot: "7" padded in front with "ab" to length 4 becomes
    // "abab7".
    while (static_cast<int>(s.size()) < length) {
        if (at_end != 0)
            s += pad;
        else
            s.insert(0, pad);
    }
    return s;
}

std::string vk_string_pad(double value, std::string_view pad, int length, int at_end) {
    return vk_string_pad(num::to_text(value), pad, length, at_end);
}

std::string string_thousands(double value) {
    std::string s = num::to_text(std::floor(value));
    std::string sign;
    // The sign is set aside so that it is not counted as a digit; otherwise -999 would come out as
    // "-,999".
    if (!s.empty() && s.front() == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    if (s.size() <= 3) return sign + s;
    // The leading group holds one to three digits, never none, so no comma comes first: five
    // digits give 4 % 3 + 1 = 2, six give 3.
    std::size_t first = (s.size() - 1) % 3 + 1;
    std::string out = s.substr(0, first);
    for (std::size_t i = first; i < s.size(); i += 3)
        out.append(",").append(s, i, 3);
    return sign + out;
}

std::string string_thousands(std::string_view value) {
    return string_thousands(sc_parse(value).as_number());
}

void draw_text_outline_simple(canvas& c, double x, double y, std::string_view text,
                              color outline_colour) {
    color remembered = c.draw_color;
    c.draw_color = outline_colour;
    c.text(x - 1, y, text);
    c.text(x + 1, y, text);
    c.text(x, y + 1, text);
    c.text(x, y - 1, text);
    c.draw_color = remembered;
    c.text(x, y, text);
}

} // namespace rf
