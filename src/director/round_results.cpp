// The records of a finished round: best and lifetime statistics, leaderboards, achievements.
#include "director/round_results.hpp"

#include "director/control_game.hpp"
#include "platform/num.hpp"
#include "records/achievements.hpp"
#include "records/save_file.hpp"
#include "services/ads.hpp"
#include "services/analytics.hpp"
#include "ui/screens.hpp"
#include "world/game.hpp"

#include <string>

namespace rf {

namespace {

// The status check keeps an achievement from being posted again in later rounds: this runs after
// every round, and a post goes out only while the status reads 0.
void complete_if_new(game& gm, std::string_view name, bool condition) {
    if (condition && gs_status(gm, name) == 0) gs_post(gm, name, 100);
}

// The achievement each character earns by finishing a round as it.
std::string_view character_achievement(const std::string& bot_name) {
    // Names must match exactly, capitals included. Any other bot gets the empty view, which the
    // caller has to test for.
    if (bot_name == "Mr Mayor") return "Be The Mayor";
    if (bot_name == "Ms May") return "Girls Rule And Boys Drool";
    if (bot_name == "Pepper Pulse") return "Pulse Prince";
    if (bot_name == "Zombie") return "Walker";
    if (bot_name == "TMNT Red") return "Hero In A Half Shell";
    return {};
}

} // namespace

// Without a round nothing happens at all: no ad request, no records, no panel.
void rf_round_results(game& gm) {
    round_state* d = gm.round();
    if (d == nullptr) return;

    // Counted before the records are written, so the first game over of a launch already asks.
    ad_interstitial_load(gm);

    {
        // Lives until the inner block closes, so it spans the statistics writes but not the
        // lifetime posts after them.
        const sc_bracket bracket(gm.save);
        // Strictly greater: equalling the best score neither rewrites it nor posts it again.
        if (num::gt(d->points, sc_get(gm.save, "stats", "score_best").as_number())) {
            sc_set(gm.save, "stats", "score_best", d->points);
            gs_post_score(gm, "Score (Best)", d->points);
        }
        if (num::gt(d->round_time, sc_get(gm.save, "stats", "time_survived_best").as_number())) {
            sc_set(gm.save, "stats", "time_survived_best", d->round_time);
            // The board takes hundredths of a second: 83.25 s is posted as 8325.
            gs_post_score(gm, "Time Survived (Best)", d->round_time * 100);
        }
        // The totals sc_inc returns stay in the round state, because the lifetime posts and the
        // bot-count achievements below read them. This block must therefore run first.
        d->points_lifetime = sc_inc(gm.save, "stats", "score_lifetime", d->points);
        d->round_time_lifetime = sc_inc(gm.save, "stats", "time_survived", d->round_time);
        d->bots_deactivated_lifetime =
            sc_inc(gm.save, "stats", "bots_deactivated", d->bots_deactivated);
        d->coins_collected_lifetime =
            sc_inc(gm.save, "stats", "coins_collected", d->coins_collected);
        sc_inc(gm.save, "stats", "bots_missed", d->bots_missed);
        sc_inc(gm.save, "stats", "weapon_hit", d->weapon_hit);
        sc_inc(gm.save, "stats", "weapon_miss", d->weapon_miss);
        d->saved = {gm.tick_count, d->points, d->round_time, d->bots_deactivated,
                    d->coins_collected};
    }

    gs_post_score(gm, "Score (Lifetime)", d->points_lifetime);
    gs_post_score(gm, "Time Survived (Lifetime)", d->round_time_lifetime * 100);
    gs_post_score(gm, "Bots Deactivated", d->bots_deactivated_lifetime);
    gs_post_score(gm, "Coins Collected", d->coins_collected_lifetime);

    complete_if_new(gm, "New Recruit", true);
    // The score thresholds look at this round alone and include the limit itself, so exactly 15080
    // points is enough.
    complete_if_new(gm, "Minimum Wage", num::ge(d->points, 15080));
    complete_if_new(gm, "Half Way There", num::ge(d->points, 500000));
    complete_if_new(gm, "Like A Boss", num::ge(d->points, 1000000));
    // Lifetime counts already include this round: 1330 bots before it and 10 in it make 1340,
    // which passes 1337 now.
    complete_if_new(gm, "1337", num::ge(d->bots_deactivated_lifetime, 1337));
    complete_if_new(gm, "Over 9000!", num::ge(d->bots_deactivated_lifetime, 9001));
    complete_if_new(gm, "I Am Legend", num::ge(d->bots_deactivated_lifetime, 1000000));
    const std::string_view by_character = character_achievement(gm.glob.bot_name);
    if (!by_character.empty()) complete_if_new(gm, by_character, true);

    rf_analytics_event(gm, "Stats", "Deaths", gm.glob.bot_name, 1);

    // Last, so that the panel reads a best score or time this round has just set.
    ui_open_game_over(gm);
}

} // namespace rf
