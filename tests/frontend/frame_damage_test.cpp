// A screen drawn frame after frame, only where the game's picture changed, against the same
// frames drawn whole: menus, rounds, deaths and restarts, as autoplay plays them.
#include "frontend/autoplay/autoplay.hpp"
#include "frontend/runner/script.hpp"
#include "platform/sdl/software_screen.hpp"
#include "support/test_game.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rf::testing {
namespace {

int differing_rows(const SDL_Surface& a, const SDL_Surface& b) {
    int rows = 0;
    for (int y = 0; y < a.h; ++y)
        rows += std::memcmp(static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch,
                            static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch,
                            static_cast<std::size_t>(a.w) * 4) != 0;
    return rows;
}

TEST(frame_damage, frames_drawn_in_part_match_frames_drawn_whole) {
    temp_dir dir;
    auto g = make_game(dir.path.string(), {.profile = "windows", .seed = 3});
    autoplay player;
    software_screen kept(g->glob.screen_width, g->glob.screen_height),
        whole_each_time(g->glob.screen_width, g->glob.screen_height);
    ASSERT_TRUE(kept.ok() && whole_each_time.ok());
    long redrawn = 0, whole = 0;
    int compared = 0, mismatched = 0;
    for (int t = 0; t < 2400; ++t) {
        player.before_tick(*g);
        g->tick();
        g->draw(kept.target());
        for (const pixel_rect& r : kept.target().redrawn())
            redrawn += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
        whole += static_cast<long>(g->glob.screen_width) * g->glob.screen_height;
        if (t % 6 == 0) {
            whole_each_time.target().redraw_all();
            g->draw(whole_each_time.target());
            int rows = differing_rows(kept.surface(), whole_each_time.surface());
            ++compared;
            if (rows != 0 && ++mismatched <= 3)
                ADD_FAILURE() << "tick " << t << ": " << rows << " rows differ";
        }
    }
    EXPECT_EQ(mismatched, 0) << "of " << compared << " frames compared";
    // A frame that changes little is drawn little (the test above would pass drawing it all).
    EXPECT_LT(redrawn, whole / 2);
}

// The menus, panels, shop and achievements screens as the scenario scripts walk through them,
// drawn after every tick (their checks are the scenarios' business; here only the picture counts).
TEST(frame_damage, menus_drawn_in_part_match_menus_drawn_whole) {
    for (const char* name : {"ui_full_loop", "ui_achievements_panels", "ui_achievements_progress",
                             "ui_title_shop", "ui_shop_one_coin_short"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(RF_SOURCE_DIR) + "/tests/scenarios/" + name + ".rfs");
        std::string text(std::istreambuf_iterator<char>(in), {}), err;
        std::vector<script_command> cmds;
        ASSERT_TRUE(parse_script(text, cmds, &err)) << err;
        temp_dir dir;
        auto g = make_game(dir.path.string());
        software_screen kept(g->glob.screen_width, g->glob.screen_height),
            whole_each_time(g->glob.screen_width, g->glob.screen_height);
        int frames = 0, mismatched = 0;
        auto frame = [&] {
            g->draw(kept.target());
            if (++frames % 3 != 0) return;
            whole_each_time.target().redraw_all();
            g->draw(whole_each_time.target());
            if (differing_rows(kept.surface(), whole_each_time.surface()) != 0 && ++mismatched <= 3)
                ADD_FAILURE() << "frame " << frames << " differs";
        };
        for (const script_command& c : cmds) {
            if (c.name == "shot" || c.name == "dump") continue;
            script_command one = c;
            long ticks = 1;
            if (c.name == "wait") {
                ticks = std::stol(c.args[0]);
                one.args[0] = std::string("1");
            }
            for (long i = 0; i < ticks; ++i) {
                run_script(*g, {one}, &err);
                frame();
            }
        }
        EXPECT_EQ(mismatched, 0) << "of " << frames / 3 << " frames compared";
    }
}

} // namespace
} // namespace rf::testing
