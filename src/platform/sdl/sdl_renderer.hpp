// The SDL drawing backend: the window's renderer, or a software renderer on a surface.
#pragma once

#include "platform/damage_grid.hpp"
#include "platform/renderer.hpp"
#include "platform/sprite_runs.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rf {

class sdl_renderer final : public renderer {
  public:
    explicit sdl_renderer(SDL_Renderer* r) : r_(r) {}
    // A software renderer drawing into `screen`: the common sprite draws write its pixels
    // directly, with the same arithmetic as SDL's blitters, and the rest goes through `r`.
    // A frame (begin_frame, the draws, end_frame) is drawn at its end, and only where it differs
    // from the frame before: the screen must hold the last frame's picture when it begins.
    sdl_renderer(SDL_Renderer* r, SDL_Surface* screen) : r_(r), screen_(screen) {}
    ~sdl_renderer() override;
    sdl_renderer(const sdl_renderer&) = delete;
    sdl_renderer& operator=(const sdl_renderer&) = delete;

    void begin_frame(color clear) override;
    void draw_sprite(const sprite& s, int frame, double x, double y, double xscale, double yscale,
                     double angle, color tint, double alpha) override;
    void draw_sprite_quad(const sprite& s, int frame, const point corners[4], color tint,
                          double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, color c, double alpha) override;
    void draw_line(double x1, double y1, double x2, double y2, color c, double alpha) override;
    void end_frame() override;

    SDL_Renderer* handle() const { return r_; }

    // The parts of the screen the last frame drew again (software drawing).
    const std::vector<pixel_rect>& redrawn() const { return redrawn_; }
    // The next frame is drawn whole: something else wrote to the screen.
    void redraw_all() { damage_.invalidate(); }

    // A sprite as drawn with one mirroring (bit 0 across, bit 1 upside down), when the build
    // made no run tables for it.
    struct prepared {
        std::vector<std::uint32_t> mirrored; // every frame; empty when not mirrored
        run_table runs;
    };

  private:
    // One draw of a software frame, kept until the frame ends.
    struct draw_call {
        enum class kind : std::uint8_t {
            clear,  // the whole screen
            direct, // a sprite at its own size, written here
            scaled, // a sprite stretched inside the screen, written here
            turned, // a sprite turned, or stretched across the edge or mirrored: sampled here
            fill,   // a rectangle, filled by SDL within each redrawn part
            quad,   // drawn by SDL, only where its whole area is redrawn
            line,   // the same
        };
        kind how = kind::clear;
        const sprite* s = nullptr;
        int frame = 0, flip = 0;
        float fx = 0, fy = 0;               // direct: where SDL puts it
        int dx = 0, dy = 0, dw = 0, dh = 0; // scaled
        double v[8] = {};                   // turned, fill, quad, line: the arguments as given
        color tint = white;
        double alpha = 1;
        pixel_rect area; // every pixel it may change
        // SDL draws it whole or not at all.
        bool uncut() const { return how == kind::quad || how == kind::line; }
    };
    // The pixels a draw paints over whatever lies beneath (an opaque sprite or fill at full
    // opacity), trimmed to those it surely reaches; empty when it lets anything through.
    pixel_rect cover_of(const draw_call& c);
    // Where a sprite lands: SDL's destination rectangle, the origin inside it, the mirroring.
    struct placement {
        SDL_FRect dst;
        double ox, oy;
        int flip;
    };
    static placement place(const sprite& s, double x, double y, double xscale, double yscale);
    static Uint8 alpha8(double a); // an opacity as SDL's byte
    void record(draw_call c);
    // Records `c` as a copy to the w x h rectangle at (dx, dy), when that lies inside the screen
    // (false, recording nothing, otherwise).
    bool record_scaled(draw_call& c, int dx, int dy, int w, int h);
    // A rectangle's fill or a line: two corners.
    void record_span(draw_call::kind how, double x1, double y1, double x2, double y2, color c,
                     double alpha, int spare);
    void draw_frame();
    void draw_clipped(const draw_call& c, const pixel_rect& clip);
    void draw_by_sdl(const draw_call& c);
    void sdl_sprite(const sprite& s, int frame, double x, double y, double xscale, double yscale,
                    double angle, color tint, double alpha);
    void sdl_quad(const sprite& s, int frame, const point corners[4], color tint, double alpha);
    void sdl_fill(double x1, double y1, double x2, double y2, color c, double alpha);
    void sdl_line(double x1, double y1, double x2, double y2, color c, double alpha);

    SDL_Texture* texture_for(const sprite& s);
    // A frame's pixels and runs as drawn with one mirroring.
    struct frame_view {
        const std::uint32_t* pixels;
        frame_runs runs;
    };
    frame_view prepare(const sprite& s, int frame, int flip);
    // SDL's queued draws must land before pixels are written behind its back.
    void sync();
    void blit_direct(const sprite& s, int frame, int flip, float fx, float fy, color tint,
                     Uint8 alpha, const pixel_rect& clip);
    // Any sprite draw, by the nearest source pixel under the middle of each screen pixel.
    void blit_turned(const sprite& s, int frame, double x, double y, double xscale, double yscale,
                     double angle, color tint, Uint8 alpha, const pixel_rect& clip);
    // A rectangle inside the screen, of another size than the sprite's.
    void blit_scaled(const sprite& s, int frame, int dx, int dy, int dw, int dh, color tint,
                     Uint8 alpha, const pixel_rect& clip);

    SDL_Renderer* r_;
    SDL_Surface* screen_ = nullptr;
    bool queued_ = false;
    std::unordered_map<const sprite*, SDL_Texture*> cache_;
    std::unordered_map<const sprite*, std::array<prepared, 4>> prepared_;
    std::vector<draw_call> calls_;
    // What each draw shows, folded into a word, over the area it may change: this frame's and the
    // frame before's, to tell a frame that shows the same picture.
    struct keyed_area {
        std::uint64_t key;
        pixel_rect area;
        friend bool operator==(const keyed_area&, const keyed_area&) = default;
    };
    std::vector<keyed_area> keys_, last_keys_;
    damage_grid damage_;
    std::vector<pixel_rect> redrawn_;
    std::vector<std::uint32_t> samples_; // a row of a turned sprite, as sampled
};

} // namespace rf
