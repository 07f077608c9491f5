// The software screen's own sprite drawing against SDL's renderer doing the same draws, with the
// runs it builds and with run tables given as the build gives them.
#include "platform/sdl/sdl_renderer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace rf {
namespace {

constexpr int screen_w = 48, screen_h = 40;

// A frame mixing wholly transparent, opaque and partly transparent pixels, alpha 1 and 254
// included, with a different picture in each frame; the alpha changes every `stretch` pixels.
sprite test_sprite(int w, int h, int frames, std::uint32_t seed, int stretch = 1,
                   std::uint32_t alpha_bits = 0) {
    sprite s;
    s.name = "test";
    s.width = w;
    s.height = h;
    s.origin_x = w / 3;
    s.origin_y = h / 2;
    static const std::uint32_t alphas[] = {0, 255, 255, 128, 0, 1, 254, 77, 200, 255};
    const std::size_t size = static_cast<std::size_t>(w * h);
    std::vector<std::uint32_t> px(size * static_cast<std::size_t>(frames));
    std::uint32_t a = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        if (i % size % static_cast<std::size_t>(stretch) == 0) a = alphas[(seed >> 24) % 10];
        px[i] = (seed & 0xFFFFFFu) | a << 24 | alpha_bits;
    }
    s.frames = sprite_frames(std::move(px), frames);
    return s;
}

struct screen {
    explicit screen(bool direct) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, screen_w, screen_h, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        r = direct ? std::make_unique<sdl_renderer>(sdl, surface)
                   : std::make_unique<sdl_renderer>(sdl);
    }
    ~screen() {
        r.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    std::unique_ptr<sdl_renderer> r;
};

int differing_rows(const screen& a, const screen& b) {
    int rows = 0;
    for (int y = 0; y < screen_h; ++y)
        rows += std::memcmp(static_cast<std::uint8_t*>(a.surface->pixels) + y * a.surface->pitch,
                            static_cast<std::uint8_t*>(b.surface->pixels) + y * b.surface->pitch,
                            screen_w * 4) != 0;
    return rows;
}

struct draw {
    double x, y, xscale, yscale, angle;
    color tint;
    double alpha;
    int frame; // 2: the single frame; 3 and 4: the wide sprite's; 5 and 6: the opaque one's
};

TEST(software_screen, draws_every_sprite_as_sdl_does) {
    const sprite back = test_sprite(screen_w, screen_h, 1, 7, 6);
    const sprite spr = test_sprite(13, 9, 2, 99), single = test_sprite(7, 11, 1, 5, 7);
    const sprite wide = test_sprite(30, 6, 2, 3, 9);
    const sprite solid = test_sprite(9, 8, 2, 11, 1, 0xFF000000u);
    // The same sprites carrying run tables, as the build gives its own.
    std::vector<run_table> tables(4);
    auto with_runs = [&](const sprite& plain, run_table& t) {
        sprite b = plain;
        for (int f = 0; f < b.frame_count(); ++f)
            append_runs(b.frames[f].data(), b.width, b.height, t);
        b.runs = t.view();
        return b;
    };
    const sprite baked[] = {with_runs(spr, tables[0]), with_runs(single, tables[1]),
                            with_runs(wide, tables[2]), with_runs(solid, tables[3])};
    bool use_baked = false;
    auto pick = [&](int frame) -> const sprite& {
        const int k = frame == 2 ? 1 : frame > 4 ? 3 : frame > 2 ? 2 : 0;
        if (use_baked) return baked[k];
        return k == 1 ? single : k == 3 ? solid : k == 2 ? wide : spr;
    };
    const color red{255, 40, 0};
    const draw draws[] = {
        {20, 20, 1, 1, 0, white, 1, 0},          // inside
        {20.7, 15.2, 1, 1, 0, white, 1, 1},      // fractions are dropped
        {-0.6, -0.4, 1, 1, 0, white, 1, 0},      // truncated towards zero
        {-3.5, 5, 1, 1, 0, white, 1, 1},         // off the left
        {46, 38.9, 1, 1, 0, white, 1, 0},        // off the right and the bottom
        {10, -4, 1, 1, 0, white, 1, 1},          // off the top
        {-30, 10, 1, 1, 0, white, 1, 0},         // wholly outside
        {25, 25, 1, 1, 0, red, 1, 0},            // tinted
        {14, 30, 1, 1, 0, white, 0.5, 1},        // faded
        {-2, 12, 1, 1, 0, red, 0.3, 0},          // both, clipped
        {30, 10, -1, 1, 0, white, 1, 0},         // mirrored
        {30, 30, 1, -1, 0, red, 1, 1},           // upside down, tinted
        {-1.5, 35, -1, 1, 0, white, 0.6, 1},     // mirrored, faded, clipped
        {24, 20, 2, 1.5, 0, white, 1, 0},        // scaled inside the screen
        {18, 8, 1.3, 2, 0, red, 0.7, 3},         // long runs, scaled
        {30, 12, 0.95, 0.7, 0, red, 0.6, 1},     // shrunk, tinted and faded
        {9.3, 30.8, 1.05, 1.05, 0, white, 1, 1}, // scaled, but no bigger in whole pixels
        {10, 20, 1, 1, 0, white, 1, 3},          // long runs
        {20, 24, -1, 1, 0, white, 1, 4},         // long runs, mirrored
        {10, 28, 1, 1, 0, red, 1, 4},            // long runs, tinted
        {25, 8, -1, 1, 0, white, 0.4, 3},        // long runs, mirrored and faded
        {-2.5, 30, 1, 1, 0, white, 1, 5},        // opaque, clipped
        {44, 36, 1, 1, 0, white, 1, 6},          // opaque, clipped at the corner
        {20, 2, 1, 1, 0, red, 1, 5},             // opaque, tinted
        {30, 33, -1, 1, 0, white, 1, 6},         // opaque, mirrored
    };
    screen sdl_only(false), direct(true), direct_baked(true);
    for (screen* s : {&sdl_only, &direct, &direct_baked}) {
        use_baked = s == &direct_baked;
        s->r->begin_frame(color{10, 20, 30});
        s->r->draw_sprite(back, 0, back.origin_x, back.origin_y, 1, 1, 0, white, 1);
        s->r->fill_rect(5, 5, 15, 12, color{0, 200, 0}, 0.5);
        for (const draw& d : draws)
            s->r->draw_sprite(pick(d.frame), d.frame % 2, d.x, d.y, d.xscale, d.yscale, d.angle,
                              d.tint, d.alpha);
        s->r->end_frame();
    }
    for (const screen* s : {&direct, &direct_baked})
        EXPECT_EQ(differing_rows(sdl_only, *s), 0)
            << "rows that differ" << (s == &direct ? "" : ", with run tables");
}

