// The door at the intro's end: once it has closed, nothing of the bot that went in shows.
#include "director/director_fixture.hpp"
#include "platform/sdl/software_screen.hpp"

#include <cstring>

namespace rf {
namespace {

using testing::director_fixture;

// Whether the screen is the same to the byte with the bot drawn and with it hidden.
bool bot_leaves_no_trace(game& g, player& bot) {
    software_screen shown(g.glob.screen_width, g.glob.screen_height),
        hidden(g.glob.screen_width, g.glob.screen_height);
    EXPECT_TRUE(shown.ok() && hidden.ok());
    g.draw(shown.target());
    const int was = bot.visible;
    bot.visible = 0;
    g.draw(hidden.target());
    bot.visible = was;
    const SDL_Surface &a = shown.surface(), &b = hidden.surface();
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch,
                        static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch,
                        static_cast<std::size_t>(a.w) * 4) != 0)
            return false;
    return true;
}

TEST(intro_door, the_bot_behind_the_closed_door_does_not_show) {
    for (const char* profile : {"windows", "android"}) {
        SCOPED_TRACE(profile);
        director_fixture f({.profile = profile});
        player* street = nullptr;
        f.g->world.each<player>([&](player& p) {
            if (p.y > f.d().building_y2) street = &p;
        });
        ASSERT_NE(street, nullptr);
        f.d().state.post(game_request::cinematic);
        f.tick();
        // On the street, in front of the door, the bot is in the picture.
        EXPECT_FALSE(bot_leaves_no_trace(*f.g, *street));
        for (int t = 0; t < 600 && f.g->glob.cinematic != intro_phase::scroll; ++t)
            f.tick();
        // The first tick of the climb: the camera has not moved yet and the bot is still there.
        ASSERT_EQ(f.g->glob.cinematic, intro_phase::scroll);
        ASSERT_TRUE(f.g->world.get(street->ref()));
        EXPECT_EQ(street->depth, 100);
        EXPECT_TRUE(bot_leaves_no_trace(*f.g, *street));
    }
}

} // namespace
} // namespace rf
