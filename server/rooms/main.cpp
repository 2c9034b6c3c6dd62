// zorvane-rooms: the two-player room service (lobby, rooms, master client, calls, streams) over ENet,
// and over WebSocket for the browser build.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RoomServer.h"
#include "engine/util/Log.h"

namespace {

// volatile sig_atomic_t is the type the language lets a signal handler write while the main loop
// reads it.
volatile std::sig_atomic_t stopRequested = 0;

// Only raises the flag; the loop in main sees it after the current Poll returns and does the
// actual shutdown outside the handler.
void OnSignal(int) {
    stopRequested = 1;
}

void Usage() {
    std::printf(
        "usage: zorvane-rooms [--listen HOST[:PORT]] [--silence-ms N] [--max-clients N] [--app-id ID]...\n"
        "                     [--rate MSGS_PER_S] [--websocket HOST:PORT [--allow-origin ORIGIN]...]\n"
        "                     [--version]\n"
        "  --listen HOST:PORT  UDP address to serve (default 127.0.0.1:8471; port 0 picks a free one)\n"
        "  --silence-ms N      drop a client that answers nothing for N ms (default 10000)\n"
        "  --max-clients N     connections served at once (default 4000)\n"
        "  --app-id ID         serve only this app id (repeatable; default: any)\n"
        "  --rate N            sustained messages per second per client (default 200, burst twice that)\n"
        "  --websocket HOST:PORT  also serve browsers on this TCP address (WebSocket; port 0 picks one)\n"
        "  --allow-origin ORIGIN  a web page origin (scheme://host[:port]) whose pages may connect over\n"
        "                      WebSocket (repeatable; * allows any page; default: none, only programs)\n"
        "  --version           print the program and protocol version and stop\n");
}

// Splits "HOST:PORT" (the port is required); false with a message when it does not read.
bool ParseAddress(const std::string& addr, const char* option, std::string& host, uint16_t& port);

// Takes the whole string or nothing: "80x" stops at the x and is refused, as is an empty string. A
// number too large for long comes back as its limit, which the range check then refuses for the
// bounds used here. out is written only on success.
bool ParseNumber(const char* s, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Splits at the last colon, since an IPv6 host has colons of its own. "localhost:8471" gives
// localhost and 8471; "localhost" and ":8471" are refused. host and port stay as they were on
// failure.
bool ParseAddress(const std::string& addr, const char* option, std::string& host, uint16_t& port) {
    const size_t colon = addr.rfind(':');
    long v = 0;
    if (colon == std::string::npos || colon == 0 || !ParseNumber(addr.c_str() + colon + 1, 0, 65535, v)) {
        std::fprintf(stderr, "zorvane-rooms: %s needs HOST:PORT, got \"%s\"\n", option, addr.c_str());
        return false;
    }
    host = addr.substr(0, colon);
    port = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

// Exit codes: 0 for --version, --help and a stop by signal, 1 when the server cannot start, 2 for
// bad arguments. Arguments are read from left to right, so a repeated single-value option keeps
// its last value, and --version stops before anything after it is checked.
int main(int argc, char** argv) {
    zv::rooms::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value so the loop does not read it as an option. A missing value
        // becomes an empty string, which each option below refuses, so none of them has to check
        // argc.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        long v = 0;
        if (a == "--version") {
            std::printf("zorvane-rooms 0.1.0 (protocol %u)\n", zv::wire::kProtocolVersion);
            return 0;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--listen") {
            const std::string addr = next();
            const size_t colon = addr.rfind(':');
            // Without a colon, substr takes the whole text as the host and the default port stays.
            options.host = addr.substr(0, colon);
            if (colon != std::string::npos) {
                if (!ParseNumber(addr.c_str() + colon + 1, 0, 65535, v)) {
                    std::fprintf(stderr, "zorvane-rooms: bad port in %s\n", addr.c_str());
                    return 2;
                }
                options.port = static_cast<uint16_t>(v);
            }
            if (options.host.empty()) {
                std::fprintf(stderr, "zorvane-rooms: --listen needs a host\n");
                return 2;
            }
        } else if (a == "--silence-ms" && ParseNumber(next(), 100, 600000, v)) {
            options.silenceMs = static_cast<uint32_t>(v);
        } else if (a == "--max-clients" && ParseNumber(next(), 1, 4095, v)) {
            options.maxClients = static_cast<size_t>(v);
        } else if (a == "--rate" && ParseNumber(next(), 1, 1000000, v)) {
            options.messagesPerSecond = static_cast<double>(v);
            // The burst follows the rate, so --rate 50 allows bursts of 100.
            options.messageBurst = 2.0 * static_cast<double>(v);
        } else if (a == "--websocket") {
            if (!ParseAddress(next(), "--websocket", options.wsHost, options.wsPort)) return 2;
        } else if (a == "--allow-origin") {
            const std::string origin = next();
            if (origin.empty()) {
                std::fprintf(stderr, "zorvane-rooms: --allow-origin needs a value\n");
                return 2;
            }
            options.allowOrigins.insert(origin);
        } else if (a == "--app-id") {
            const std::string id = next();
            if (id.empty()) {
                std::fprintf(stderr, "zorvane-rooms: --app-id needs a value\n");
                return 2;
            }
            options.appIds.insert(id);
        } else {
            // A numeric option with a bad value lands here too: its && fails and no later name
            // matches, so the message names the option and not the value.
            std::fprintf(stderr, "zorvane-rooms: bad option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }

    zv::rooms::RoomServer server(options);
    if (!server.Start()) return 1;
    // Installed only once the server runs; a signal during start still has its default effect and
    // ends the process at once.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // The port comes from the server, because options.port is still 0 when a free one was asked
    // for.
    std::printf("zorvane-rooms listening on %s:%u\n", options.host.c_str(), server.Port());
    if (server.WsPort())
        std::printf("zorvane-rooms websocket on %s:%u\n", options.wsHost.c_str(), server.WsPort());
    // Standard output to a pipe or file is buffered in full, so without the flush a program
    // waiting for these lines would not see them while the service runs.
    std::fflush(stdout);
    while (!stopRequested) server.Poll(5);
    server.Shutdown();
    const auto& s = server.Stats();
    ZV_LOG("rooms", "stopped: frames in %llu, forwarded %llu, calls forwarded %llu, dropped %llu",
           static_cast<unsigned long long>(s.framesIn), static_cast<unsigned long long>(s.framesForwarded),
           static_cast<unsigned long long>(s.callsForwarded), static_cast<unsigned long long>(s.dropped));
    return 0;
}