// Stretched quads: an upright one is written here as a scaled copy, as SDL's software renderer
// copies it; any other is left to SDL.
TEST(software_screen, draws_quads_as_sdl_does) {
    const sprite back = test_sprite(screen_w, screen_h, 1, 7, 6);
    const sprite spr = test_sprite(13, 9, 3, 99), solid = test_sprite(9, 8, 1, 11, 1, 0xFF000000u);
    struct quad {
        const sprite* s;
        int frame;
        point tl, br;
        color tint;
        double alpha;
    };
    const color red{255, 40, 0};
    const quad quads[] = {
        {&spr, 0, {3, 4}, {30, 20}, white, 1},           // stretched
        {&spr, 1, {10.6, 2.3}, {21.2, 39.9}, red, 0.6},  // fractions, tinted, faded, frame 1
        {&spr, 2, {40.5, 30.5}, {47.9, 39.1}, white, 1}, // the last frame, at the corner
        {&solid, 0, {5.5, 22.5}, {44.5, 36.5}, white, 1},
        {&spr, 1, {-3, 10}, {20, 30}, white, 1},     // off the left: SDL's own
        {&spr, 0, {30, 5}, {52, 12}, red, 1},        // off the right
        {&spr, 0, {25, 25}, {25.5, 25.5}, white, 1}, // less than a pixel
    };
    screen sdl_only(false), direct(true);
    for (screen* s : {&sdl_only, &direct}) {
        s->r->begin_frame(color{10, 20, 30});
        s->r->draw_sprite(back, 0, back.origin_x, back.origin_y, 1, 1, 0, white, 1);
        for (const quad& q : quads) {
            const point corners[4] = {q.tl, {q.br.x, q.tl.y}, q.br, {q.tl.x, q.br.y}};
            s->r->draw_sprite_quad(*q.s, q.frame, corners, q.tint, q.alpha);
        }
        const point skewed[4] = {{2, 2}, {20, 5}, {18, 19}, {1, 15}};
        s->r->draw_sprite_quad(spr, 0, skewed, white, 1);
        s->r->end_frame();
    }
    EXPECT_EQ(differing_rows(sdl_only, direct), 0);
}

