// Which parts of a screen changed from one frame to the next, told from the draws that made them.
#pragma once

#include <cstdint>
#include <vector>

namespace rf {

// A rectangle of pixels, right and bottom edges excluded.
struct pixel_rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    friend bool operator==(const pixel_rect&, const pixel_rect&) = default;
};

inline pixel_rect intersect(const pixel_rect& a, const pixel_rect& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.y1 < b.y1 ? a.y1 : b.y1};
}

// The screen is cut into tiles. Each tile sums up, in order, every draw that touched it; a tile
// whose sum differs from the last frame's shows something else and must be drawn again. Anything
// that could change a draw's pixels must be in its key: the same keys in the same order give the
// same picture.
class damage_grid {
  public:
    static constexpr int tile = 16;

    // Starts a frame of a w x h screen; a screen of a new size is wholly damaged.
    void begin(int w, int h);
    // A draw with key `key` that may touch pixels inside `r`, and paints every pixel of `cover`
    // (inside `r`, or empty) over whatever lay beneath: a tile wholly under `cover` shows this
    // draw and those after it alone, so what was drawn there before no longer counts.
    void add(std::uint64_t key, pixel_rect r, pixel_rect cover = {});
    // Compares the frame with the last one and marks the tiles that differ.
    void finish();
    // Whether any or every tile under `r` is damaged.
    bool touches(pixel_rect r) const;
    bool covers(pixel_rect r) const;
    // Damages every tile under `r`: a draw that can only be made whole must find its whole area
    // redrawn.
    void damage(pixel_rect r);
    // The next frame is drawn whole, whatever its draws.
    void invalidate() { invalidated_ = true; }
    bool invalidated() const { return invalidated_; }
    // Whether the last frame was of a w x h screen.
    bool covers_size(int w, int h) const { return w == w_ && h == h_; }
    // The damaged tiles as few rectangles (clipped to the screen), top to bottom.
    std::vector<pixel_rect> rects() const;
    bool clean() const;

  private:
    struct span {
        int c0, c1, r0, r1; // tiles, last ones excluded
    };
    span tiles_of(pixel_rect r) const;
    int w_ = 0, h_ = 0, cols_ = 0, rows_ = 0;
    std::vector<std::uint64_t> now_, before_;
    std::vector<std::uint8_t> damaged_;
    bool invalidated_ = false;
};

} // namespace rf
