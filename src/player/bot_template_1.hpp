// The rig every character shares: part slots, colours, head placement, draw order, talking mouth,
// and the throw cycle's arm swing that the character kinds run with their own timing.
#pragma once

#include "player/player.hpp"

#include <string>
#include <vector>

namespace rf {

// One picture of the rig as it is drawn: which sprite, where its origin goes, tint and frame.
struct rig_piece {
    std::string part; // the slot's name without the "bot_part_" prefix
    std::string sprite;
    double x = 0, y = 0;
    color tint = white;
    double frame = 0;
    double mirror = 1; // -1 draws the picture mirrored left to right
};

class bot_template_1 : public player {
  public:
    static constexpr const char* kind_name_v = "bot_template_1";

    static constexpr int talk_timer = 1;
    static constexpr std::uint16_t timers_in_pause = 1u << talk_timer; // the mouth talks on

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void on_timer(int n) override;
    void fields(field_visitor& v) override;

    // The pictures in drawing order, back to front.
    std::vector<rig_piece> rig() const;

    double bot_scale_x = 1, bot_scale_y = 1;
    double bot_rotation = 0;
    double bot_alpha = 1;
    color color_primary{223, 57, 82};
    std::string bot_part_body;
    color bot_part_body_color;
    double bot_part_body_height = 0, bot_part_body_width = 0;
    std::string bot_part_feet;
    color bot_part_feet_color;
    std::string bot_part_panel;
    color bot_part_panel_color;
    std::string bot_part_mouth;
    color bot_part_mouth_color;
    double bot_part_mouth_index = 0;
    std::string bot_part_eyes;
    color bot_part_eyes_color;
    std::string bot_part_neck;
    color bot_part_neck_color;
    double bot_part_neck_size = 2;
    std::string bot_part_head;
    double bot_part_head_y = 0;
    std::string bot_part_acc_headphones;
    color bot_part_acc_headphones_color;
    std::string bot_part_left_hand;
    color bot_part_left_hand_color;
    std::string bot_part_right_hand;
    color bot_part_right_hand_color;

    // The weapon in the right hand and the throw cycle, set up by each character.
    color bot_color;
    std::string bot_part_weapon;
    color bot_part_weapon_color;
    double bot_part_weapon_index = 0;
    double bot_part_weapon_image_number = 0;
    double bot_part_weapon_image_speed = 0;
    std::string bot_part_weapon_direction = "forwards";

  protected:
    // Gives the weapon slot its picture and the cycle its resting state and frame delay.
    void arm_weapon(double delay);
    // Tints the usual parts (head, neck, body, panel, both hands, feet) in `bot_color`.
    void paint(color c);
    // The delay of Mr Mayor, Bacon Bot and Zombie, worked out again at every frame of a throw.
    void refresh_reload_delay();
    // One expiry of the throw timer: swing the arm one frame, release the bag, or end the throw.
    void throw_cycle_step();
    // Pictures a character draws between the left hand and the right hand.
    virtual void add_extras(std::vector<rig_piece>& /*out*/) const {}

  private:
    double body_picture_height() const;
};

} // namespace rf
