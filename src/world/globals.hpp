// The game's globals: the platform profile, the coin balance, the intro phase, the character
// globals.
#pragma once

#include "platform/fields.hpp"
#include "world/states.hpp"

#include <string>

namespace rf {

// The display's aspect ratio (height / width) is taken within these, from 4:3-and-a-bit tablets
// to the tallest phones: a flatter screen would not hold the roof-to-street layout, a much taller
// one would only stretch the facade. Every real phone and tablet keeps its own ratio.
// The logical screen: always this wide; this high on Windows, elsewhere as the display's shape.
inline constexpr int screen_width_units = 320;
inline constexpr int windows_screen_height = 480;
inline constexpr double aspect_ratio_min = 1.25;
inline constexpr double aspect_ratio_max = 2.4;

struct globals final : has_fields {
    // Platform profile, settled once per launch.
    std::string os;
    int touch = 0;
    double aspect_ratio = 0;
    int screen_width = screen_width_units;
    int screen_height = windows_screen_height;
    double audio_sound_effects_volume = 0.5;

    int ads_disabled = 0;
    double coins = 0; // mirrors "currency"/"coins" of the save file
    intro_phase cinematic = intro_phase::start;

    // The character roster's globals.
    int characters_count = 0;
    int characters_current = 0;
    int bot_index = 0;
    std::string bot_object;
    int bot_unlocked = 0;
    double bot_cost = 0;
    std::string bot_earn;
    std::string bot_name;

    // Advertisements.
    int ad_interstitial_show_after = 4;
    int ad_interstitial_show_count = 4;
    std::string ad_banner_in_game = "0";

    void fields(field_visitor& v) override {
        v.field("os", os);
        v.field("touch", touch);
        v.field("screen_width", screen_width);
        v.field("screen_height", screen_height);
        v.field("aspect_ratio", aspect_ratio);
        v.field("audio_sound_effects_volume", audio_sound_effects_volume);
        v.field("ads_disabled", ads_disabled);
        v.field("coins", coins);
        v.field("cinematic", cinematic);
        v.field("characters_current", characters_current);
        v.field("characters_count", characters_count);
        v.field("bot_index", bot_index);
        v.field("bot_name", bot_name);
        v.field("bot_cost", bot_cost);
        v.field("bot_earn", bot_earn);
        v.field("bot_unlocked", bot_unlocked);
        v.field("bot_object", bot_object);
        v.field("ad_interstitial_show_after", ad_interstitial_show_after);
        v.field("ad_interstitial_show_count", ad_interstitial_show_count);
        v.field("ad_banner_in_game", ad_banner_in_game);
    }
};

} // namespace rf
