// The base of every baddie: rising, freezing, being hit, meeting the fence, escaping,
// and what its destruction scores and records.
#pragma once

#include "platform/instance.hpp"

namespace rf {

class game;

// What killing a kind records: its analytics label and its counter in the save file's "kills".
struct kill_record {
    const char* label;
    const char* key;
};

class baddie : public instance {
  public:
    static constexpr const char* kind_name_v = "baddie";
    static constexpr double draw_depth = 0;
    static constexpr double freeze_seconds = 2;
    static constexpr bool held_in_pause = true;

    void on_create() override;
    void on_step() override;
    // The own sprite only gives the collision box; the rig is drawn by the rig kind.
    void on_draw(canvas&) override {}
    void on_overlap(instance& other) override;
    void on_outside_view() override;
    void on_destroy() override;
    void fields(field_visitor& v) override;

    double spd = 1;      // rise per tick
    int freeze = 0;      // 1 while frozen
    double timer = 0;    // seconds spent frozen so far
    int player_kill = 0; // 1 once the player's weapon hit it
    double points = 0;   // what the kill scores, worked out when the weapon hits

  protected:
    // The kind's row in the kill records; none for kinds that record nothing of their own.
    virtual const kill_record* record() const { return nullptr; }
    // Runs with the kind's new kill total once it is saved (the zombie's achievement).
    virtual void on_kill_counted(game& /*gm*/, double /*total*/) {}
    // Breaks the baddie into its debris; a baddie without a rig leaves none.
    virtual void break_apart(game& /*gm*/) {}

  private:
    double score_distance(game& gm) const;
    void hit_by_weapon(game& gm, instance& w);
    void hit_fence(game& gm, instance& other);
    void record_kill(game& gm);
};

} // namespace rf
