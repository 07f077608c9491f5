// Turning a frame's pixels into its run tables; shared by the build's sprite tool and the renderer.
#include "platform/sprite_runs.hpp"

#include <algorithm>
#include <cstddef>

namespace rf {

// Cuts each row, left to right, into the longest stretches of one kind, opaque or partly
// transparent, skipping alpha 0. Frames append to one table, so row starts index the whole runs
// array. Each call adds height + 1 row starts and one solid flag, the stride sprite_runs::frame()
// counts on.
void append_runs(const std::uint32_t* pixels, int width, int height, run_table& out) {
    const std::size_t first = out.runs.size();
    for (int y = 0; y < height; ++y) {
        out.row_start.push_back(static_cast<std::uint32_t>(out.runs.size()));
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
        int x = 0;
        while (x < width) {
            std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            bool opaque = a == 255;
            int x0 = x;
            // Alphas 0, 255, 255, 128 give [1, 3) opaque, then [3, 4) not.
            while (x < width && (row[x] >> 24) != 0 && ((row[x] >> 24) == 255) == opaque)
                ++x;
            out.runs.push_back(
                {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(x), opaque});
        }
    }
    // Closes the last row; a row without runs has two equal starts.
    out.row_start.push_back(static_cast<std::uint32_t>(out.runs.size()));
    const auto begin = out.runs.begin() + static_cast<std::ptrdiff_t>(first);
    // A row holds at most one full-width run, so `height` of them cover every row.
    const bool solid = out.runs.size() - first == static_cast<std::size_t>(height) &&
                       std::all_of(begin, out.runs.end(), [&](const pixel_run& r) {
                           return r.opaque && r.x0 == 0 && r.x1 == width;
                       });
    out.solid.push_back(solid ? 1 : 0);
}

} // namespace rf
