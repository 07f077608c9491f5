// Renaming by the game's own tables, read when a post is made: they are filled at the game's
// start, after the backend is attached.
#include "frontend/desktop_ids.hpp"

#include "records/achievements.hpp"
#include "world/game.hpp"

namespace rf {
namespace {

template <class Rows> std::string desktop_id(const Rows& rows, const std::string& id) {
    for (const auto& row : rows)
        if (!row.id_other.empty() && (row.id_ios == id || row.id_android == id))
            return row.id_other;
    return id;
}

} // namespace

void desktop_ids::post_achievement(const std::string& id, double percent) {
    service_.post_achievement(desktop_id(g_.part<achievement_tables>().achievements, id), percent);
}

void desktop_ids::post_score(const std::string& id, double value) {
    service_.post_score(desktop_id(g_.part<achievement_tables>().leaderboards, id), value);
}

} // namespace rf
