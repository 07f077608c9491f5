// Picks the kind of every new baddie.
#pragma once

#include <string>

namespace rf {

class game;

// One of the five kinds that fly in play, each with equal chance.
std::string rf_baddie_random(game& gm);

} // namespace rf
