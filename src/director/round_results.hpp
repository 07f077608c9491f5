// The end of a round: best and lifetime statistics, leaderboards, achievements, the game-over
// panel.
#pragma once

namespace rf {

class game;

// Runs on the request "dead", right after the director has set its state to "game over".
void rf_round_results(game& gm);

} // namespace rf
