// The window's pacing: a fixed-timestep accumulator, 60 ticks a second of real time.
#pragma once

#include <SDL.h>

namespace rf {

class frame_pacer {
  public:
    frame_pacer();
    // The ticks due since the last call, at most a few after a stall.
    int ticks_due();
    // Starts counting afresh from now, with nothing owed: after a time in which the game was
    // not to run (a hidden browser tab), so that no ticks are caught up.
    void restart();
    // Sleeps until the next tick is due (vsync is only a hint on some drivers, and a minimised
    // window does not wait for it).
    void sleep_until_next_tick() const;

  private:
    double freq_;
    Uint64 last_;
    double acc_ = 0; // real time not yet ticked, in seconds
};

} // namespace rf
