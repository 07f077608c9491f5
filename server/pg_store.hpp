// The store on PostgreSQL, which any number of API servers and workers on any machines share:
// its URL read strictly into libpq's connection parameters.
#pragma once

#include "store.hpp"

#include <memory>
#include <optional>
#include <string>

namespace rf::scores {

// postgresql://user[:password]@host[:port]/database (postgres:// too). The host is a name, an
// IPv4 address or a bracketed IPv6 one; user and database names are [A-Za-z0-9_.-]; nothing
// else (no query, no percent escapes) is taken.
struct pg_address {
    std::string user, password, host, database;
    int port = 5432;
};
std::optional<pg_address> parse_pg_url(const std::string& url);
// libpq's keyword form of the address, every value quoted.
std::string pg_conninfo(const pg_address& a);

// The one statement a board read runs (the top alone, or with the player's place and its
// neighbours, each ranked), for EXPLAIN.
std::string pg_board_sql(bool around_me);

// Throws store_error when the URL does not parse or the server does not answer. Error texts
// never carry the password.
std::unique_ptr<store> open_pg_store(const std::string& url);

} // namespace rf::scores
