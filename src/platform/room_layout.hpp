// A room's layout as its file gives it: size, tile layers and placed instances.
#pragma once

#include "platform/fields.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rf {

class engine;
struct sprite;

struct placed_instance {
    std::string kind;
    double x = 0, y = 0;
    std::vector<std::pair<std::string, std::string>>
        settings; // field=value, applied after creation
};

struct tile_layer {
    const sprite* pic = nullptr;
    int frame = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // filled with copies of the picture from (x1, y1)
    double depth = 0;
};

struct room_layout {
    std::string name;
    double width = 640, height = 1100;
    std::vector<tile_layer> tiles;
    std::vector<placed_instance> instances;
    std::vector<std::string> unknown_kinds; // placed kinds that are not registered (left out)
};

// Parses a room file (docs/assets.md). Kinds and sprites are checked against the engine.
bool parse_room(std::string_view name, std::string_view text, const engine& eng, room_layout& out,
                std::string* error);

// Writes one field of `obj` from text; false when there is no such field or the text does not fit.
bool set_field(has_fields& obj, std::string_view field, std::string_view value);

} // namespace rf
