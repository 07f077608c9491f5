// The game against a scores service (--scores-url): the client behind the games service.
#pragma once

#include "platform/scores_client.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace rf {

class engine;

// Starts the client of the service at `url`, keeping its log-in and queue in `save_dir`, and puts
// it behind the games service of `g`: the posts go on to it and its boards are the service
// screen's. Its notes go to standard error (the page's console). In the page, a tab that does not
// hold the save gets none (null).
std::unique_ptr<scores_client> attach_scores_client(engine& g, const std::string& url,
                                                    const std::string& save_dir);

// Before each tick: a change of the backend's availability is posted as an outside event, which
// the tick applies with the player's input, so that the simulation sees one answer through a
// whole tick and a replay holds it.
void follow_games_backend(engine& g);

#if !defined(__EMSCRIPTEN__)
// Before the game leaves: what is queued goes out while the service answers, for at most
// `limit`; what is left is sent at the next launch. The games service lets go of the client.
void detach_scores_client(engine& g, scores_client& client, std::chrono::milliseconds limit);
#endif

} // namespace rf
