// The page around a game built for the browser: what it says of the save before the game starts,
// and what the game tells it after each save is written. The names the page uses are the game's
// to give.
#pragma once

#include <string>

// A build for the browser (Emscripten's), or a native build made with RF_BROWSER to test the
// browser's forms: it has no threads, its save is written in place at once, and the page answers
// for the save's lock and for whether the save could be read.
#if defined(__EMSCRIPTEN__) && !defined(RF_BROWSER)
#define RF_BROWSER 1
#endif

namespace rf::browser_page {

struct save_facts {
    bool lock_taken = false; // another tab holds the page's lock: this game saves nothing
    bool readable = true;    // false: the page could not read the save folder back
};

// Names Module[facts], the object {lock: 'held' | 'taken', readable: true | false} the page sets
// before main runs, and Module[saved], the function it wants called after each save is written.
void name_save(std::string facts, std::string saved);

// What the page says now; the defaults (held, readable) where it says nothing.
save_facts save_facts_now();
// Tells the page that a save is written; nothing when it has no such function. Whatever the
// function throws stays in the page.
void save_written();

#if !defined(__EMSCRIPTEN__)
// A native build has no page: its answers stand in for one, for the tests of the browser's
// forms. `written_calls` counts the save_written() calls so far.
void stand_in(save_facts facts);
int written_calls();
#endif

} // namespace rf::browser_page
