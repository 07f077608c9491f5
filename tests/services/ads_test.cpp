// Advertisements: silence while they are off, the ad units, the banner's place and the rhythm of
// interstitials.
#include "build_config.hpp"
#include "director/control_audio.hpp"
#include "director/control_game.hpp"
#include "records/save_file.hpp"
#include "services/ads.hpp"
#include "support/test_game.hpp"

namespace rf {
namespace {

// Drives the ad functions of a headless game, called directly or through its ticks, and checks the
// calls they leave in g.ads.log; this helper counts those entries, all of them when op is empty. A
// test that must tell its own calls from those of the launch swaps in a fresh call_log first, so
// the place of that swap decides what is counted. The tests of ads that are off keep the launch's
// log, since silence has to hold from the start.
int ad_calls(game& g, const std::string& op = "") {
    int n = 0;
    for (auto& e : g.ads.log.entries())
        if (op.empty() || e.value("op", "") == op) ++n;
    return n;
}

void every_operation(game& g) {
    ad_ini(g);
    ad_banner_add(g, g.glob.ad_banner_in_game);
    ad_banner_remove(g);
    // Five loads span more than one full period of four, so with ads on at least one of them would
    // show in the log.
    for (int i = 0; i < 5; ++i)
        ad_interstitial_load(g);
    ad_interstitial_show(g);
}

// From the launch on, through every operation and a round.
TEST(ads, nothing_reaches_the_ad_service_while_advertisements_are_off) {
    {
        testing::temp_dir dir;
        auto g = testing::make_game(dir.path.string(), {.profile = "windows"});
        every_operation(*g);
        g->round()->state.post(game_request::cinematic);
        testing::run_ticks(*g, 5);
        // The log was not replaced after make_game, so this zero covers the launch as well as the
        // operations and the round.
        EXPECT_EQ(ad_calls(*g), 0);
        EXPECT_EQ(ad_interstitial_status(*g), "ads are off");
        EXPECT_EQ(g->glob.ad_banner_in_game, "0");
    }
    {
        testing::temp_dir dir;
        {
            // The setting has to be in the folder before make_game loads it, and the inner scope
            // ends the bracket and the store before that.
            save_store s;
            s.dir = dir.path.string();
            const sc_bracket bracket(s);
            sc_set(s, "ads", "disabled", 1.0);
        }
        auto g = testing::make_game(dir.path.string(), {.profile = "android"});
        // Android has ads on otherwise, so without this check the silence below would not show
        // that the saved setting caused it.
        ASSERT_EQ(g->glob.ads_disabled, 1);
        every_operation(*g);
        g->round()->state.post(game_request::cinematic);
        testing::run_ticks(*g, 5);
        EXPECT_EQ(ad_calls(*g), 0);
        EXPECT_EQ(ad_interstitial_status(*g), "ads are off");
    }
}

TEST(ads, each_system_initialises_with_its_own_units) {
    struct row {
        const char* profile;
        const char* interstitial;
        const char* banner;
    } rows[] = {
        {"ios", build_config::ad_unit_ios_interstitial, build_config::ad_unit_ios_banner},
        {"android", build_config::ad_unit_other_interstitial, build_config::ad_unit_other_banner},
        {"linux", build_config::ad_unit_other_interstitial, build_config::ad_unit_other_banner},
    };
    for (const row& r : rows) {
        testing::temp_dir dir;
        auto g = testing::make_game(dir.path.string(), {.profile = r.profile});
        // Drops what the launch logged, so that the init counted below, and entry 0, come from
        // this ad_ini.
        g->ads.log = call_log(&g->tick_count);
        // A value other than the expected 4, to show that ad_ini sets the count itself and does
        // not just find it there.
        g->glob.ad_interstitial_show_count = 2;
        ad_ini(*g);
        ASSERT_EQ(ad_calls(*g, "init"), 1) << r.profile;
        EXPECT_EQ(g->ads.log.entries()[0].value("unit", ""), r.interstitial);
        EXPECT_EQ(g->glob.ad_banner_in_game, r.banner);
        EXPECT_EQ(g->glob.ad_interstitial_show_count, 4);
        EXPECT_EQ(g->glob.ad_interstitial_show_after, 4);
    }
}

TEST(ads, the_banner_replaces_the_last_one_centred_on_the_bottom_of_the_display) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(),
                                {.profile = "android", .display_w = 1080, .display_h = 1920});
    ad_ini(*g);
    // Swapped after ad_ini, so the three entries are those of ad_banner_add alone: the removal
    // comes first even though no banner was added before.
    g->ads.log = call_log(&g->tick_count);
    ad_banner_add(*g, g->glob.ad_banner_in_game);
    const auto& log = g->ads.log.entries();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].value("op", ""), "banner_remove");
    EXPECT_EQ(log[1].value("op", ""), "banner_add");
    EXPECT_EQ(log[1].value("unit", ""), build_config::ad_unit_other_banner);
    EXPECT_EQ(log[1].value("size", 0), 1);
    EXPECT_EQ(log[2].value("op", ""), "banner_move");
    // The stand-in's banner measures 0 x 0.
    EXPECT_DOUBLE_EQ(log[2].value("x", -1.0), (1080 - g->ads.banner_width()) / 2);
    // With a 0 x 0 banner the place is x = 540, y = 1920. The default of -1 makes a missing
    // coordinate fail.
    EXPECT_DOUBLE_EQ(log[2].value("y", -1.0), 1920 - g->ads.banner_height());
}

