// The HTTP API: thin handlers that check what a request carries, call the store and answer JSON.
#pragma once

#include "metrics.hpp"
#include "rate_limit.hpp"
#include "store.hpp"
#include "verifier.hpp"

#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace rf::scores {

struct api_options {
    std::vector<std::string> allowed_origins;         // the pages that may call from a browser
    double address_rate = 2000, address_burst = 4000; // per client address, every route
    double token_rate = 10, token_burst = 60;         // per player, the writes
};

class api {
  public:
    api(store& s, verifier& v, metrics& m, api_options o);
    // Registers every route on the server.
    void install(httplib::Server& srv);

  private:
    store& store_;
    verifier& verifier_;
    metrics& metrics_;
    api_options options_;
    rate_limiter by_address_, by_token_;
};

} // namespace rf::scores
