// The shop's buy-or-choose button.
#include "ui/btn_shop_middle.hpp"

#include "platform/num.hpp"
#include "records/characters.hpp"
#include "records/save_file.hpp"
#include "services/analytics.hpp"
#include "world/game.hpp"
#include "world/round_state.hpp"

namespace rf {

// Keeps the button's look in step with the character on show, which the shared globals describe,
// and turns a press into choosing or buying that character. Each step refreshes the look before
// the base class runs action(), which reads the saved balance again before deciding. In
// bot_unlocked, 1 means the press chooses and -1 rules out buying whatever the coins.
void btn_shop_middle::on_create() {
    button::on_create();
    btn_name = "shop middle";
    update_look();
}

// Opacity is the only sign that nothing can be bought: the dimmed button still takes presses.
void btn_shop_middle::update_look() {
    const globals& gl = game_of(*this).glob;
    if (gl.bot_unlocked == 1) {
        set_icon("icon_select", green);
        alpha = 1;
    } else {
        set_icon("icon_buy", white);
        alpha = num::ge(gl.coins, gl.bot_cost) && gl.bot_unlocked != -1 ? 1 : 0.7;
    }
}

void btn_shop_middle::button_step() {
    update_look();
    button::button_step();
}

void btn_shop_middle::action() {
    game& gm = game_of(*this);
    globals& gl = gm.glob;
    // The balance on file decides, not the one last shown.
    {
        // The block closes this bracket before either branch below opens its own.
        const sc_bracket bracket(gm.save);
        gl.coins = sc_get(gm.save, "currency", "coins").as_number();
    }
    if (gl.bot_unlocked == 1) {
        if (round_state* d = gm.round()) d->state.post(game_request::shop_character_select);
        const sc_bracket bracket(gm.save);
        sc_set(gm.save, "characters", "current", gl.characters_current);
        return;
    }
    // Buying makes the character current but posts no shop_character_select; that takes another
    // press once bot_unlocked reads 1.
    if (num::ge(gl.coins, gl.bot_cost) && gl.bot_unlocked != -1) {
        rf_analytics_event(gm, "Store", "Characters", gl.bot_name, 1);
        {
            const sc_bracket bracket(gm.save);
            // With 200 coins and a cost of 80, 120 is written.
            gl.coins = sc_set(gm.save, "currency", "coins", gl.coins - gl.bot_cost);
            sc_set(gm.save, "characters", "current", gl.characters_current);
        }
        rf_character_unlock(gm, gl.bot_index);
        rf_character_update_globals(gm);
    }
}

} // namespace rf
