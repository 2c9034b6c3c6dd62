#pragma once
// Runs the real game binary as a child process for the reliability tests: its output is collected, it
// can be killed at a chosen moment, and each run gets its own profile folder through XDG_DATA_HOME.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef ZV_GAME_BINARY
#define ZV_GAME_BINARY "zorvane"
#endif

namespace reliability {

/// The game binary under test: ZV_GAME_BINARY from the environment (an ASan build, say) or the build's.
inline std::string GameBinary() {
    const char* env = std::getenv("ZV_GAME_BINARY");
    return env && *env ? env : ZV_GAME_BINARY;
}

/// A whole number from the environment, or def.
inline int EnvInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

/// How a run ended.
struct Outcome {
    bool exited = false;  ///< ended by itself
    int status = -1;      ///< exit status when exited
    int signal = 0;       ///< signal that ended it otherwise
    std::string output;   ///< stdout and stderr together
    bool TimedOut() const { return !exited && signal == SIGKILL; }
};

/// One running game.
class GameProcess {
  public:
    /// Starts the game with args and XDG_DATA_HOME=dataHome.
    GameProcess(const std::vector<std::string>& args, const std::string& dataHome) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            setenv("ALSOFT_DRIVERS", "null", 0);
            std::vector<std::string> all{GameBinary()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~GameProcess() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            Wait(10000);
        }
        if (out_ >= 0) close(out_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Sends a signal.
    void Kill(int sig = SIGKILL) {
        if (pid_ > 0 && !done_) kill(pid_, sig);
    }
    /// Reads output for up to ms milliseconds; true once the game has ended.
    bool Pump(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            Drain();
            if (!done_) {
                int st = 0;
                pid_t r = waitpid(pid_, &st, WNOHANG);
                if (r == pid_) {
                    done_ = true;
                    outcome_.exited = WIFEXITED(st);
                    outcome_.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                    outcome_.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
                    Drain();
                }
            }
            if (done_ || std::chrono::steady_clock::now() >= end) return done_;
            pollfd p{out_, POLLIN, 0};
            poll(&p, 1, 5);
        }
    }
    /// Waits up to ms for the end (then kills it) and returns how it ended.
    const Outcome& Wait(int ms) {
        if (!Pump(ms)) {
            kill(pid_, SIGKILL);
            Pump(10000);
        }
        return outcome_;
    }
    /// Output so far.
    const std::string& Output() const { return outcome_.output; }

  private:
    void Drain() {
        char buf[65536];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) outcome_.output.append(buf, static_cast<size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1;
    bool done_ = false;
    Outcome outcome_;
};

/// True while some process holds the store's lock file.
inline bool StoreLocked(const std::string& storePath) {
    int fd = open((storePath + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

/// Number of lines of text holding needle.
inline size_t LinesWith(const std::string& text, const std::string& needle) {
    size_t n = 0, at = 0;
    while ((at = text.find(needle, at)) != std::string::npos) ++n, at += needle.size();
    return n;
}

/// Number of lines.
inline size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace reliability
