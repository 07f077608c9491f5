// The window's pacing: real time turned into whole ticks, and the sleep when nothing is new.
#include "frontend/window/frame_pacer.hpp"

#include "platform/engine.hpp"

#include <chrono>
#include <thread>

namespace rf {
namespace {

constexpr double tick_seconds = 1.0 / engine::tick_rate;
constexpr int max_catch_up = 5;

} // namespace

frame_pacer::frame_pacer()
    : freq_(static_cast<double>(SDL_GetPerformanceFrequency())),
      last_(SDL_GetPerformanceCounter()) {}

int frame_pacer::ticks_due() {
    Uint64 now = SDL_GetPerformanceCounter();
    acc_ += static_cast<double>(now - last_) / freq_;
    last_ = now;
    if (acc_ > tick_seconds * max_catch_up) acc_ = tick_seconds * max_catch_up; // after a stall
    int due = 0;
    while (acc_ >= tick_seconds) {
        acc_ -= tick_seconds;
        ++due;
    }
    return due;
}

void frame_pacer::restart() {
    last_ = SDL_GetPerformanceCounter();
    acc_ = 0;
}

void frame_pacer::sleep_until_next_tick() const {
    double ahead =
        tick_seconds - acc_ - static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq_;
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
}

} // namespace rf