// Turned and stretched sprites show, in each screen pixel, the sprite pixel under its middle.
TEST(software_screen, turns_and_stretches_by_the_nearest_pixel) {
    sprite s = test_sprite(3, 2, 1, 1, 1, 0xFF000000u);
    s.origin_x = s.origin_y = 0;
    auto src = [&](int i, int j) { return s.frames[0][static_cast<std::size_t>(j * 3 + i)]; };
    screen out(true);
    auto at = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(out.surface->pixels)[y * screen_w + x];
    };
    out.r->begin_frame(black);
    out.r->draw_sprite(s, 0, 10, 10, 1, 1, 90, white, 1); // a quarter turn, anticlockwise
    out.r->draw_sprite(s, 0, 30, 20, -2, 1, 0, white, 1); // mirrored about the origin, doubled
    out.r->draw_sprite(s, 0, 46, 30, 2, 2, 0, white, 1);  // across the right edge
    out.r->end_frame();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(at(10 + j, 9 - i), src(i, j)) << "turned " << i << "," << j;
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(at(29 - 2 * i - k, 20 + j), src(i, j)) << "mirrored " << i << "," << j;
        }
    EXPECT_EQ(at(47, 31), src(0, 0));
    EXPECT_EQ(at(10, 10), SDL_MapRGBA(out.surface->format, 0, 0, 0, 255)); // outside the turn
}

// Frame after frame, the software screen redraws only what changed; the picture must stay the
// one drawn whole, for every kind of draw, moving, turning, still, appearing and vanishing.
TEST(software_screen, frames_drawn_in_part_match_frames_drawn_whole) {
    const sprite back = test_sprite(screen_w, screen_h, 1, 7, 6);
    const sprite spr = test_sprite(13, 9, 2, 99), wide = test_sprite(30, 6, 2, 3, 9);
    screen whole(true), in_part(true);
    for (int k = 0; k < 16; ++k) {
        whole.r->redraw_all();
        for (screen* s : {&whole, &in_part}) {
            sdl_renderer& r = *s->r;
            r.begin_frame(color{10, 20, 30});
            r.draw_sprite(back, 0, back.origin_x, back.origin_y, 1, 1, 0, white, 1);
            r.fill_rect(5 + k * 0.6, 5, 15 + k * 0.6, 12, color{0, 200, 0}, 0.5);
            r.draw_sprite(spr, k % 2, 3 + k * 2.3, 20, 1, 1, 0, white, 1);    // moving
            r.draw_sprite(spr, 0, 30, 8, 1, 1, k * 17.0, white, 1);           // turning
            r.draw_sprite(wide, 1, 40 - k * 3.1, 30, -1, 1.4, 0, white, 0.7); // across edge
            r.draw_sprite(spr, 1, 12, 14 + k * 0.4, 1.5, 1.5, 0, color{255, 40, 0}, 1); // scaled
            if (k % 5 != 2) r.draw_sprite(spr, 0, 24, 30, 1, 1, 0, white, 1);           // blinking
            const point quad[4] = {{2.0 + k, 30}, {14.0 + k, 28}, {16.0 + k, 38}, {1.0 + k, 39}};
            r.draw_sprite_quad(spr, 1, quad, white, 0.8);
            r.draw_line(0, k * 2.5, 47, 39 - k * 2.0, color{255, 255, 0}, 1);
            if (k > 8) r.draw_sprite(spr, 0, 6, 6, 1, 1, 0, white, 0.5); // late arrival
            r.end_frame();
        }
        EXPECT_EQ(differing_rows(whole, in_part), 0) << "frame " << k;
    }
}

// A frame whose draws are the frame before's redraws nothing and leaves the picture as it was;
// a draw that differs anywhere, or a screen to be drawn whole, brings the drawing back.
TEST(software_screen, a_frame_drawn_as_the_one_before_redraws_nothing) {
    const sprite spr = test_sprite(13, 9, 2, 99);
    screen s(true);
    auto frame = [&](double x, int blink_frame) {
        s.r->begin_frame(color{10, 20, 30});
        s.r->draw_sprite(spr, 0, 20, 20, 1, 1, 0, white, 1);
        s.r->draw_sprite(spr, blink_frame, x, 10, 1, 1, 0, white, 1);
        s.r->end_frame();
    };
    auto pixels = [&] {
        const auto* p = static_cast<const std::uint8_t*>(s.surface->pixels);
        return std::vector<std::uint8_t>(p, p + s.surface->pitch * screen_h);
    };
    frame(5, 0);
    EXPECT_FALSE(s.r->redrawn().empty());
    const auto first = pixels();
    for (int i = 0; i < 3; ++i) {
        frame(5, 0);
        EXPECT_TRUE(s.r->redrawn().empty()) << "still frame " << i;
        EXPECT_EQ(pixels(), first);
    }
    frame(5, 1); // one sprite's frame changes: its part is drawn again
    EXPECT_FALSE(s.r->redrawn().empty());
    EXPECT_NE(pixels(), first);
    frame(5, 1);
    EXPECT_TRUE(s.r->redrawn().empty());
    s.r->redraw_all();
    frame(5, 1);
    ASSERT_EQ(s.r->redrawn().size(), 1u);
    EXPECT_EQ(s.r->redrawn()[0], (pixel_rect{0, 0, screen_w, screen_h}));
}

} // namespace
} // namespace rf
