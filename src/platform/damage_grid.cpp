// The damage grid: tile sums of the draws, compared frame to frame.
#include "platform/damage_grid.hpp"

#include <algorithm>

namespace rf {

// Finds which tiles of the surface changed since the previous frame: each draw's key is folded
// into a running sum for every tile its rectangle meets, and the sums of the two frames are
// compared. A frame runs begin, then add for each draw, then finish, and the queries read the
// flags finish leaves. Both begin and finish overwrite those flags, so damage() has a lasting
// effect only after finish.
void damage_grid::begin(int w, int h) {
    const bool resized = w != w_ || h != h_;
    w_ = w;
    h_ = h;
    cols_ = (w + tile - 1) / tile;
    rows_ = (h + tile - 1) / tile;
    now_.swap(before_);
    // Sums of another size cannot be matched tile by tile; an empty before_ makes finish mark
    // every tile as damaged.
    if (resized || invalidated_) before_.clear();
    invalidated_ = false;
    now_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0);
    damaged_.assign(now_.size(), 0);
}

damage_grid::span damage_grid::tiles_of(pixel_rect r) const {
    r = intersect(r, {0, 0, w_, h_});
    if (r.empty()) return {0, 0, 0, 0};
    // The end rounds up and is exclusive: were tile 32, x from 30 to 64 would give columns 0 and
    // 1, and x1 = 65 would add column 2.
    return {r.x0 / tile, (r.x1 + tile - 1) / tile, r.y0 / tile, (r.y1 + tile - 1) / tile};
}

void damage_grid::add(std::uint64_t key, pixel_rect r, pixel_rect cover) {
    // Mixed first, so that keys differing in one bit change every bit of the sums.
    key ^= key >> 31;
    key *= 0x7fb5d329728ea185ull;
    key ^= key >> 27;
    key *= 0x81dadef4bc2dd44dull;
    key ^= key >> 33;
    const span s = tiles_of(r);
    // The tiles wholly inside the cover (a tile at the screen's edge counts as far as the screen).
    cover = intersect(cover, {0, 0, w_, h_});
    span under{0, 0, 0, 0};
    if (!cover.empty())
        under = {(cover.x0 + tile - 1) / tile, cover.x1 == w_ ? cols_ : cover.x1 / tile,
                 (cover.y0 + tile - 1) / tile, cover.y1 == h_ ? rows_ : cover.y1 / tile};
    for (int row = s.r0; row < s.r1; ++row)
        for (int col = s.c0; col < s.c1; ++col) {
            std::uint64_t& sum = now_[static_cast<std::size_t>(row * cols_ + col)];
            if (row >= under.r0 && row < under.r1 && col >= under.c0 && col < under.c1) sum = 0;
            sum = (sum << 7 | sum >> 57) * 0x9e3779b97f4a7c15ull + key;
        }
}

void damage_grid::finish() {
    for (std::size_t i = 0; i < now_.size(); ++i)
        damaged_[i] = before_.empty() || now_[i] != before_[i];
}

bool damage_grid::touches(pixel_rect r) const {
    const span s = tiles_of(r);
    for (int row = s.r0; row < s.r1; ++row)
        for (int col = s.c0; col < s.c1; ++col)
            if (damaged_[static_cast<std::size_t>(row * cols_ + col)]) return true;
    return false;
}

// Only the part inside the surface counts, so an empty or wholly outside rectangle is covered,
// while touches() says false for it.
bool damage_grid::covers(pixel_rect r) const {
    const span s = tiles_of(r);
    for (int row = s.r0; row < s.r1; ++row)
        for (int col = s.c0; col < s.c1; ++col)
            if (!damaged_[static_cast<std::size_t>(row * cols_ + col)]) return false;
    return true;
}

void damage_grid::damage(pixel_rect r) {
    const span s = tiles_of(r);
    for (int row = s.r0; row < s.r1; ++row)
        std::fill_n(damaged_.begin() + row * cols_ + s.c0, s.c1 - s.c0, 1);
}

bool damage_grid::clean() const {
    return std::none_of(damaged_.begin(), damaged_.end(), [](std::uint8_t d) { return d != 0; });
}

// Gives the damaged tiles as rectangles that do not overlap, cut to the surface at the right and
// bottom edges. They come in no particular order, since finished ones are swapped forward.
std::vector<pixel_rect> damage_grid::rects() const {
    // Runs of damaged tiles along each row; a run exactly below one of the row above extends it.
    std::vector<pixel_rect> out;
    std::size_t above = 0; // the first rectangle that may end in the row above
    for (int row = 0; row < rows_; ++row) {
        const std::size_t first_here = out.size();
        const int y0 = row * tile, y1 = std::min(h_, y0 + tile);
        for (int col = 0; col < cols_;) {
            if (!damaged_[static_cast<std::size_t>(row * cols_ + col)]) {
                ++col;
                continue;
            }
            int end = col;
            while (end < cols_ && damaged_[static_cast<std::size_t>(row * cols_ + end)])
                ++end;
            const int x0 = col * tile, x1 = std::min(w_, end * tile);
            bool extended = false;
            // Both edges must match exactly, so a wider or narrower run starts a rectangle of its
            // own.
            for (std::size_t k = above; k < first_here && !extended; ++k)
                if (out[k].y1 == y0 && out[k].x0 == x0 && out[k].x1 == x1) {
                    out[k].y1 = y1;
                    extended = true;
                }
            if (!extended) out.push_back({x0, y0, x1, y1});
            col = end;
        }
        // Rectangles that did not reach this row are finished.
        std::size_t keep = above;
        // Swaps the finished ones to the front, leaving from `above` on just those ending at this
        // row, the only ones the next row can extend.
        for (std::size_t k = above; k < out.size(); ++k)
            if (out[k].y1 != y1) {
                std::swap(out[keep], out[k]);
                ++keep;
            }
        above = keep;
    }
    return out;
}

} // namespace rf
