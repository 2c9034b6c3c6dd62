// Load tool for zorvane-rooms: N bot clients (ENet, one process) in rooms of two, each sending one call a
// second and 10 stream frames a second of 2 KB to its partner through the service. The same bots then
// run against a raw ENet relay (every packet to the partner, nothing parsed) started by this tool, and
// the frames delivered per second are compared. Also reports the p99 relay latency and the service's
// CPU and memory per 1,000 clients. Loopback only; bounded in clients and seconds.
//
//   build/release/bench/bench_rooms_load --clients 2000 --seconds 20
//   build/release/bench/bench_rooms_load --hold-rooms PORT COUNT SECONDS   (waiting rooms for screenshots)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <enet/enet.h>
#include <sys/wait.h>
#include <unistd.h>

#include "rooms_wire.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zv::wire;

// Seconds on the steady clock, which has no calendar meaning. Only differences between two
// readings are useful, and a change of the system time can't disturb them.
double Now() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
// Integer nanoseconds from the same clock as Now(). A bot writes this value into its frames and
// the receiving bot subtracts it; that works because sender and receiver live in one process and
// so share one clock.
uint64_t NowNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// Defaults that main() overrides after clamping. clients must be even, since bots work in pairs,
// and frameBytes counts the whole message, including the 17 bytes that come before the filler.
struct Options {
    int clients = 2000;
    double seconds = 20;
    int frameBytes = 2048;
    int fps = 10;
    std::string server;
};

// ---- the raw relay ----

int RunEcho(uint16_t port, int maxPeers) {
    enet_initialize();
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    ENetHost* host = enet_host_create(&a, static_cast<size_t>(maxPeers), kChannelCount, 0, 0);
    if (!host) return 1;
    // Spawn() reads the port from after the last colon of this first line, so the colon must stay
    // in front of the number. The flush is needed because stdout is a pipe here and would
    // otherwise hold the line back while the parent waits for it.
    std::printf("echo listening on 127.0.0.1:%u\n", host->address.port);
    std::fflush(stdout);
    // Static because the handler is a lambda without captures and can reach nothing local. The
    // loop sees the flag after at most one 5 ms wait plus the events in hand, then the host is
    // destroyed in the normal way.
    static volatile std::sig_atomic_t stop = 0;
    std::signal(SIGTERM, [](int) { stop = 1; });
    // The one peer that has connected but has no partner yet. Peers are paired in order of
    // arrival, so partners here need not be bots 2k and 2k+1; the bots only measure what reaches
    // them and don't depend on who sent it.
    ENetPeer* waiting = nullptr;
    while (!stop) {
        ENetEvent ev;
        int got = enet_host_service(host, &ev, 5);
        while (got > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                if (waiting) {
                    waiting->data = ev.peer;
                    ev.peer->data = waiting;
                    waiting = nullptr;
                } else {
                    waiting = ev.peer;
                }
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto* partner = static_cast<ENetPeer*>(ev.peer->data);
                // A successful send hands the received packet over to ENet, so it is forwarded
                // without a copy and must not be destroyed here. With no partner, or when the send
                // fails, this loop still owns it and has to free it.
                if (!partner || enet_peer_send(partner, ev.channelID, ev.packet) != 0)
                    enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                // Unlinks the partner that stays behind. ENet reuses peer slots, so a pointer left
                // in place could later send its traffic to an unrelated client.
                if (auto* partner = static_cast<ENetPeer*>(ev.peer->data)) partner->data = nullptr;
                if (waiting == ev.peer) waiting = nullptr;
            }
            got = enet_host_check_events(host, &ev);
        }
        // Sends what the loop above queued right away, so forwarded frames don't sit until a later
        // service call and add to the measured latency.
        enet_host_flush(host);
    }
    enet_host_destroy(host);
    return 0;
}

// ---- a child program with its port on the first line of its output ----

struct Child {
    // A pid of -1 or less makes Stop() do nothing, and a port of 0 tells the caller that the
    // program did not start.
    pid_t pid = -1;
    uint16_t port = 0;
};

