// Value animations: a numeric field of an instance eased from a start to an end value.
#pragma once

#include <functional>
#include <vector>

namespace rf {

class instance;

// The UI's exponential ease-out: the share of the distance covered at tick t of d.
double ease_out_expo(double t, double d);

class animator {
  public:
    // Animates *field (a field of `owner`) from `start` to `end` over `ticks` ticks. The field
    // takes the start value at once. A new animation of the same field replaces the running one.
    void start(instance& owner, double& field, double start, double end, double ticks,
               std::function<void()> on_end = {});
    bool running(const double& field) const;
    // Advances every animation by one tick; runs the end actions of those that finish.
    void update();
    // Drops the animations of an instance that is gone.
    void forget(const instance* owner);
    std::size_t size() const { return list_.size(); }

  private:
    struct item {
        instance* owner;
        double* field;
        double start, end, ticks, t;
        std::function<void()> on_end;
        bool dead;
    };
    std::vector<item> list_;
};

} // namespace rf
