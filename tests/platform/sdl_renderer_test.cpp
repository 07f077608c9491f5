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
        {24, 20, 2, 1.5, 0, white, 1, 0},        // scaled
        {30, 12, 0.95, 0.7, 0, red, 0.6, 1},     // shrunk, tinted and faded
        {9.3, 30.8, 1.05, 1.05, 0, white, 1, 1}, // scaled, but no bigger in whole pixels
        {44, 3, 1.6, 1.6, 0, white, 1, 0},       // scaled across the edge
        {24, 20, 1, 1, 30, white, 1, 1},         // rotated
        {10, 20, 1, 1, 0, white, 1, 3},          // long runs
        {20, 24, -1, 1, 0, white, 1, 4},         // long runs, mirrored
        {10, 28, 1, 1, 0, red, 1, 4},            // long runs, tinted
        {25, 8, -1, 1, 0, white, 0.4, 3},        // long runs, mirrored and faded
        {6, 2, 1.3, 2, 0, red, 0.7, 3},          // long runs, scaled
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
    for (const screen* s : {&direct, &direct_baked}) {
        int differing = 0;
        for (int y = 0; y < screen_h; ++y)
            differing +=
                std::memcmp(static_cast<std::uint8_t*>(sdl_only.surface->pixels) +
                                y * sdl_only.surface->pitch,
                            static_cast<std::uint8_t*>(s->surface->pixels) + y * s->surface->pitch,
                            screen_w * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ" << (s == &direct ? "" : ", with run tables");
    }
}

} // namespace
} // namespace rf