TEST(ads, interstitials_are_asked_for_on_the_first_and_every_fourth_game_over_after) {
    testing::temp_dir dir;
    auto g = testing::make_game(dir.path.string(), {.profile = "android"});
    ad_ini(*g);
    g->ads.log = call_log(&g->tick_count);
    std::string requested;
    for (int over = 1; over <= 10; ++over) {
        // The log keeps growing, so a request shows as a rise in the count across one call.
        int before = ad_calls(*g, "interstitial_load");
        ad_interstitial_load(*g);
        if (ad_calls(*g, "interstitial_load") > before) requested += std::to_string(over) + " ";
    }
    // ad_ini leaves the count level with show_after, both 4, so the first game over asks at once;
    // 2 to 4, 6 to 8 and 10 add nothing to the log.
    EXPECT_EQ(requested, "1 5 9 ");
}

// The director polls the status every tick and shows the interstitial once it is ready.
TEST(ads, showing_an_interstitial_silences_the_game) {
    testing::temp_dir dir;
    // Ready after three ticks: two ticks must show nothing, and the third must show it.
    auto g = testing::make_game(dir.path.string(), {.profile = "android", .ads_ready_after = 3});
    ad_interstitial_load(*g);
    EXPECT_EQ(ad_interstitial_status(*g), "Not ready");
    testing::run_ticks(*g, 2);
    EXPECT_EQ(ad_calls(*g, "interstitial_show"), 0);
    // Remembers where the sound log ends, so that a stop_all from the launch or the first two
    // ticks cannot pass for the one expected with the ad.
    std::size_t sounds_before = g->sound.log.entries().size();
    testing::run_ticks(*g, 1);
    EXPECT_EQ(ad_calls(*g, "interstitial_show"), 1);
    bool stopped = false;
    const auto& sounds = g->sound.log.entries();
    for (std::size_t i = sounds_before; i < sounds.size(); ++i)
        if (sounds[i].value("op", "") == "stop_all") stopped = true;
    EXPECT_TRUE(stopped);
    auto* audio = g->world.get<control_audio>(g->audio_ref);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->ad_interstitial, 1);
    testing::run_ticks(*g, 60);
    EXPECT_EQ(ad_calls(*g, "interstitial_show"), 1); // shown once; the next needs a new load
}

} // namespace
} // namespace rf
