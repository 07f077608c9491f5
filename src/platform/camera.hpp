// The game's one view: which room units are on screen.
#pragma once

namespace rf {

struct box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

struct camera {
    double x = 0, y = 0;     // top-left corner in room units
    double w = 320, h = 480; // size in room units (and of its port on the render target)
    bool enabled = true;
    bool visible = true;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    box view() const { return {x, y, x + w, y + h}; }
};

} // namespace rf
