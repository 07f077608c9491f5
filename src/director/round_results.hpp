// The records of a finished round: best and lifetime statistics, leaderboards, achievements.
#pragma once

namespace rf {

class game;

// Runs on the request "dead", right after the director has set its state to "game over".
void rf_round_results(game& gm);

} // namespace rf