// Starts args[0] with its stdout on a pipe and blocks until the first line or end of file arrives.
// There is no error code: a failed pipe, fork or exec, or a first line without a colon, leaves
// port at 0.
Child Spawn(const std::vector<std::string>& args) {
    Child c;
    int out[2];
    if (pipe(out) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        // execv wants writable char pointers, so the strings are copied first. The pointers stay
        // valid because the copy is not resized after they are taken.
        std::vector<std::string> copy = args;
        for (auto& s : copy) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips exit handlers and does not flush stdio
        // buffers inherited from the parent, which would print their text twice.
        _exit(127);
    }
    // The parent has to close its own write end. Otherwise fgets would never see end of file when
    // the child dies without printing, and the tool would hang.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256];
    if (f && std::fgets(line, sizeof line, f)) {
        const char* colon = std::strrchr(line, ':');
        if (colon) c.port = static_cast<uint16_t>(std::atoi(colon + 1));
    }
    return c;
}

// Asks the child to end and then waits for it without a time limit, so it has been reaped and its
// CPU load is gone on return. Resetting pid makes a second call harmless.
void Stop(Child& c) {
    if (c.pid <= 0) return;
    kill(c.pid, SIGTERM);
    waitpid(c.pid, nullptr, 0);
    c.pid = -1;
}

// User plus system time used by the process so far, 0 if it can't be read. Both are counted in
// clock ticks: with 100 ticks a second, 250 user and 150 system ticks give 4.0 seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The second field is the program name in parentheses and may itself contain spaces or
    // parentheses, so counting starts after the last one. Skipping ") " lands on field 3, which is
    // why the loop below begins at 3 to reach utime at 14 and stime at 15.
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory in KB as the kernel reports it, or 0 when the process is gone or the line is
// missing.
long RssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// ---- bots ----

struct Bot {
    // The flags follow the path through the service: up, lobby, asked, inRoom, ready. Against the
    // raw relay only up and ready are set, and actor stays 0. Traffic is sent only for bots that
    // are ready.
    int index = 0;
    ENetPeer* peer = nullptr;
    bool up = false, lobby = false, asked = false, inRoom = false, ready = false;
    uint32_t actor = 0;
    double nextFrame = 0, nextCall = 0;
};

struct Result {
    double framesPerSecond = 0;
    double callsPerSecond = 0;
    double p50Ms = 0, p99Ms = 0;
    double serverCpu = 0;  // share of one core
    long rssKb = 0;
    int ready = 0;
};

