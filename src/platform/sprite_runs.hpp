// Run tables of sprite frames: per row, the runs of opaque and of partly transparent pixels that
// drawing visits. The build makes them for the baked sprites; the renderer for any other frame.
#pragma once

#include <cstdint>
#include <vector>

namespace rf {

// Wholly transparent pixels leave the screen untouched in every blend, so no run holds them.
struct pixel_run {
    std::int16_t x0, x1;
    bool opaque;
};

// One frame's runs: those of row y are runs[row_start[y]] up to runs[row_start[y + 1]].
struct frame_runs {
    const std::uint32_t* row_start = nullptr;
    const pixel_run* runs = nullptr;
    bool solid = false; // every pixel opaque: rows can be copied whole
};

// The run tables of a sprite's frames, one after another: frame f's row starts begin at
// row_start + f * (height + 1) and index the one shared runs array.
struct sprite_runs {
    const std::uint32_t* row_start = nullptr;
    const std::uint8_t* solid = nullptr; // per frame
    const pixel_run* runs = nullptr;

    bool empty() const { return row_start == nullptr; }
    frame_runs frame(int f, int height) const {
        return {row_start + static_cast<std::ptrdiff_t>(f) * (height + 1), runs, solid[f] != 0};
    }
};

// Run tables built and held here.
struct run_table {
    std::vector<std::uint32_t> row_start;
    std::vector<std::uint8_t> solid;
    std::vector<pixel_run> runs;

    sprite_runs view() const { return {row_start.data(), solid.data(), runs.data()}; }
};

// Appends the runs of one frame of width x height pixels (RGBA, alpha in the top byte; width at
// most 32767) to `out`.
void append_runs(const std::uint32_t* pixels, int width, int height, run_table& out);

} // namespace rf
