// Routes, checks, limits and answers.
#include "api.hpp"

#include "crypto.hpp"
#include "names.hpp"
#include "periods.hpp"
#include "request.hpp"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace rf::scores {
namespace {

using clock_type = std::chrono::steady_clock;
using handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// dump() throws on a string that is not valid UTF-8. Inside a route the wrapper catches that and
// answers 500 in place of the status set here.
void answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) {
    answer(res, status, {{"error", why}});
}

// Keeps an absent parameter (nullopt) apart from an empty one: "?limit=" gives an empty view. The
// view points into the request's own parameters, so it must not outlive req.
std::optional<std::string_view> param(const httplib::Request& req, const char* key) {
    if (!req.has_param(key)) return std::nullopt;
    const auto it = req.params.find(key);
    return std::string_view(it->second);
}

// The stored value is multiplied by the board's scale only on the way out: at a scale of 0.5, a
// stored 30 is answered as 15.
nlohmann::json entry_json(const board_entry& e, double scale) {
    return {{"rank", e.rank}, {"name", e.name}, {"value", e.value * scale}};
}

} // namespace

// The limiters read options_, not o, because o has been moved from by then. This needs options_
// declared ahead of both limiters in the class, since members are initialised in declaration
// order.
api::api(store& s, verifier& v, metrics& m, api_options o)
    : store_(s), verifier_(v), metrics_(m), options_(std::move(o)),
      by_address_(options_.address_rate, options_.address_burst),
      by_token_(options_.token_rate, options_.token_burst) {}

