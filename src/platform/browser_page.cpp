// The page's side of the save: Module's properties in the browser, stand-ins elsewhere.
#include "platform/browser_page.hpp"

#include <mutex>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// JavaScript, which clang-format would break ("!==" is not C++).
// clang-format off

// Bit 1: the lock is taken; bit 2: the save folder could not be read back.
EM_JS(int, rf_page_save_facts, (const char* object), {
    var o = Module[UTF8ToString(object)];
    if (!o || typeof o !== 'object') return 0;
    return (o.lock === 'taken' ? 1 : 0) | (o.readable === false ? 2 : 0);
});

EM_JS(void, rf_page_call, (const char* name), {
    var f = Module[UTF8ToString(name)];
    if (typeof f !== 'function') return;
    try {
        f();
    } catch (e) {
        err('the page failed after a save: ' + e);
    }
});

// clang-format on
#endif

namespace rf::browser_page {
namespace {

struct names {
    std::string facts, saved;
};

names& given() {
    static names n;
    return n;
}
// Every game names the save as it is made, and the scores service makes games in several threads
// at once.
std::mutex given_mutex;

#if !defined(__EMSCRIPTEN__)
save_facts stand_in_facts;
int written = 0;
#endif

} // namespace

void name_save(std::string facts, std::string saved) {
    const std::lock_guard<std::mutex> hold(given_mutex);
    given() = {std::move(facts), std::move(saved)};
}

save_facts save_facts_now() {
#if defined(__EMSCRIPTEN__)
    if (given().facts.empty()) return {};
    const int f = rf_page_save_facts(given().facts.c_str());
    return {.lock_taken = (f & 1) != 0, .readable = (f & 2) == 0};
#else
    return stand_in_facts;
#endif
}

void save_written() {
#if defined(__EMSCRIPTEN__)
    if (!given().saved.empty()) rf_page_call(given().saved.c_str());
#else
    ++written;
#endif
}

#if !defined(__EMSCRIPTEN__)
void stand_in(save_facts facts) {
    stand_in_facts = facts;
}

int written_calls() {
    return written;
}
#endif

} // namespace rf::browser_page
