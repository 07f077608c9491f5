// The scores service is the desktop's games service: it knows the achievements and the boards by
// their desktop identifiers ("steam_1" and up), whichever system the game runs as. The save keeps
// each system's own identifiers; only what goes to the service is renamed.
#pragma once

#include "platform/services.hpp"

#include <string>

namespace rf {

class game;

// Stands between the games service and its backend, renaming the ids of the running system's
// entries to the desktop's; anything else (and anything on a desktop system) goes on as it is.
class desktop_ids final : public games_backend {
  public:
    desktop_ids(game& g, games_backend& service) : g_(g), service_(service) {}
    bool available() const override { return service_.available(); }
    void login() override { service_.login(); }
    void post_achievement(const std::string& id, double percent) override;
    void post_score(const std::string& id, double value) override;

  private:
    game& g_;
    games_backend& service_;
};

} // namespace rf
