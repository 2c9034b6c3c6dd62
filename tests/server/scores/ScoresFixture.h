#pragma once
// Real servers for the score service tests: the zorvane-scores program on a free loopback port, over a
// SQLite file or over a throwaway PostgreSQL cluster made for the test run (initdb in a temporary
// folder, its own port, removed after). Talks to them over HTTP like the game does.
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace scorestest {

namespace fs = std::filesystem;

/// A port nobody listens on right now.
inline int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

/// A fresh temporary folder, removed with the object.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "zvscores.XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// Runs argv and waits; returns the exit status (-1 when it could not run).
inline int RunCommand(const std::vector<std::string>& argv, const std::string& logFile = "/dev/null") {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Path of the service program.
inline std::string ScoresBinary() {
    if (const char* e = std::getenv("ZV_SCORES_BIN")) return e;
#ifdef ZV_SCORES_BIN
    return ZV_SCORES_BIN;
#else
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "server" / "zorvane-scores")
        .string();
#endif
}

/// One running zorvane-scores process.
class ScoresProcess {
  public:
    /// Starts the service on db at a free loopback port; port() is 0 when it did not come up.
    explicit ScoresProcess(const std::string& db, const std::string& logFile,
                           std::vector<std::string> extra = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(fd, 2);
            close(out[0]);
            std::vector<std::string> argv = {ScoresBinary(), "--listen", "127.0.0.1:0", "--db", db};
            argv.insert(argv.end(), extra.begin(), extra.end());
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        // The service prints its address once it listens.
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        size_t at = line.find("http://127.0.0.1:");
        if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 17);
    }
    ~ScoresProcess() { Kill(SIGKILL); }

    /// The port it listens on (0 when it did not start).
    int port() const { return port_; }
    /// Sends a signal and waits for the exit; returns the exit code (or -signal).
    int Kill(int sig) {
        if (pid_ <= 0) return -1;
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    /// A keep-alive client for it.
    std::unique_ptr<httplib::Client> Client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
        c->set_keep_alive(true);
        c->set_tcp_nodelay(true);
        c->set_connection_timeout(5, 0);
        c->set_read_timeout(10, 0);
        return c;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

/// A throwaway PostgreSQL cluster; url() is empty when PostgreSQL is not installed or did not start.
class PgCluster {
  public:
    PgCluster() {
        std::string bin = FindBin();
        if (bin.empty()) {
            why_ = "PostgreSQL server programs not found (install the postgresql package)";
            return;
        }
        bin_ = bin;
        port_ = FreePort();
        // The server refuses to run as root: run it as an unprivileged account then.
        if (geteuid() == 0) {
            passwd* pw = getpwnam("nobody");
            if (!pw) {
                why_ = "running as root and no 'nobody' account to run PostgreSQL";
                return;
            }
            if (chown(dir_.path.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                why_ = "cannot hand the cluster folder to nobody";
                return;
            }
            asUser_ = {"runuser", "-u", "nobody", "--"};
        }
        std::string data = (dir_.path / "data").string(), log = (dir_.path / "setup.log").string();
        if (RunCommand(Cmd({bin_ + "/initdb", "-D", data, "-U", "zorvane", "--auth=trust", "-E", "UTF8",
                            "--no-locale", "--no-sync"}),
                       log) != 0) {
            why_ = "initdb failed (see " + log + ")";
            return;
        }
        if (!Start()) {
            why_ = "PostgreSQL did not start";
            return;
        }
        url_ = "postgresql://zorvane@127.0.0.1:" + std::to_string(port_) + "/postgres";
    }
    ~PgCluster() { Stop(); }
    /// Starts the database server (again); false when it does not come up.
    bool Start() {
        std::string opts = "-p " + std::to_string(port_) + " -k " + dir_.path.string() +
                           " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
        started_ = RunCommand(Cmd({bin_ + "/pg_ctl", "-D", (dir_.path / "data").string(), "-o", opts, "-l",
                                   (dir_.path / "server.log").string(), "-w", "start"}),
                              (dir_.path / "setup.log").string()) == 0;
        return started_;
    }
    /// Stops the database server at once.
    void Stop() {
        if (started_)
            RunCommand(Cmd(
                {bin_ + "/pg_ctl", "-D", (dir_.path / "data").string(), "-m", "immediate", "-w", "stop"}));
        started_ = false;
    }
    /// The database address for --db.
    const std::string& url() const { return url_; }
    /// Why there is no cluster.
    const std::string& why() const { return why_; }
    /// Creates an empty database and returns its address.
    std::string NewDatabase(const std::string& name) {
        RunCommand(
            Cmd({bin_ + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "zorvane", name}));
        return "postgresql://zorvane@127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

  private:
    static std::string FindBin() {
        std::error_code ec;
        std::string best;
        for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
            if (fs::exists(e.path() / "bin" / "initdb")) best = std::max(best, (e.path() / "bin").string());
        if (best.empty() && fs::exists("/usr/local/pgsql/bin/initdb")) best = "/usr/local/pgsql/bin";
        return best;
    }
    std::vector<std::string> Cmd(std::vector<std::string> argv) const {
        std::vector<std::string> out = asUser_;
        out.insert(out.end(), argv.begin(), argv.end());
        return out;
    }
    TempDir dir_;
    std::string bin_, url_, why_;
    std::vector<std::string> asUser_;
    int port_ = 0;
    bool started_ = false;
};

/// The one cluster of this test run (started on first use).
inline PgCluster& SharedCluster() {
    static PgCluster cluster;
    return cluster;
}

}  // namespace scorestest

namespace scorestest {

/// Percent-encodes a form value.
inline std::string Encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

/// A form body from name/value pairs, in order.
inline std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        if (!body.empty()) body += '&';
        body += Encode(k) + "=" + Encode(v);
    }
    return body;
}

/// The fields of a record post.
inline std::vector<std::pair<std::string, std::string>> RecordFields(const std::string& id,
                                                                     const std::string& name, long long score,
                                                                     const std::string& country = "US",
                                                                     int win = 0, int lose = 0, int fail = 0,
                                                                     const std::string& avatar = "Null") {
    return {{"table", "useZorvaneRun"},
            {"idUser", id},
            {"name", name},
            {"avatar", avatar},
            {"score", std::to_string(score)},
            {"country", country},
            {"win", std::to_string(win)},
            {"lose", std::to_string(lose)},
            {"fail", std::to_string(fail)}};
}

/// Status and body of one POST (status 0 when there was no answer).
struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
};

/// POSTs a raw form body to path.
inline Reply PostRaw(httplib::Client& c, const std::string& path, const std::string& body) {
    auto r = c.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    if (!r) return {};
    return {r->status, r->body, r->get_header_value("Content-Type")};
}

}  // namespace scorestest