// Registers the routes on srv. The handlers keep this, so the api must live as long as srv can
// call them; the local helpers below are captured by copy because they are gone once install
// returns.
void api::install(httplib::Server& srv) {
    // The largest body any route takes; httplib answers 413 to a longer one unread. Each route
    // holds its own bodies to their own cap.
    srv.set_payload_max_length(max_replay_bytes);

    // True lets the request go on. One without an Origin header passes with no headers added; a
    // listed origin, matched as an exact string, is echoed back; an unlisted one gives false, and
    // the caller must set the refusal.
    auto cors = [this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (origin.empty()) return true;
        const auto& allowed = options_.allowed_origins;
        if (std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return false;
        res.set_header("Access-Control-Allow-Origin", origin);
        // A page told to slow down can read for how long.
        res.set_header("Access-Control-Expose-Headers", "Retry-After");
        // The answer differs by origin, so a shared cache must not hand one page's copy to
        // another.
        res.set_header("Vary", "Origin");
        return true;
    };

    // Every route through one wrapper: the address's limit (but for the health and metrics
    // routes), the page origins, the count and the time, and a database failure as a 503.
    auto route = [this, cors](const char* name, bool limited, handler h) {
        // The origin is checked before the address's limit, so a refused page spends none of that
        // allowance, and a 429 already carries the headers that let a listed page read it.
        return [this, cors, name, limited, h](const httplib::Request& req, httplib::Response& res) {
            const auto start = clock_type::now();
            if (!cors(req, res)) {
                refuse(res, 403, "this origin may not call the service");
            } else if (const int wait = limited ? by_address_.take(req.remote_addr, start) : 0) {
                // A wait of 0 lets the request through; anything else is the number of seconds to
                // hold off, which is the unit Retry-After takes.
                res.set_header("Retry-After", std::to_string(wait));
                refuse(res, 429, "too many requests from this address");
            } else {
                try {
                    h(req, res);
                } catch (const store_error& e) {
                    // The exception's text goes to stderr alone; the caller gets a fixed sentence
                    // that tells nothing of the database.
                    std::fprintf(stderr, "rivetfall-scores: database: %s\n", e.what());
                    refuse(res, 503, "the database is not answering");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "rivetfall-scores: %s\n", e.what());
                    refuse(res, 500, "the service failed");
                }
            }
            // Reached by refusals and caught exceptions as well, after refuse has set their
            // status, so a database failure is counted as a 503 with the time it took.
            metrics_.request(name, res.status,
                             std::chrono::duration<double>(clock_type::now() - start).count());
        };
    };

    // The player a write comes from, or a 401 (or 429 past the player's limit) already set.
    auto author = [this](const httplib::Request& req,
                         httplib::Response& res) -> std::optional<player> {
        // An empty result means the response is already filled in, so the caller must return at
        // once. The lookup goes by the token's SHA-256, the same form in which POST /v1/players
        // hands it to the store.
        const auto token = bearer_token(req.get_header_value("Authorization"));
        std::optional<player> p;
        if (token) p = store_.player_by_token(sha256_hex(*token));
        if (!p) {
            res.set_header("WWW-Authenticate", "Bearer");
            refuse(res, 401, token ? "the token is not a player's" : "a Bearer token is needed");
            return std::nullopt;
        }
        // Behind a load balancer the servers share the players' write limits through the
        // database; one server alone keeps them itself.
        const std::string key = std::to_string(p->id);
        // An empty result falls back to by_token_. A 0 is an answer too: the write may go ahead
        // and by_token_ is left untouched. The allowance is taken before the route looks at its
        // body, so a write later refused with a 400 has still used it.
        const std::optional<int> shared =
            store_.take_write(key, options_.token_rate, options_.token_burst);
        if (const int wait = shared ? *shared : by_token_.take(key, clock_type::now())) {
            res.set_header("Retry-After", std::to_string(wait));
            refuse(res, 429, "too many writes from this player");
            return std::nullopt;
        }
        return p;
    };
    // False means the 413 is already set and the route must return. A body of exactly
    // max_json_bytes passes.
    auto json_body = [](const httplib::Request& req, httplib::Response& res) {
        if (req.body.size() <= max_json_bytes) return true;
        refuse(res, 413, "the body is over 4 KB");
        return false;
    };

    // Browsers send this preflight before a cross-origin call with a Bearer token or a JSON body.
    // It bypasses the route wrapper, so it is neither limited by address nor counted in the
    // metrics.
    srv.Options(R"(/.*)", [cors](const httplib::Request& req, httplib::Response& res) {
        // cors accepts a missing Origin, but a preflight without one has no page to answer, so it
        // is turned away here.
        if (req.get_header_value("Origin").empty() || !cors(req, res)) {
            res.status = 403;
            return;
        }
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        // In seconds: a browser may reuse this answer for up to ten minutes before asking again.
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
    });

    srv.Get("/healthz", route("healthz", false, [this](const auto&, auto& res) {
                // The depth itself is dropped. The call is made for its failure: a store_error
                // thrown here becomes the wrapper's 503 instead of the 200 below.
                store_.queue_depth(); // the database answers
                answer(res, 200, {{"status", "ok"}});
            }));
    srv.Get("/metrics", route("metrics", false, [this](const auto&, auto& res) {
                res.status = 200;
                res.set_content(metrics_.text(store_.queue_depth()), "text/plain; version=0.0.4");
            }));

    srv.Post("/v1/players", route("players", true, [this, json_body](const auto& req, auto& res) {
                 if (!json_body(req, res)) return;
                 // The body is {} (or nothing): a new player asks for nothing.
                 if (!req.body.empty())
                     if (auto o = parse_object(req.body); !o) return refuse(res, 400, o.error);
                 // The store is given only the hash, so this answer is the one place the token
                 // appears and the client has to keep it.
                 const std::string token = random_token();
                 const std::string hash = sha256_hex(token);
                 // An empty id from add_player moves on to the name for the next attempt, with the
                 // same token and hash. After 32 tries the request ends in a 503, as nothing in it
                 // was wrong.
                 for (int attempt = 0; attempt < 32; ++attempt) {
                     const std::string name = generated_name(attempt);
                     if (auto id = store_.add_player(name, hash, std::time(nullptr)))
                         return answer(res, 201, {{"id", *id}, {"name", name}, {"token", token}});
                 }
                 refuse(res, 503, "no free name was found; try again");
             }));

    srv.Put("/v1/players/me",
            route("players_me", true, [this, author, json_body](const auto& req, auto& res) {
                const auto p = author(req, res);
                // Both helpers have set their own refusal by the time they fail, so a bare return
                // is enough. The order matters: an unknown caller gets the 401 whatever the body's
                // size.
                if (!p || !json_body(req, res)) return;
                const auto name = name_of(req.body);
                if (!name) return refuse(res, 400, name.error);
                if (!store_.rename_player(p->id, *name.value))
                    return refuse(res, 400, "another player holds that name");
                answer(res, 200, {{"id", p->id}, {"name", *name.value}});
            }));

    srv.Post("/v1/rounds", route("rounds", true, [this, author](const auto& req, auto& res) {
                 const auto p = author(req, res);
                 if (!p) return;
                 if (req.body.size() > max_replay_bytes)
                     return refuse(res, 413, "a replay is at most 256 KB");
                 if (req.body.empty()) return refuse(res, 400, "the body holds no replay");
                 // The round is stored before the verifier is woken, so that the wake finds it
                 // there. The 202 says received, not verified; the client follows the id through
                 // GET /v1/rounds.
                 const std::int64_t id =
                     store_.add_round(p->id, sha256_hex(req.body), req.body, std::time(nullptr));
                 metrics_.round_received();
                 verifier_.wake();
                 answer(res, 202, {{"id", id}});
             }));

    srv.Get(R"(/v1/rounds/([^/]+))", route("round", true, [this](const auto& req, auto& res) {
                const auto id = id_of(req.matches[1].str());
                if (!id) return refuse(res, 400, id.error);
                const auto r = store_.round(*id.value);
                if (!r) return refuse(res, 404, "there is no such round");
                nlohmann::json body = {{"status", r->status}};
                // A queued round has no outcome to explain yet and a verified one needs no reason;
                // other statuses carry theirs.
                if (r->status != "verified" && r->status != "queued") body["reason"] = r->reason;
                answer(res, 200, body);
            }));

    srv.Get(R"(/v1/leaderboards/([^/]+))",
            route("leaderboard", true, [this](const auto& req, auto& res) {
                const auto board = board_of(req.matches[1].str());
                // The board is part of the path, so an unknown one is a 404, while a bad query
                // parameter below is a 400.
                if (!board) return refuse(res, 404, board.error);
                const auto q =
                    board_query_of(param(req, "period"), param(req, "limit"), param(req, "around"));
                if (!q) return refuse(res, 400, q.error);
                // A token is asked for only to place its player: a wrong one is an error.
                std::optional<std::int64_t> me;
                if (q.value->around_me) {
                    const auto token = bearer_token(req.get_header_value("Authorization"));
                    std::optional<player> p;
                    if (token) p = store_.player_by_token(sha256_hex(*token));
                    if (!p) {
                        res.set_header("WWW-Authenticate", "Bearer");
                        return refuse(res, 401, "around=me needs the player's Bearer token");
                    }
                    me = p->id;
                }
                const board_rule& rule = board_rules[static_cast<std::size_t>(*board.value)];
                // The period's key is worked out from the present time, so the page is for the
                // period running now. me stays empty unless around=me was asked for.
                const board_page page =
                    store_.board(*board.value, q.value->p,
                                 period_key(q.value->p, std::time(nullptr)), q.value->limit, me);
                // Set as an array from the start, so a board with no entries answers [] and not
                // null.
                nlohmann::json body = {{"entries", nlohmann::json::array()}};
                for (const board_entry& e : page.entries)
                    body["entries"].push_back(entry_json(e, rule.scale));
                // Both fields appear only for around=me. A player without a place on this board
                // gets "me": null, which a client can tell from not having asked.
                if (me) {
                    body["me"] = page.me ? nlohmann::json{{"rank", page.me->rank},
                                                          {"value", page.me->value * rule.scale}}
                                         : nlohmann::json();
                    body["around"] = nlohmann::json::array();
                    for (const board_entry& e : page.around)
                        body["around"].push_back(entry_json(e, rule.scale));
                }
                answer(res, 200, body);
            }));

    srv.Post(
        R"(/v1/achievements/([^/]+))",
        route("achievement", true, [this, author, json_body](const auto& req, auto& res) {
            const auto p = author(req, res);
            if (!p || !json_body(req, res)) return;
            const auto a = achievement_of(req.matches[1].str());
            if (!a) return refuse(res, 404, a.error);
            const auto percent = percent_of(req.body);
            if (!percent) return refuse(res, 400, percent.error);
            store_.post_achievement(p->id, *a.value, *percent.value, std::time(nullptr));
            // Read back after the post, so the answer shows what the store now holds and not
            // simply the number sent. With nothing stored it is 0 and not proven.
            const auto now = store_.achievement(p->id, *a.value);
            answer(res, 200, {{"percent", now ? now->first : 0.0}, {"proven", now && now->second}});
        }));

    srv.Post(R"(/v1/scores/([^/]+))",
             route("score", true, [this, author, json_body](const auto& req, auto& res) {
                 const auto p = author(req, res);
                 if (!p || !json_body(req, res)) return;
                 const auto board = board_of(req.matches[1].str());
                 if (!board) return refuse(res, 404, board.error);
                 const auto value = value_of(req.body);
                 if (!value) return refuse(res, 400, value.error);
                 // Needs no replay, unlike POST /v1/rounds, and does not wake the verifier.
                 store_.add_score_claim(p->id, *board.value, *value.value, std::time(nullptr));
                 // Kept as the game's claim: boards move by verified rounds alone.
                 answer(res, 202, {{"stored", "claim"}});
             }));
}

} // namespace rf::scores
