// Analytics calls.
#include "services/analytics.hpp"

#include "build_config.hpp"
#include "world/game.hpp"

namespace rf {

// Passes start-up, screen views and events to the game's analytics service unchanged; init has to
// come before the first screen view, which rf_analytics_ini sends itself.
void rf_analytics_ini(game& g) {
    g.analytics.init(build_config::analytics_property, 0);
    rf_analytics_screen(g, "Game - Loaded");
}

void rf_analytics_screen(game& g, const std::string& screen_name) {
    g.analytics.screen_view(screen_name);
}

void rf_analytics_event(game& g, const std::string& category, const std::string& action,
                        const std::string& label, double value) {
    g.analytics.event(category, action, label, value);
}

} // namespace rf
