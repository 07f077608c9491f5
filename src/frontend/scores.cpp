// The scores client as the games service's backend, and its availability taken at tick bounds.
#include "frontend/scores.hpp"

#include "platform/browser_page.hpp"
#include "platform/engine.hpp"

#include <cstdio>

namespace rf {

std::unique_ptr<scores_client> attach_scores_client(engine& g, const std::string& url,
                                                    const std::string& save_dir) {
#if defined(RF_BROWSER)
    // The tab that holds the save holds its queue: a second tab would send the same items again.
    if (browser_page::save_facts_now().lock_taken) {
        std::fprintf(stderr, "rivetfall: another tab keeps the save: this one leaves the scores "
                             "service to it\n");
        return nullptr;
    }
#endif
    scores_client_options o;
    o.url = url;
    o.folder = save_dir;
    o.note = [](const std::string& text) { std::fprintf(stderr, "rivetfall: %s\n", text.c_str()); };
    auto client = std::make_unique<scores_client>(std::move(o));
    g.games.set_backend(client.get());
    g.games.set_boards(client.get());
    return client;
}

void follow_games_backend(engine& g) {
    // Posted before the tick that applies it, so the next call already sees the change made.
    if (const games_backend* b = g.games.backend()) {
        const bool now = b->available();
        if (now != g.games.available())
            g.post_outside(now ? outside::games_service_available
                               : outside::games_service_unavailable);
    }
}

#if !defined(__EMSCRIPTEN__) // the page never leaves: its queue waits in the browser's storage
void detach_scores_client(engine& g, scores_client& client, std::chrono::milliseconds limit) {
    // The client, or what stands before it (desktop_ids).
    g.games.set_backend(nullptr);
    if (g.games.boards() == &client) g.games.set_boards(nullptr);
    if (!client.flush(limit) && client.pending() > 0)
        std::fprintf(stderr,
                     "rivetfall: %zu posts and rounds waiting for the scores service are kept "
                     "for the next launch\n",
                     client.pending());
}
#endif

} // namespace rf
