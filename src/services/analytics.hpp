// The game's analytics calls: start-up, screen views and events.
#pragma once

#include <string>

namespace rf {

class game;

// Initialises the analytics service with the configured property and sends "Game - Loaded".
void rf_analytics_ini(game& g);
void rf_analytics_screen(game& g, const std::string& screen_name);
void rf_analytics_event(game& g, const std::string& category, const std::string& action,
                        const std::string& label, double value = 1);

} // namespace rf
