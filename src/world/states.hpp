// The texts that carry the game's state, as types: the director's states and the requests it
// answers, the intro's phase, the black cover's fade and the screen elements' show/hide protocol.
// Each enum's table holds its game texts, the names the dump, the scripts and the logs use.
#pragma once

#include "platform/named_enum.hpp"
#include "platform/state_request.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace rf {

// The director's states.
enum class game_state {
    loading,
    main_menu,
    cinematic_playing,
    tutorial,
    paused,
    in_game,
    game_over,
    shopping
};

// What the buttons, the bot and the intro ask of the director; it answers in its next step.
enum class game_request {
    none,
    cinematic,
    cinematic_ended,
    pause,
    unpause,
    dead,
    shop,
    shop_character_select
};

// The intro's phase (the global `cinematic`).
enum class intro_phase { start, exclamation_mark, open_door, scroll };

// The black cover over a change of screen (`ui_fade`): it darkens ("out"), waits for the room to
// restart ("wait"), then clears ("in").
enum class cover_fade { rest, out, wait, in };

// A screen element rests where it was made ("fresh") until the director asks it to show or hide.
enum class ui_state { fresh, visible, hidden };
enum class ui_request { none, show, hide };

template <> struct enum_names<game_state> {
    static constexpr std::array<std::pair<game_state, std::string_view>, 8> table{{
        {game_state::loading, "loading"},
        {game_state::main_menu, "main menu"},
        {game_state::cinematic_playing, "cinematic playing"},
        {game_state::tutorial, "tutorial"},
        {game_state::paused, "paused"},
        {game_state::in_game, "in game"},
        {game_state::game_over, "game over"},
        {game_state::shopping, "shopping"},
    }};
};

template <> struct enum_names<game_request> {
    static constexpr std::array<std::pair<game_request, std::string_view>, 7> table{{
        {game_request::cinematic, "cinematic"},
        {game_request::cinematic_ended, "cinematic ended"},
        {game_request::pause, "pause"},
        {game_request::unpause, "unpause"},
        {game_request::dead, "dead"},
        {game_request::shop, "shop"},
        {game_request::shop_character_select, "shop character select"},
    }};
};

template <> struct enum_names<intro_phase> {
    static constexpr std::array<std::pair<intro_phase, std::string_view>, 4> table{{
        {intro_phase::start, "start"},
        {intro_phase::exclamation_mark, "exclamation mark"},
        {intro_phase::open_door, "open door"},
        {intro_phase::scroll, "scroll"},
    }};
};

template <> struct enum_names<cover_fade> {
    static constexpr std::array<std::pair<cover_fade, std::string_view>, 4> table{{
        {cover_fade::rest, "rest"},
        {cover_fade::out, "out"},
        {cover_fade::wait, "wait"},
        {cover_fade::in, "in"},
    }};
};

template <> struct enum_names<ui_state> {
    static constexpr std::array<std::pair<ui_state, std::string_view>, 3> table{{
        {ui_state::fresh, "fresh"},
        {ui_state::visible, "visible"},
        {ui_state::hidden, "hidden"},
    }};
};

template <> struct enum_names<ui_request> {
    static constexpr std::array<std::pair<ui_request, std::string_view>, 2> table{{
        {ui_request::show, "show"},
        {ui_request::hide, "hide"},
    }};
};

// The director's state with the request waiting for its next step, and a screen element's.
using director_state = state_request<game_state, game_request>;
using element_state = state_request<ui_state, ui_request>;

} // namespace rf
