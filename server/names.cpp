// The word lists behind generated names.
#include "names.hpp"

#include "crypto.hpp"

#include <array>
#include <string_view>

namespace rf::scores {
namespace {

constexpr std::array<std::string_view, 24> firsts = {
    "Rusty",   "Bolted", "Sparky", "Chrome", "Copper", "Gusty",  "Windy",   "Neon",
    "Static",  "Dusty",  "Brassy", "Tinny",  "Zippy",  "Clanky", "Turbo",   "Lofty",
    "Humming", "Rivety", "Greasy", "Shiny",  "Wobbly", "Jolty",  "Rooftop", "Midnight"};
constexpr std::array<std::string_view, 24> seconds = {
    "Robot",   "Roof",   "Bag",    "Fence",    "Jetpack",  "Rivet", "Bolt",   "Chimney",
    "Antenna", "Gutter", "Girder", "Sprocket", "Gizmo",    "Ledge", "Crane",  "Pigeon",
    "Widget",  "Cog",    "Piston", "Gasket",   "Skylight", "Vent",  "Ladder", "Spanner"};

} // namespace

std::string generated_name(int attempt) {
    // 1 to 999 at first; each attempt past the fourth allows a digit more, as the name's length
    // allows.
    unsigned range = 999;
    for (int i = 4; i < attempt && range < 99999999u; ++i)
        range = range * 10 + 9;
    for (;;) {
        std::string name(firsts[random_below(firsts.size())]);
        name.append(" ").append(seconds[random_below(seconds.size())]);
        name.append(" ").append(std::to_string(1 + random_below(range)));
        if (name.size() <= 20) return name;
    }
}

} // namespace rf::scores
