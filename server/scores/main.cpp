// zorvane-scores: the score web service the game posts its records to and reads its leaderboards from.
//   zorvane-scores [--listen HOST[:PORT]] [--db FILE.sqlite | --db postgresql://...] [--threads N]
//                  [--project-page URL] [--allow-origin ORIGIN|*|""] [--quiet] [--version]
// Each option can also come from the environment (ZORVANE_SCORES_LISTEN, ZORVANE_SCORES_DB,
// ZORVANE_SCORES_THREADS, ZORVANE_SCORES_PROJECT_PAGE, ZORVANE_SCORES_ALLOW_ORIGIN); a flag wins. Stops
// cleanly on SIGTERM/SIGINT.
#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "scores/ScoreService.h"
#include "scores/ScoreStore.h"

#ifndef ZV_VERSION
// Applies only when the build defines no ZV_VERSION. A build that does must give a quoted string,
// since the value is printed with %s.
#define ZV_VERSION "0.1.0"
#endif

namespace {

// A variable that is set but empty counts as unset, so an empty ZORVANE_SCORES_DB still gives the
// fallback.
std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: zorvane-scores [--listen HOST[:PORT]] [--db FILE.sqlite | --db postgresql://...]\n"
                 "                      [--threads N] [--project-page URL] [--allow-origin ORIGIN]\n"
                 "                      [--quiet] [--version]\n");
}

// Hides any password of a postgresql:// address for the start-up line.
std::string Redact(const std::string& db) {
    size_t scheme = db.find("://");
    size_t at = db.find('@');
    if (scheme == std::string::npos || at == std::string::npos) return db;
    size_t colon = db.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return db;
    return db.substr(0, colon + 1) + "***" + db.substr(at);
}

}  // namespace

// Exit codes: 0 after a clean stop, --version or --help; 1 when the store, the listening or the
// serving fails; 2 for a bad command line.
int main(int argc, char** argv) {
    zvs::ScoreServiceOptions options;
    std::string listen = Env("ZORVANE_SCORES_LISTEN", "127.0.0.1:8470");
    std::string db = Env("ZORVANE_SCORES_DB", "zorvane-scores.sqlite");
    options.threads = std::atoi(Env("ZORVANE_SCORES_THREADS", "0").c_str());
    options.projectPage = Env("ZORVANE_SCORES_PROJECT_PAGE", options.projectPage);
    options.allowOrigin = Env("ZORVANE_SCORES_ALLOW_ORIGIN", options.allowOrigin);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own i past the value, so the value is not read as an option next, even
        // when it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zorvane-scores: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            out = argv[++i];
        };
        if (a == "--version") {
            std::printf("zorvane-scores %s\n", ZV_VERSION);
            return 0;
        } else if (a == "--listen") {
            value(listen);
        } else if (a == "--db") {
            value(db);
        } else if (a == "--threads") {
            std::string t;
            value(t);
            options.threads = std::atoi(t.c_str());
        } else if (a == "--project-page") {
            value(options.projectPage);
        } else if (a == "--allow-origin") {
            value(options.allowOrigin);
        } else if (a == "--quiet") {
            options.logRequests = false;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "zorvane-scores: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    size_t colon = listen.rfind(':');
    if (colon != std::string::npos && listen.find(']') == std::string::npos && listen.find(':') == colon) {
        options.host = listen.substr(0, colon);
        options.port = std::atoi(listen.c_str() + colon + 1);
    } else {
        options.host = listen;
    }
    if (options.port < 0 || options.port > 65535) {
        std::fprintf(stderr, "zorvane-scores: bad port in %s\n", listen.c_str());
        return 2;
    }

    // Signals go to one waiting thread, which stops the server; workers never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before any thread is started: threads inherit this mask, and one without it could
    // take SIGTERM by its default action and end the process. sigwait below also needs the signals
    // blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; now the
    // write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto store = zvs::OpenScoreStore(db, error);
    if (!store) {
        std::fprintf(stderr, "zorvane-scores: cannot open the store %s: %s\n", Redact(db).c_str(),
                     error.c_str());
        return 1;
    }
    // The service is given a reference to the store, so the store is declared first and destroyed
    // last.
    zvs::ScoreService service(*store, options);
    int port = service.Bind();
    if (port < 0) {
        std::fprintf(stderr, "zorvane-scores: cannot listen on %s\n", listen.c_str());
        return 1;
    }
    // Prints the port Bind returned, which can differ from the one asked for, as with port 0.
    std::printf("zorvane-scores %s listening on http://%s:%d/ (%s store %s)\n", ZV_VERSION,
                options.host.c_str(), port, store->Kind().c_str(), Redact(db).c_str());
    // Output to a pipe or file is buffered, so without the flush a program waiting for this line
    // would not see it yet.
    std::fflush(stdout);

    // A signal that came during start-up is still pending and is taken here at once. Stop runs on
    // an ordinary thread, not in a signal handler, so it is free to take locks.
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        std::fprintf(stderr, "zorvane-scores: %s, stopping\n", sig == SIGTERM ? "SIGTERM" : "SIGINT");
        service.Stop();
    });
    bool ok = service.Run();
    if (!ok) {
        // Serving ended without a signal: wake the waiter so it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
    }
    // Returns only once the waiter has had a signal: either a real one, which made Run end, or the
    // one sent just above.
    waiter.join();
    std::fprintf(stderr, "zorvane-scores: stopped after %llu requests\n",
                 static_cast<unsigned long long>(service.Served()));
    return ok ? 0 : 1;
}
