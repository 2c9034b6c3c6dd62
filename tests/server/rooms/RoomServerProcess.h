#pragma once
// Starts the real zorvane-rooms program on a free loopback port for a test and stops it with SIGTERM.
// The program is found next to the test binaries (build/<preset>/server/zorvane-rooms).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zvtest {

/// One running zorvane-rooms.
class RoomServerProcess {
  public:
    /// Starts the program with extra arguments; Port() is 0 when it did not come up.
    explicit RoomServerProcess(std::vector<std::string> extra = {}) {
        char self[4096] = {0};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
        dir = dir.substr(0, dir.rfind('/'));
        program_ = dir + "/../server/zorvane-rooms";
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<std::string> args = {program_, "--listen", "127.0.0.1:0"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program_.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        // The program prints "zorvane-rooms listening on 127.0.0.1:PORT" once the socket is bound.
        FILE* f = fdopen(out[0], "r");
        char line[256];
        if (f && std::fgets(line, sizeof line, f)) {
            const std::string s = line;
            const size_t colon = s.rfind(':');
            if (s.find("listening on") != std::string::npos && colon != std::string::npos)
                port_ = static_cast<uint16_t>(std::atoi(s.c_str() + colon + 1));
        }
        // With --websocket a second line follows: "zorvane-rooms websocket on 127.0.0.1:PORT".
        bool wantWs = false;
        for (const auto& a : extra) wantWs |= a == "--websocket";
        if (port_ && wantWs && std::fgets(line, sizeof line, f)) {
            const std::string s = line;
            const size_t colon = s.rfind(':');
            if (s.find("websocket on") != std::string::npos && colon != std::string::npos)
                wsPort_ = static_cast<uint16_t>(std::atoi(s.c_str() + colon + 1));
        }
        out_ = f;
    }
    ~RoomServerProcess() { Stop(); }
    RoomServerProcess(const RoomServerProcess&) = delete;
    RoomServerProcess& operator=(const RoomServerProcess&) = delete;

    /// The UDP port it listens on (0 when it failed to start).
    uint16_t Port() const { return port_; }
    /// The TCP port of its WebSocket endpoint (0 without --websocket or when it failed).
    uint16_t WsPort() const { return wsPort_; }
    /// "127.0.0.1:port".
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    /// Sends SIGTERM and waits; answers the exit status (-1 when it was not running).
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (out_) std::fclose(out_);
        out_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    /// Whether the process is still alive.
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  private:
    std::string program_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    uint16_t wsPort_ = 0;
    FILE* out_ = nullptr;
};

}  // namespace zvtest
