// The state dump, and reading and writing fields by path ("control_game.points", "globals.coins").
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace rf {

class game;
class has_fields;
class instance;

nlohmann::json fields_to_json(has_fields& obj);
nlohmann::json dump_state(game& g);
// JSON as text (indented by `indent`, or on one line for -1). Texts hold whatever bytes came in
// (a save file, a script); any that are not UTF-8 are written as U+FFFD, so the text is always
// valid JSON.
std::string json_text(const nlohmann::json& j, int indent = -1);
// The state dump as text, written to `path` whole or not at all; false with *error naming the
// file.
bool write_dump(game& g, const std::string& path, std::string* error);
// The save file as it stands on disk: { section: { key: number or text } }.
nlohmann::json dump_save(game& g);

// Paths: "tick"; "camera.x|y|w|h"; "globals.F"; "counts.KIND"; "music" (the tracks playing, joined
// by commas); "save.SECTION.KEY"; "log.NAME.count"; "log.NAME.INDEX.FIELD" (negative INDEX from the
// end); "KIND.F" (the first instance of KIND or a kind derived from it); "KIND" alone (its id, or
// null when there is none).
std::optional<nlohmann::json> read_path(game& g, std::string_view path, std::string* error);
bool write_path(game& g, std::string_view path, std::string_view value, std::string* error);

} // namespace rf
