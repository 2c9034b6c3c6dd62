// Two headless games racing each other through a real zorvane-rooms on loopback: their results agree
// race by race, and a game killed mid-race leaves the other the winner once the service notices the
// silence. Bounded in time; every process is stopped by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/rooms/RoomServerProcess.h"

namespace {

/// One headless pilot process, its stdout read line by line.
class Pilot {
  public:
    Pilot(const std::string& address, double seconds, const std::string& stamina) {
        // Each game keeps its profile in a folder of its own, never the user's.
        char folder[] = "/tmp/zv-pilot-XXXXXX";
        if (mkdtemp(folder)) home_ = folder;
        char self[4096] = {0};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
        const std::string program = dir.substr(0, dir.rfind('/')) + "/../zorvane";
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            close(out[0]);
            close(out[1]);
            setenv("ZV_ONLINE_STAMINA", stamina.c_str(), 1);
            if (!home_.empty()) setenv("XDG_DATA_HOME", home_.c_str(), 1);
            setenv("ZV_ONLINE_PACE", "3", 1);  // three game seconds per wall second, both alike
            std::vector<std::string> args = {program, "--headless", "--autoplay",           "--online",
                                             address, "--seconds",  std::to_string(seconds)};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Pilot() {
        Kill(SIGKILL);
        if (fd_ >= 0) close(fd_);
        if (!home_.empty()) std::filesystem::remove_all(home_);
    }
    /// Reads what arrived; answers false once the process closed its output.
    bool Read() {
        char buf[4096];
        bool open = true;
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n > 0) {
                pending_.append(buf, static_cast<size_t>(n));
                continue;
            }
            open = n != 0;
            break;
        }
        for (size_t at; (at = pending_.find('\n')) != std::string::npos; pending_.erase(0, at + 1))
            lines.push_back(pending_.substr(0, at));
        return open;
    }
    void Kill(int sig) {
        if (pid_ <= 0) return;
        kill(pid_, sig);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    /// Waits for the process to end (killing it after seconds).
    void Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            Read();
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill(SIGKILL);
        Read();
    }
    /// The results in order ("win" / "loss").
    std::vector<std::string> Results() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("online race ", 0) == 0 && l.find(": started") == std::string::npos)
                out.push_back(l.substr(l.find(": ") + 2));
        return out;
    }
    /// The summary line ("" when none).
    std::string Summary() const {
        for (const auto& l : lines)
            if (l.rfind("online: ", 0) == 0) return l;
        return "";
    }
    bool Has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
    std::string home_;
};

TEST(TwoPilots, RaceEachOtherAndAgreeOnEveryResult) {
    zvtest::RoomServerProcess server;
    ASSERT_NE(server.Port(), 0);
    Pilot a(server.Address(), 45.0, "0.5,3"), b(server.Address(), 45.0, "0.5,3");
    a.Wait(40.0);
    b.Wait(5.0);
    const auto ra = a.Results(), rb = b.Results();
    ASSERT_GE(std::min(ra.size(), rb.size()), 2u) << a.Summary() << " / " << b.Summary();
    for (size_t i = 0; i < std::min(ra.size(), rb.size()); ++i) {
        SCOPED_TRACE("race " + std::to_string(i + 1));
        EXPECT_TRUE((ra[i] == "win" && rb[i] == "loss") || (ra[i] == "loss" && rb[i] == "win"))
            << ra[i] << " against " << rb[i];
    }
    EXPECT_NE(a.Summary(), "");
    EXPECT_NE(b.Summary(), "");
}

TEST(TwoPilots, AGameKilledMidRaceLeavesTheOtherTheWinner) {
    zvtest::RoomServerProcess server({"--silence-ms", "1500"});
    ASSERT_NE(server.Port(), 0);
    // Stamina longer than the test: only the kill ends this race.
    Pilot a(server.Address(), 40.0, "100,100"), b(server.Address(), 40.0, "100,100");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           !(a.Has("race 1: started") && b.Has("race 1: started"))) {
        a.Read();
        b.Read();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(a.Has("race 1: started") && b.Has("race 1: started"));
    b.Kill(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - killed < std::chrono::seconds(6) && a.Results().empty()) {
        a.Read();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    ASSERT_EQ(a.Results(), std::vector<std::string>{"win"});
    // The win comes within the silence timeout, plus the result's 1.6 game seconds and a little slack.
    EXPECT_LT(waited, 1.5 + 1.0 + 1.0);
    a.Kill(SIGTERM);
}

}  // namespace