// Runs one whole test and returns its figures. With rooms set, the bots go through the service's
// handshake; without it, a connection alone makes them ready. serverPid is used only to read CPU
// and memory, so the process must still be running.
Result RunBots(const Options& o, uint16_t port, bool rooms, pid_t serverPid) {
    // Bots are spread over several ENet hosts; 2000 clients make 4 hosts, and bot 1234 belongs to
    // host 1234 / 500 = 2.
    const int perHost = 500;
    std::vector<ENetHost*> hosts;
    // Sized once and never resized, because each peer's data pointer holds the address of its Bot.
    std::vector<Bot> bots(static_cast<size_t>(o.clients));
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    for (int i = 0; i < o.clients; i += perHost) {
        ENetHost* h = enet_host_create(nullptr, perHost, kChannelCount, 0, 0);
        h->maximumPacketSize = 2 * kMaxMessage;
        hosts.push_back(h);
    }
    std::vector<double> latencies;
    // Room for every offered frame plus five spare seconds, 500,000 entries with the defaults, so
    // the vector need not grow and copy itself in the middle of the measurement.
    latencies.reserve(static_cast<size_t>(o.clients * o.fps * (o.seconds + 5)));
    uint64_t frames = 0, calls = 0;
    bool measuring = false;
    int connectedCount = 0;

    // Unreliable frames need the fragment flag: a 2 KB packet exceeds ENet's default MTU, and
    // without the flag its fragments would be sent reliably, with resends that distort the result.
    // A packet ENet refuses still belongs to the caller and is freed.
    auto send = [](ENetPeer* p, const Writer& w, uint8_t channel) {
        const uint32_t flags =
            channel == kChannelReliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        ENetPacket* pk = enet_packet_create(w.buf.data(), w.buf.size(), flags);
        if (enet_peer_send(p, channel, pk) != 0) enet_packet_destroy(pk);
    };
    // Drains the waiting events of all hosts without blocking. Both the setup loop and the traffic
    // loop depend on it: it answers the handshake, marks bots as ready, and counts frames and
    // calls while measuring is true.
    auto service = [&] {
        for (ENetHost* h : hosts) {
            ENetEvent ev;
            int got = enet_host_service(h, &ev, 0);
            while (got > 0) {
                Bot* b = static_cast<Bot*>(ev.peer->data);
                if (ev.type == ENET_EVENT_TYPE_CONNECT && b) {
                    b->up = true;
                    ++connectedCount;
                    if (rooms) {
                        Writer w(Msg::Hello);
                        w.U16(kProtocolVersion).Str("zorvane").Str("load");
                        send(b->peer, w, kChannelReliable);
                    } else {
                        b->ready = true;
                    }
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE && b) {
                    const uint8_t* d = ev.packet->data;
                    const size_t n = ev.packet->dataLength;
                    // An empty packet gets the zero value instead of a read of d[0], which would
                    // lie outside its data.
                    const auto type = n ? static_cast<Msg>(d[0]) : Msg{};
                    // Offset of the send time in the message; 0 means that the message carries
                    // none.
                    size_t tsAt = 0;
                    if (type == Msg::LobbyJoined) {
                        b->lobby = true;
                    } else if (type == Msg::RoomEntered) {
                        // The fields have to be read in wire order, even the ones not needed, to
                        // get to the actor number.
                        Reader r(d, n);
                        r.U8();
                        r.U8();
                        r.Str(kMaxName);
                        r.U8();
                        r.U8();
                        b->actor = r.U32();
                        b->inRoom = true;
                        Writer w(Msg::Instantiate);
                        // The same id, actor * kViewRange + 1, is put into every Frame this bot
                        // sends later, so the two expressions must stay equal.
                        w.U32(b->actor * kViewRange + 1).Str("PreSyncServer");
                        for (int i = 0; i < 6; ++i) w.F32(0);
                        w.F32(1);
                        send(b->peer, w, kChannelReliable);
                        b->ready = true;
                    } else if (type == Msg::FrameOut) {
                        // The raw Frame has one type byte and a 4-byte id before the time, hence
                        // offset 5 below. In the service's FrameOut the time sits four bytes
                        // further on.
                        tsAt = 9;
                    } else if (type == Msg::Frame) {
                        tsAt = 5;  // relayed raw
                    } else if (type == Msg::CallOut || type == Msg::Call) {
                        if (measuring) ++calls;
                    }
                    // The length check keeps the copy inside the packet, and memcpy is used
                    // because the offset is not aligned for a uint64_t. The result is the one-way
                    // time in milliseconds, 3,500,000 ns being 3.5, and includes any wait until
                    // this loop gets round to the host.
                    if (tsAt && n >= tsAt + 8 && measuring) {
                        uint64_t ts;
                        std::memcpy(&ts, d + tsAt, 8);
                        latencies.push_back(static_cast<double>(NowNs() - ts) / 1e6);
                        ++frames;
                    }
                    enet_packet_destroy(ev.packet);
                }
                got = enet_host_check_events(h, &ev);
            }
        }
    };

    // Connect in batches, then pair up: bot 2k creates "load-k", bot 2k+1 joins it.
    const double setupEnd = Now() + 60;
    int next = 0;
    while (Now() < setupEnd) {
        for (int k = 0; k < 100 && next < o.clients; ++k, ++next) {
            Bot& b = bots[static_cast<size_t>(next)];
            b.index = next;
            b.peer = enet_host_connect(hosts[static_cast<size_t>(next / perHost)], &a, kChannelCount, 0);
            // Has to be set before service() runs, since the connect event finds its Bot through
            // this pointer.
            b.peer->data = &b;
            // The limit of 0 keeps ENet's default, while equal minimum and maximum give a bot 30
            // seconds without acknowledgement before it is dropped, so a stall under load doesn't
            // end the connection early.
            enet_peer_timeout(b.peer, 0, 30000, 30000);
        }
        service();
        if (rooms)
            for (Bot& b : bots) {
                if (!b.lobby || b.asked) continue;
                const int pair = b.index / 2;
                // The even bot asks for the room as soon as it is in the lobby. The odd one waits
                // until its partner is inside, so it never asks for a room that does not exist
                // yet. asked keeps both from repeating the request on each pass.
                if (b.index % 2 == 0) {
                    Writer w(Msg::CreateRoom);
                    w.Str("load-" + std::to_string(pair)).U8(2);
                    send(b.peer, w, kChannelReliable);
                    b.asked = true;
                } else if (bots[static_cast<size_t>(b.index - 1)].inRoom) {
                    Writer w(Msg::JoinRoom);
                    w.Str("load-" + std::to_string(pair));
                    send(b.peer, w, kChannelReliable);
                    b.asked = true;
                }
            }
        for (ENetHost* h : hosts) enet_host_flush(h);
        int ready = 0;
        for (const Bot& b : bots) ready += b.ready;
        if (ready == o.clients) break;
        usleep(2000);
    }
    Result res;
    for (const Bot& b : bots) res.ready += b.ready;

    // Traffic: warm up two seconds, then measure.
    std::vector<uint8_t> filler(static_cast<size_t>(std::max(0, o.frameBytes - 17)), 0x5a);
    const double start = Now();
    for (Bot& b : bots) {
        // Spreads the first frames over one frame interval so that the bots don't all send at
        // once: at 10 frames a second bot 25 starts 0.025 s in. The calls are spread over a whole
        // second in 97 steps.
        b.nextFrame = start + (b.index % 100) / 100.0 / o.fps * 10.0 / 10.0;
        b.nextCall = start + (b.index % 97) / 97.0;
    }
    const double warm = start + 2.0, end = warm + o.seconds;
    double cpu0 = 0;
    bool started = false;
    while (Now() < end) {
        const double now = Now();
        // Counting and the CPU reading start in the same pass, which keeps connection and warm-up
        // costs out of both.
        if (!started && now >= warm) {
            started = measuring = true;
            cpu0 = CpuSeconds(serverPid);
        }
        for (Bot& b : bots) {
            if (!b.ready) continue;
            if (now >= b.nextFrame) {
                // Advances from the planned time, not from now, so a late bot catches up by one
                // frame per pass and the average rate holds.
                b.nextFrame += 1.0 / o.fps;
                Writer w(Msg::Frame);
                w.U32(b.actor * kViewRange + 1);
                // Taken just before sending. The message is 1 type byte, 4 of id, 8 of time, 4 of
                // bot index and then the filler: 17 + 2031 = 2048 bytes by default.
                const uint64_t ts = NowNs();
                w.Raw(reinterpret_cast<const uint8_t*>(&ts), 8).U32(static_cast<uint32_t>(b.index));
                w.Raw(filler.data(), filler.size());
                send(b.peer, w, kChannelStream);
            }
            if (now >= b.nextCall) {
                b.nextCall += 1.0;
                Writer w(Msg::Call);
                w.U32(1).U8(0).Str("SendSyncLoad").Args({Arg::Text("load")});
                send(b.peer, w, kChannelReliable);
            }
        }
        for (ENetHost* h : hosts) enet_host_flush(h);
        service();
        usleep(500);
    }
    measuring = false;
    // CPU seconds used since the warm-up, divided by the measured time: 8 seconds of CPU in a
    // 20-second run give 0.4.
    res.serverCpu = (CpuSeconds(serverPid) - cpu0) / o.seconds;
    res.rssKb = RssKb(serverPid);
    res.framesPerSecond = static_cast<double>(frames) / o.seconds;
    res.callsPerSecond = static_cast<double>(calls) / o.seconds;
    std::sort(latencies.begin(), latencies.end());
    // Percentiles are picked by position in the sorted list; of 1000 samples p50 is entry 500 and
    // p99 entry 990. Without samples both stay 0.
    if (!latencies.empty()) {
        res.p50Ms = latencies[latencies.size() / 2];
        res.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    // Peers belong to their hosts, so they are disconnected before the hosts are destroyed. The
    // immediate form sends its notice at once and needs no further servicing.
    for (Bot& b : bots)
        if (b.peer) enet_peer_disconnect_now(b.peer, 0);
    for (ENetHost* h : hosts) enet_host_destroy(h);
    return res;
}

// ---- waiting rooms for screenshots: bots that create named rooms and greet whoever joins ----

int HoldRooms(uint16_t port, int count, double seconds) {
    static const char* names[] = {"Skyline",      "Neon Dash", "Rooftops", "Harbour", "Old Town",
                                  "Canal Sprint", "Night Run", "Station",  "Bridges", "Market"};
    ENetHost* host = enet_host_create(nullptr, static_cast<size_t>(count), kChannelCount, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    std::vector<ENetPeer*> peers;
    std::vector<bool> asked(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        peers.push_back(enet_host_connect(host, &a, kChannelCount, static_cast<uint32_t>(i)));
        // The bot's number itself is stored in the pointer field; it is cast back on each event
        // and must never be dereferenced.
        peers.back()->data = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    }
    auto send = [](ENetPeer* p, const Writer& w) {
        enet_peer_send(p, kChannelReliable,
                       enet_packet_create(w.buf.data(), w.buf.size(), ENET_PACKET_FLAG_RELIABLE));
    };
    const double end = Now() + seconds;
    while (Now() < end) {
        ENetEvent ev;
        int got = enet_host_service(host, &ev, 10);
        while (got > 0) {
            const int i = static_cast<int>(reinterpret_cast<intptr_t>(ev.peer->data));
            const std::string me = std::string("Bot") + std::to_string(i + 1);
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                Writer w(Msg::Hello);
                w.U16(kProtocolVersion).Str("zorvane").Str("v1.0");
                send(ev.peer, w);
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                const auto type = static_cast<Msg>(ev.packet->data[0]);
                if (type == Msg::LobbyJoined && !asked[static_cast<size_t>(i)]) {
                    asked[static_cast<size_t>(i)] = true;
                    Writer w(Msg::CreateRoom);
                    // Names repeat after ten rooms with a number added: bot 3 gets "Harbour" and
                    // bot 13 "Harbour 2", so room names stay distinct.
                    w.Str(names[i % 10] + std::string(i >= 10 ? " " + std::to_string(i / 10 + 1) : "")).U8(2);
                    send(ev.peer, w);
                } else if (type == Msg::CallOut) {
                    Reader r(ev.packet->data, ev.packet->dataLength);
                    // Steps over the type byte, two 32-bit fields and one byte, which come before
                    // the method name.
                    r.U8();
                    r.U32();
                    r.U32();
                    r.U8();
                    const std::string method = r.Str(kMaxName);
                    const std::vector<Arg> args = r.Args();
                    // Answers a joining player with two calls in this order: the bot's name and
                    // the received text joined by ";", then an avatar call without arguments.
                    if (method == "AskJoinRoom" && args.size() == 1) {
                        Writer w(Msg::Call);
                        w.U32(1).U8(0).Str("SendJoinRoom").Args({Arg::Text(me + ";" + args[0].text())});
                        send(ev.peer, w);
                        Writer n(Msg::Call);
                        n.U32(1).U8(0).Str("SendNullAvatar").Args({});
                        send(ev.peer, n);
                    }
                }
                enet_packet_destroy(ev.packet);
            }
            got = enet_host_check_events(host, &ev);
        }
        enet_host_flush(host);
    }
    for (ENetPeer* p : peers) enet_peer_disconnect_now(p, 0);
    enet_host_destroy(host);
    return 0;
}

// Directory of the running program, which makes the default paths independent of the working
// directory. readlink adds no terminating zero, so the returned length is used. If it fails the
// result is ".", as there is no slash to cut at.
std::string SelfDir() {
    char self[4096] = {0};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
    return dir.substr(0, dir.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.server = SelfDir() + "/../server/zorvane-rooms";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A missing value reads as "0", which the clamps of the numeric options raise to their
        // minimum; a trailing --clients therefore gives 2.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
        // This is how the tool runs as its own relay in a child process. 4095 is the most peers an
        // ENet host allows and covers the 4000 clients accepted below.
        if (a == "--echo-server") return RunEcho(static_cast<uint16_t>(std::atoi(next())), 4095);
        if (a == "--hold-rooms" && i + 3 < argc) {  // --hold-rooms PORT COUNT SECONDS
            enet_initialize();
            const auto port = static_cast<uint16_t>(std::atoi(argv[i + 1]));
            return HoldRooms(port, std::clamp(std::atoi(argv[i + 2]), 1, 50),
                             std::clamp(std::atof(argv[i + 3]), 1.0, 600.0));
        }
        // Clearing the lowest bit rounds down to an even number, 2001 to 2000, so that every bot
        // has a partner.
        if (a == "--clients")
            o.clients = std::clamp(std::atoi(next()), 2, 4000) & ~1;
        else if (a == "--seconds")
            o.seconds = std::clamp(std::atof(next()), 1.0, 120.0);
        else if (a == "--frame-bytes")
            o.frameBytes = std::clamp(std::atoi(next()), 32, 60000);
        else if (a == "--fps")
            o.fps = std::clamp(std::atoi(next()), 1, 60);
        else if (a == "--server")
            o.server = next();
        else {
            std::fprintf(stderr,
                         "usage: bench_rooms_load [--clients N] [--seconds S] [--frame-bytes B] [--fps F] "
                         "[--server PATH]\n");
            return 2;
        }
    }
    enet_initialize();
    std::printf("rooms load: %d clients in %d rooms, %d frames/s of %d bytes each, 1 call/s each, %.0f s\n",
                o.clients, o.clients / 2, o.fps, o.frameBytes, o.seconds);

    Child server =
        Spawn({o.server, "--listen", "127.0.0.1:0", "--max-clients", std::to_string(o.clients + 16)});
    if (!server.port) {
        std::fprintf(stderr, "bench_rooms_load: %s did not start\n", o.server.c_str());
        return 1;
    }
    usleep(100000);
    // Taken before any bot connects; subtracting it at the end leaves the memory that the clients
    // added.
    const long idleKb = RssKb(server.pid);
    const Result r = RunBots(o, server.port, true, server.pid);
    // The service must be gone before the relay starts, or the two would compete for CPU and the
    // comparison would be skewed.
    Stop(server);

    Child echo = Spawn({SelfDir() + "/bench_rooms_load", "--echo-server", "0"});
    if (!echo.port) {
        std::fprintf(stderr, "bench_rooms_load: the echo relay did not start\n");
        return 1;
    }
    const Result e = RunBots(o, echo.port, false, echo.pid);
    Stop(echo);

    // Each frame goes to exactly one partner, so this is also the full delivery rate: 2000 clients
    // at 10 frames make 20,000 a second.
    const double offered = static_cast<double>(o.clients) * o.fps;
    std::printf(
        "zorvane-rooms: ready %d/%d, frames forwarded %.0f/s (offered %.0f/s), calls %.0f/s, "
        "latency p50 %.2f ms p99 %.2f ms, cpu %.0f%% of a core, rss %ld KB (idle %ld KB)\n",
        r.ready, o.clients, r.framesPerSecond, offered, r.callsPerSecond, r.p50Ms, r.p99Ms, 100 * r.serverCpu,
        r.rssKb, idleKb);
    std::printf(
        "raw ENet relay: ready %d/%d, frames forwarded %.0f/s, latency p50 %.2f ms p99 %.2f ms, "
        "cpu %.0f%% of a core\n",
        e.ready, o.clients, e.framesPerSecond, e.p50Ms, e.p99Ms, 100 * e.serverCpu);
    // Scales linearly from the clients asked for, not from those that became ready; 2000 clients
    // give a factor of 0.5.
    const double per1000 = 1000.0 / o.clients;
    std::printf("ratio (rooms / raw relay) %.3f; per 1,000 clients: cpu %.1f%% of a core, memory %.0f KB\n",
                e.framesPerSecond > 0 ? r.framesPerSecond / e.framesPerSecond : 0.0,
                100 * r.serverCpu * per1000, static_cast<double>(r.rssKb - idleKb) * per1000);
    return 0;
}
