// The baddie rig: part slots with their sprites and tints, their placement, and the drawing order.
#pragma once

#include "baddies/baddie.hpp"

#include <cstring>
#include <string>

namespace rf {

class canvas;

// One part of the rig: its sprite (by name) and the tint multiplied into it.
struct rig_part {
    std::string sprite;
    rf::color color = white;

    // The picture `sprite` names; the rig measures its parts every tick, so the lookup by name
    // is only made again once the name has changed.
    const rf::sprite* pic(const sprite_library& lib) const {
        if (!found_ || !same_name(found_->name, sprite)) found_ = lib.get(sprite);
        return found_;
    }
    mutable const rf::sprite* found_ = nullptr; // what pic() last found

  private:
    // Whether the two names are the same text, compared eight bytes at a time in line: the
    // library's compare is a call that costs more than these names of a dozen or two letters.
    static bool same_name(const std::string& a, const std::string& b) {
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        if (n < 8) return a == b;
        const char *p = a.data(), *q = b.data();
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (std::memcmp(p + i, q + i, 8) != 0) return false;
        return std::memcmp(p + n - 8, q + n - 8, 8) == 0; // the last eight, overlapping
    }
};

class baddie_template_1 : public baddie {
  public:
    static constexpr const char* kind_name_v = "baddie_template_1";
    static constexpr rf::color primary_grey{192, 192, 192};
    static constexpr int flame_timer = 0;
    static constexpr double flame_first_seconds = 0.03;
    static constexpr double flame_seconds = 0.06;
    // The flame is not held by a pause: it flickers on a baddie standing still.
    static constexpr std::uint16_t timers_in_pause = 1u << flame_timer;

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void on_timer(int n) override;
    void fields(field_visitor& v) override;

    // Works the placement values out again from the position, the facing and the body.
    void place_parts();

    double bot_scale_x = 1; // facing: +1 as the art is drawn (jetpack on the +x side), -1 mirrored
    double bot_offset_x_num = 3;
    double bot_offset_x = 3; // the face parts are drawn at x - bot_offset_x
    double bot_scale_y = 1;
    double bot_rotation = 0;
    double bot_alpha = 1;
    double bot_part_neck_size = 2; // gap between the top of the body and the head's bottom line
    double bot_part_body_height = 0, bot_part_body_width = 0;
    double bot_part_acc_jetpack_flame_index = 0; // only counts up; wrapped when drawn

    double bot_part_head_y_center = 0, bot_part_head_y_bottom = 0;
    double bot_part_hand_right_x = 0, bot_part_hand_left_x = 0;
    double bot_part_acc_jetpack_x = 0;

    rig_part bot_part_body, bot_part_hand_right, bot_part_hand_left, bot_part_feet;
    rig_part bot_part_panel, bot_part_mouth, bot_part_eyes, bot_part_neck, bot_part_head;
    rig_part bot_part_acc_headphones, bot_part_acc_jetpack, bot_part_acc_jetpack_flame;

  protected:
    // The kind's own look, applied over the standard parts at creation.
    virtual void dress(game& /*gm*/) {}
    // The kind's own per-tick placement, after the rig's.
    virtual void place_extras() {}
    virtual void draw_before_rig(canvas& /*c*/) {}
    virtual void draw_after_rig(canvas& /*c*/) {}

    // Draws a part with the rig's facing, scale, rotation and opacity.
    void draw_part(canvas& c, const rig_part& p, double px, double py, double frame = 0) const;
    void break_apart(game& gm) override;

    // Every slot, for the field list: name after "bot_part_" and the part.
    static void part_fields(field_visitor& v, std::string_view slot, rig_part& p);
    static rf::color random_color(game& gm);

  private:
    // The placements across the rig, which follow from x, the facing and the body's width
    // alone, as last worked out from them: a baddie flies straight up, so they stay the same
    // tick after tick. The fields take them again every tick, as when they were worked out.
    struct across_placement {
        double x = 0, scale_x = 0;
        int body_width = -1; // none worked out yet: no sprite is -1 wide
        double hand_right_x = 0, hand_left_x = 0, jetpack_x = 0;
    };
    across_placement across_;
};

} // namespace rf
