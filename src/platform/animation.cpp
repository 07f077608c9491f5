// Value animations.
#include "platform/animation.hpp"

#include <algorithm>
#include <cmath>

namespace rf {

// Eases numeric fields towards an end value, one step per update, along a curve that is 97% done
// at half time. Animations that end, are replaced or lose their owner are only marked dead, and
// update erases them after its loop, so an end action may call start or forget meanwhile.
double ease_out_expo(double t, double d) {
    if (d <= 0 || t >= d) return 1.0;
    return 1.0 - std::pow(2.0, -10.0 * t / d);
}

void animator::start(instance& owner, double& field, double start, double end, double ticks,
                     std::function<void()> on_end) {
    for (auto& a : list_)
        if (a.field == &field) a.dead = true;
    field = start;
    list_.push_back({&owner, &field, start, end, ticks, 0, std::move(on_end), false});
}

bool animator::running(const double& field) const {
    return std::any_of(list_.begin(), list_.end(),
                       [&](const item& a) { return a.field == &field && !a.dead; });
}

void animator::update() {
    // The count is taken first, so animations started by an end action wait for the next tick.
    std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (list_[i].dead) continue;
        item& a = list_[i];
        a.t += 1;
        *a.field =
            a.t >= a.ticks ? a.end : a.start + (a.end - a.start) * ease_out_expo(a.t, a.ticks);
        if (a.t >= a.ticks) {
            a.dead = true;
            // Moved out before the call: a growing list may relocate its items, leaving `a`
            // dangling, so it is not touched afterwards.
            auto action = std::move(a.on_end); // may start new animations, growing the list
            if (action) action();
        }
    }
    std::erase_if(list_, [](const item& a) { return a.dead; });
}

void animator::forget(const instance* owner) {
    for (auto& a : list_)
        if (a.owner == owner) a.dead = true;
}

} // namespace rf
