// Display names the service hands new players: two words of the rooftops and a number.
#pragma once

#include <string>

namespace rf::scores {

// A name of at most 20 characters, "Rusty Jetpack 417"; `attempt` (0 up) widens the number's
// range, for when the names tried before were taken.
std::string generated_name(int attempt);

} // namespace rf::scores
