/*
 * Starts child programs with posix_spawnp and finds the running executable through /proc; the
 * browser build answers failure to each call. RunAndWait and SpawnDetached share Start and differ
 * in who collects the child: the caller itself, or a detached thread.
 */
#include "process.h"

#ifdef __EMSCRIPTEN__

namespace zv {

// A browser starts no programs.
int RunAndWait(const std::vector<std::string>&) {
    return -1;
}
bool SpawnDetached(const std::vector<std::string>&) {
    return false;
}
std::string ExecutablePath() {
    return {};
}

}  // namespace zv

#else

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <thread>

#include "engine/util/Log.h"

extern char** environ;

namespace zv {

namespace {

pid_t Start(const std::vector<std::string>& argv, bool ownSession) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    // The pointers lead into copy's strings, so copy must stay unchanged until the spawn call
    // returns.
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (ownSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, copy[0].c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        ZV_WARN("Spawn", "could not start %s", copy[0].c_str());
        return -1;
    }
    return pid;
}

}  // namespace

int RunAndWait(const std::vector<std::string>& argv) {
    const pid_t pid = Start(argv, false);
    if (pid < 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status, so it answers -1 like a failed start.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    const pid_t pid = Start(argv, true);
    if (pid < 0) return false;
    // Without this wait the ended child would remain a zombie while the game runs.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

std::string ExecutablePath() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace zv

#endif  // __EMSCRIPTEN__
