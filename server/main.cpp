// rivetfall-scores: the scores service. `serve` answers HTTP and, on SQLite, runs the
// verification workers as threads; `worker` is the workers alone (for PostgreSQL, where many
// machines share the queue and the servers keep no state but their rate limits); `migrate`
// brings a database's schema up to date.
#include "api.hpp"
#include "store.hpp"
#include "verifier.hpp"

#include <CLI/CLI.hpp>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace {

struct listen_address {
    std::string host;
    int port = 0;
};

std::optional<listen_address> parse_listen(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    listen_address a{text.substr(0, colon), 0};
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || a.port > 6553) return std::nullopt;
        a.port = a.port * 10 + (text[i] - '0');
    }
    if (a.port > 65535) return std::nullopt;
    return a;
}

// SIGINT and SIGTERM go to one thread, which runs `stop`: blocked here, before any other thread
// starts (each inherits the mask), and waited for by the thread stop_on_signal starts.
sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

std::thread stop_on_signal(sigset_t set, std::function<void()> stop) {
    return std::thread([set, stop = std::move(stop)] {
        int sig = 0;
        sigwait(&set, &sig);
        stop();
    });
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Rivetfall's scores service"};
    app.require_subcommand(1);
    std::string db;
    std::string listen = "127.0.0.1:8787";
    rf::scores::api_options api_options;
    int verify_threads = -1; // on SQLite, half the cores up to 4; on PostgreSQL, none
    int worker_threads = 1;
    double claim_seconds = 60;

    CLI::App* serve = app.add_subcommand("serve", "answer HTTP; on SQLite, verify rounds too");
    serve
        ->add_option("--db", db,
                     "the database: sqlite:/absolute/path or postgresql://user@host:port/db")
        ->required();
    serve->add_option("--listen", listen, "HOST:PORT to listen on (port 0: any free one)");
    serve->add_option("--allow-origin", api_options.allowed_origins,
                      "a page origin that may call from a browser (repeatable)");
    serve
        ->add_option("--verify-threads,--workers", verify_threads,
                     "verification workers in this process (PostgreSQL: 0 unless given)")
        ->check(CLI::Range(0, 64));
    serve
        ->add_option("--claim-seconds,--lease-seconds", claim_seconds,
                     "how long a worker's claim on a round holds unrenewed (0.05 to 3600)")
        ->check(CLI::Range(0.05, 3600.0));
    serve
        ->add_option("--address-rate", api_options.address_rate,
                     "requests a second from one address")
        ->check(CLI::PositiveNumber);
    serve
        ->add_option("--address-burst", api_options.address_burst,
                     "requests at once from one address")
        ->check(CLI::Range(1.0, 1e9));
    serve->add_option("--token-rate", api_options.token_rate, "writes a second from one player")
        ->check(CLI::PositiveNumber);
    serve->add_option("--token-burst", api_options.token_burst, "writes at once from one player")
        ->check(CLI::Range(1.0, 1e9));

    CLI::App* worker = app.add_subcommand("worker", "verify queued rounds until stopped");
    worker->add_option("--db", db, "the database")->required();
    worker
        ->add_option("--claim-seconds,--lease-seconds", claim_seconds,
                     "how long a claim on a round holds unrenewed (0.05 to 3600)")
        ->check(CLI::Range(0.05, 3600.0));
    worker->add_option("--threads", worker_threads, "rounds verified at once")
        ->check(CLI::Range(1, 64));
    CLI::App* migrate = app.add_subcommand("migrate", "bring the schema up to date");
    migrate->add_option("--db", db, "the database")->required();

    CLI11_PARSE(app, argc, argv);
    const auto lease_ms = static_cast<std::int64_t>(std::llround(claim_seconds * 1000));
    const sigset_t signals_to_stop = stop_signals();

    try {
        if (worker->parsed() && db.rfind("sqlite:", 0) == 0) {
            std::fprintf(stderr, "rivetfall-scores: worker needs PostgreSQL: on SQLite, serve "
                                 "runs the verification workers itself\n");
            return 2;
        }
        std::unique_ptr<rf::scores::store> store = rf::scores::open_store(db);
        const int version = store->migrate();
        if (migrate->parsed()) {
            // A PostgreSQL URL may hold a password: it is not shown.
            std::printf("rivetfall-scores: %s is at schema version %d\n",
                        db.rfind("sqlite:", 0) == 0 ? db.c_str() : "the database", version);
            return 0;
        }
        rf::scores::metrics metrics;
        if (worker->parsed()) {
            // SIGTERM lets each thread finish the round it holds; a round held by a worker that
            // is killed is taken again once its lease runs out.
            rf::scores::verifier v(*store, metrics, worker_threads, lease_ms);
            v.start();
            std::thread signals = stop_on_signal(signals_to_stop, [&v] { v.stop(); });
            signals.join();
            return 0;
        }
        const auto where = parse_listen(listen);
        if (!where) {
            std::fprintf(stderr, "rivetfall-scores: --listen is HOST:PORT, not %s\n",
                         listen.c_str());
            return 2;
        }
        if (verify_threads < 0)
            verify_threads =
                db.rfind("sqlite:", 0) == 0
                    ? std::max(
                          1, std::min(4, static_cast<int>(std::thread::hardware_concurrency()) / 2))
                    : 0;
        rf::scores::verifier v(*store, metrics, verify_threads, lease_ms);
        rf::scores::api routes(*store, v, metrics, api_options);
        httplib::Server srv;
        routes.install(srv);
        // Answers are small: sent at once rather than held for the next one.
        srv.set_tcp_nodelay(true);
        int port = where->port;
        if (port == 0)
            port = srv.bind_to_any_port(where->host);
        else if (!srv.bind_to_port(where->host, port))
            port = -1;
        if (port <= 0) {
            std::fprintf(stderr, "rivetfall-scores: cannot listen on %s\n", listen.c_str());
            return 2;
        }
        // A signal may come before the server listens, when stop() finds nothing to stop yet.
        std::atomic<bool> stopped{false};
        std::thread signals = stop_on_signal(signals_to_stop, [&srv, &stopped] {
            while (!stopped) {
                srv.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        v.start();
        std::printf("rivetfall-scores: listening on %s:%d\n", where->host.c_str(), port);
        std::fflush(stdout);
        srv.listen_after_bind();
        stopped = true;
        v.stop();
        signals.join();
        return 0;
    } catch (const rf::scores::store_error& e) {
        std::fprintf(stderr, "rivetfall-scores: %s\n", e.what());
        return 2;
    }
}
