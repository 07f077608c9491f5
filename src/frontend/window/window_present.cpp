// The window's present: through the GPU, or the changed parts of the software screen copied.
#include "frontend/window/window_present.hpp"

#include "platform/sdl/software_screen.hpp"
#include "world/game.hpp"

#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace rf {
namespace {

#ifdef __EMSCRIPTEN__
// SDL's framebuffer for the page copies every pixel and puts the whole image to the canvas at
// each update, whatever rectangles it is given; this puts only the parts that changed, from the
// window surface into the canvas's 2D context (rectangles as x, y, w, h, in surface pixels).
// The surface's bytes are R, G, B and a byte the canvas must see as opaque.
// clang-format off
EM_JS(void, rf_put_rects, (const void* pixels, int pitch, int w, int h, const int* rects, int n), {
    var canvas = Module['canvas'];
    var put = Module['rfPut'];
    if (!put || put.canvas !== canvas || put.w !== w || put.h !== h) {
        var ctx = canvas.getContext('2d');
        var image = ctx.createImageData(w, h);
        put = Module['rfPut'] = {canvas: canvas, ctx: ctx, image: image, w: w, h: h,
                                 data32: new Uint32Array(image.data.buffer)};
    }
    var data32 = put.data32;
    for (var i = 0; i < n; i++) {
        var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
        var rw = HEAP32[(rects >> 2) + 4 * i + 2], rh = HEAP32[(rects >> 2) + 4 * i + 3];
        for (var row = y; row < y + rh; row++) {
            var from = (pixels + row * pitch >> 2) + x, to = row * w + x;
            data32.set(HEAPU32.subarray(from, from + rw), to);
            for (var k = to; k < to + rw; k++) data32[k] |= 0xff000000;
        }
        put.ctx.putImageData(put.image, 0, 0, x, y, rw, rh);
    }
});
// clang-format on
#endif

// Copies the parts of the screen its last frame redrew to the window surface, scaled by the
// letterbox, or the whole screen and the bars around it; `shown` receives the window's parts
// that changed (the whole window: one rectangle as big as the surface).
void copy_to_window(SDL_Surface* ws, software_screen& screen, const letterbox& lb, bool whole,
                    std::vector<SDL_Rect>& shown) {
    shown.clear();
    SDL_Surface& src = screen.surface();
    const double s = lb.scale;
    // Parts can be copied alone only where every screen pixel covers whole window pixels.
    if (whole || s != std::floor(s)) {
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
        SDL_Rect dst{static_cast<int>(lb.x), static_cast<int>(lb.y),
                     static_cast<int>(std::lround(src.w * s)),
                     static_cast<int>(std::lround(src.h * s))};
        SDL_BlitScaled(&src, nullptr, ws, &dst);
        shown.push_back({0, 0, ws->w, ws->h});
        return;
    }
    const int k = static_cast<int>(s);
    for (const pixel_rect& r : screen.target().redrawn()) {
        SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_Rect to{static_cast<int>(lb.x) + r.x0 * k, static_cast<int>(lb.y) + r.y0 * k,
                    from.w * k, from.h * k};
        if (k == 1)
            SDL_BlitSurface(&src, &from, ws, &to);
        else
            SDL_BlitScaled(&src, &from, ws, &to);
        shown.push_back(to);
    }
}

} // namespace

letterbox fit(int out_w, int out_h, int w, int h) {
    double fx = static_cast<double>(out_w) / w, fy = static_cast<double>(out_h) / h;
    double s = std::min(fx, fy);
    if (s >= 1) s = std::floor(s); // whole factors keep the pixels square and sharp
    letterbox lb;
    lb.scale = s;
    lb.x = std::floor((out_w - w * s) / 2);
    lb.y = std::floor((out_h - h * s) / 2);
    return lb;
}

window_presenter::window_presenter(SDL_Window* win, SDL_Renderer* sdl, SDL_Texture* target,
                                   software_screen& screen, int w, int h, int scale)
    : win_(win), sdl_(sdl), target_(target), screen_(screen), w_(w), h_(h),
      lb_(fit(w * scale, h * scale, w, h)),
      freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {
    if (const char* path = SDL_getenv("RIVETFALL_FRAME_LOG")) frame_log_ = std::fopen(path, "w");
    // Kept in memory until the window closes: a write to a busy disk must not be what the
    // log measures. An hour of frames is about 2 MB.
    static std::vector<char> frame_log_buffer(4 << 20);
    if (frame_log_)
        std::setvbuf(frame_log_, frame_log_buffer.data(), _IOFBF, frame_log_buffer.size());
}

window_presenter::~window_presenter() {
    if (frame_log_) std::fclose(frame_log_);
}

// Measuring smoothness: the interval between frames shown, in microseconds, and how many save
// closes handed a write over in it (RIVETFALL_FRAME_LOG).
void window_presenter::log_frame(game& g) {
    if (!frame_log_) return;
    Uint64 at = SDL_GetPerformanceCounter();
    std::uint64_t handed = g.save.ini.writer_state().handed;
    if (last_present_)
        std::fprintf(frame_log_, "%.0f %llu\n",
                     static_cast<double>(at - last_present_) * 1e6 / freq_,
                     static_cast<unsigned long long>(handed - handed_before_));
    last_present_ = at;
    handed_before_ = handed;
}

void window_presenter::present(game& g, renderer& backend) {
    if (sdl_) {
        SDL_SetRenderTarget(sdl_, target_);
        g.draw(backend);
        SDL_SetRenderTarget(sdl_, nullptr);
        int ow = 1, oh = 1;
        SDL_GetRendererOutputSize(sdl_, &ow, &oh);
        lb_ = fit(ow, oh, w_, h_);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_FRect dst{static_cast<float>(lb_.x), static_cast<float>(lb_.y),
                      static_cast<float>(w_ * lb_.scale), static_cast<float>(h_ * lb_.scale)};
        SDL_RenderCopyF(sdl_, target_, nullptr, &dst);
        SDL_RenderPresent(sdl_); // with vsync, returns at the swap
        log_frame(g);
    } else if (SDL_Surface* ws = SDL_GetWindowSurface(win_)) {
        g.draw(backend);
        lb_ = fit(ws->w, ws->h, w_, h_);
        copy_to_window(ws, screen_, lb_, copied_to_ != ws, shown_);
        copied_to_ = ws;
        if (!shown_.empty()) {
#ifdef __EMSCRIPTEN__
            rf_put_rects(ws->pixels, ws->pitch, ws->w, ws->h, &shown_.front().x,
                         static_cast<int>(shown_.size()));
#else
            SDL_UpdateWindowSurfaceRects(win_, shown_.data(), static_cast<int>(shown_.size()));
#endif
        }
        log_frame(g);
    }
}

} // namespace rf
