// The local games service's achievements screen: every achievement with its saved progress.
#pragma once

#include "platform/instance.hpp"
#include "records/achievements.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rf {

class canvas;
struct input_state;

// With a scores service (games_service::boards), the same screen also shows the service's six
// boards, each for all time, this week and today. The pages turn by themselves, the
// achievements' first, by the screen's age (page_at in board_pages.hpp): a press or a key that
// turned them would be input the screen answers differently with a service than without, and a
// round's replay must verify on a server that has none. So the screen is the same instance with
// the same fields and the same answers to input either way; the boards are only asked for in
// on_create and read in on_draw, and what on_draw keeps for itself is read by nothing else.
//
// A modal overlay over the whole scene. While it is open it owns the input (engine::input_owner),
// so the buttons, the bot and the director beneath see nothing; a press anywhere or Escape closes
// it. The input comes back only once every finger, button and key is up again, so that the end
// of the closing tap cannot reach the game as a tap of its own.
class achievements_screen : public instance {
  public:
    static constexpr const char* kind_name_v = "achievements_screen";
    // Over the HUD, the tutorial's hands and the black cover.
    static constexpr double draw_depth = -100010;
    static constexpr int rows = achievement_tables::achievements_total;

    void on_create() override;
    void on_step() override;
    void on_draw(canvas& c) override;
    void on_pointer_press(double px, double py) override;
    void on_destroy() override;
    void fields(field_visitor& v) override;

    // Progress in percent as the save file held it when the screen opened (absent: 0).
    std::array<double, rows> progress{};
    int achievements_complete = 0;
    int closing = 0; // 1 from the closing press or Escape until the input is released

    // The panel's top edge and height in room units: centred on the screen, or on the title
    // below the logo where the screen has the room, so that the title is not cut in half.
    double panel_top() const;
    double panel_height() const;

  private:
    // A row's texts as the screen lays them out: the description broken into lines that leave
    // room for the progress bar.
    struct laid_out_row {
        std::string name, description;
        int lines = 1;
    };

    void lay_out();
    void read_progress();
    void begin_close();
    void draw_row(canvas& c, int row, double left, double right, double top) const;
    // The gap between two rows, for a panel in `space` units of height: roomier on tall
    // screens, never too tall for a 4:3 one.
    double row_pitch(double space) const;
    double panel_height(double pitch) const;
    // Where the panel stands: its top edge and its row pitch.
    struct placement {
        double top, pitch;
    };
    placement place() const;
    // The panel centred between two heights, if it fits there.
    std::optional<placement> fit(double from, double to) const;

    void draw_achievements(canvas& c, double left, double right, double top, double pitch) const;
    // The board pages' clock: the tick the screen opened, and the last page asked for again.
    std::int64_t opened_at_ = 0;
    int asked_page_ = -1;

    std::array<laid_out_row, rows> laid_out_{};
    int extra_lines_ = 0; // description lines beyond the first, over all rows
};

} // namespace rf
