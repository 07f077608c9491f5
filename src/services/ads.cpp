// Advertisements through the ad service.
#include "services/ads.hpp"

#include "build_config.hpp"
#include "world/game.hpp"

namespace rf {

namespace {
// Puts the game's banner and interstitial calls in front of the ad service, with each call
// checking the ads_disabled flag first. ad_ini sets the counters and chooses the ad units by
// system; ad_interstitial_load then uses those counters to decide which calls reach the service.
bool ads_off(const game& gm) {
    return gm.glob.ads_disabled == 1;
}
} // namespace

void ad_ini(game& gm) {
    gm.glob.ad_interstitial_show_after = 4;
    gm.glob.ad_interstitial_show_count = 4;
    // Moved in from a string: GCC 12 at -O3 takes the literal's assignment here for an overlapping
    // copy (a false -Wrestrict).
    gm.glob.ad_banner_in_game = std::string("0");
    // The counters and the "0" banner unit are set before this check, so they hold values even
    // with ads off.
    if (ads_off(gm)) return;
    if (gm.options.system.name == "ios") {
        gm.ads.init(build_config::ad_unit_ios_interstitial);
        gm.glob.ad_banner_in_game = build_config::ad_unit_ios_banner;
    } else {
        gm.ads.init(build_config::ad_unit_other_interstitial);
        gm.glob.ad_banner_in_game = build_config::ad_unit_other_banner;
    }
}

void ad_banner_add(game& gm, const std::string& unit) {
    if (ads_off(gm)) return;
    ad_banner_remove(gm);
    gm.ads.banner_add(unit, 1);
    double w = gm.ads.banner_width();
    double h = gm.ads.banner_height();
    gm.ads.banner_move((gm.options.system.display_width - w) / 2,
                       gm.options.system.display_height - h);
}

void ad_banner_remove(game& gm) {
    if (ads_off(gm)) return;
    gm.ads.banner_remove();
}

void ad_interstitial_load(game& gm) {
    if (ads_off(gm)) return;
    globals& gl = gm.glob;
    // Both numbers start at 4, so the first call loads and sets the count to 1; the next three
    // raise it to 4, and the fifth loads again.
    if (gl.ad_interstitial_show_count == gl.ad_interstitial_show_after) {
        gl.ad_interstitial_show_count = 1;
        gm.ads.interstitial_load();
    } else {
        gl.ad_interstitial_show_count += 1;
    }
}

std::string ad_interstitial_status(game& gm) {
    if (ads_off(gm)) return "ads are off";
    return gm.ads.interstitial_status();
}

void ad_interstitial_show(game& gm) {
    if (ads_off(gm)) return;
    gm.ads.interstitial_show();
    if (music_cues* m = gm.music()) m->ad_interstitial = 1;
    gm.sound.stop_all();
}

} // namespace rf
