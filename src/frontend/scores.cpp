// The scores client as the games service's backend, and its availability taken at tick bounds.
#include "frontend/scores.hpp"

#include "platform/engine.hpp"

#include <cstdio>

namespace rf {

#ifndef __EMSCRIPTEN__ // the page has no client of its own yet
std::unique_ptr<scores_client> attach_scores_client(engine& g, const std::string& url,
                                                    const std::string& save_dir) {
    scores_client_options o;
    o.url = url;
    o.folder = save_dir;
    o.note = [](const std::string& text) { std::fprintf(stderr, "rivetfall: %s\n", text.c_str()); };
    auto client = std::make_unique<scores_client>(std::move(o));
    g.games.set_backend(client.get());
    g.games.set_boards(client.get());
    return client;
}
#endif

void follow_games_backend(engine& g) {
    // Posted before the tick that applies it, so the next call already sees the change made.
    if (const games_backend* b = g.games.backend()) {
        const bool now = b->available();
        if (now != g.games.available())
            g.post_outside(now ? outside::games_service_available
                               : outside::games_service_unavailable);
    }
}

#ifndef __EMSCRIPTEN__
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
