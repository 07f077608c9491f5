// Advertisements: the banner during rounds and the interstitial after game overs.
#pragma once

#include <string>

namespace rf {

class game;

// Every operation does nothing (the status answers "ads are off") while ads_disabled is 1.
void ad_ini(game& gm);
// Replaces the banner by one of `unit`, centred on the bottom edge of the display.
void ad_banner_add(game& gm, const std::string& unit);
void ad_banner_remove(game& gm);
// Counts a game over; the 1st, 5th, 9th ... of a launch ask for an interstitial.
void ad_interstitial_load(game& gm);
std::string ad_interstitial_status(game& gm);
// Shows the loaded interstitial and silences the game until the next entry into the play room.
void ad_interstitial_show(game& gm);

} // namespace rf
