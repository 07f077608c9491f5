// The program's one random generator: every random draw in the game goes through it.
#pragma once

#include <cstdint>
#include <random>

namespace rf {

class random_source {
  public:
    explicit random_source(std::uint64_t seed = 0) : gen_(seed) {}
    void seed(std::uint64_t s) {
        gen_.seed(s);
        draws_ = 0;
    }
    // The generator's whole state is its seed and the draws since: a replay that starts in the
    // middle of a run carries the draws (its header the seed) and puts the generator back with
    // restore.
    std::uint64_t draws() const { return draws_; }
    void restore(std::uint64_t seed, std::uint64_t draws) {
        this->seed(seed);
        gen_.discard(draws);
        draws_ = draws;
    }

    // A uniformly random real in [a, b).
    double range(double a, double b) { return a + (b - a) * unit(); }
    // A uniformly random whole number in [a, b], both included.
    std::int64_t integer(std::int64_t a, std::int64_t b) {
        return a + static_cast<std::int64_t>(unit() * static_cast<double>(b - a + 1));
    }
    // One of n cases, 0 .. n-1, each with equal chance.
    int choose(int n) { return static_cast<int>(integer(0, n - 1)); }

    // What the next draw would give, drawing nothing (a replay's digest takes it in).
    std::uint64_t peek() const {
        std::mt19937_64 copy = gen_;
        return copy();
    }

  private:
    // 53 random bits scaled into [0, 1): the same on every platform, unlike the std distributions.
    double unit() {
        ++draws_;
        return static_cast<double>(gen_() >> 11) * 0x1.0p-53;
    }
    std::mt19937_64 gen_;
    std::uint64_t draws_ = 0;
};

} // namespace rf
