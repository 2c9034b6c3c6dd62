#include "ScoreService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "ScoreForm.h"
#include "ScoreIcon.h"
#include "ScoreRules.h"

namespace zvs {

namespace {

const char* const kText = "text/plain; charset=utf-8";

// Why the last request on this worker failed, for its log line (never a value from the form).
thread_local std::string tOutcome;

void Answer(httplib::Response& res, const std::string& body, int status = 200) {
    res.status = status;
    res.set_content(body, kText);
}

void Fail(httplib::Response& res, const std::string& why, int status = 200) {
    tOutcome = why;
    Answer(res, ScoreService::kFailure, status);
}

std::mutex gLogMutex;

void LogLine(const httplib::Request& req, const httplib::Response& res) {
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::fprintf(stderr, "%s %s %s %s %d %zu%s%s\n", when, req.remote_addr.c_str(), req.method.c_str(),
                 req.path.c_str(), res.status, res.body.size(), tOutcome.empty() ? "" : " ",
                 tOutcome.c_str());
    tOutcome.clear();  // a request the pre-routing never saw (a broken one) must not inherit it
}

bool IsSocial(const std::string& path) {
    return path.rfind(std::string(kSocialPrefix) + "/", 0) == 0;
}

}  // namespace

void NoteRequestOutcome(const std::string& why) {
    tOutcome = why;
}

std::string FormatBoard(const std::vector<BoardRow>& rows) {
    if (rows.empty()) return "null";
    std::string out;
    out.reserve(rows.size() * 48);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) out += '\n';
        out += rows[i].name;
        out += ';';
        out += rows[i].avatar;
        out += ';';
        out += std::to_string(rows[i].value);
    }
    return out;
}

ScoreService::ScoreService(ScoreStore& store, ScoreServiceOptions options)
    : store_(store),
      options_(std::move(options)),
      server_(std::make_unique<httplib::Server>()),
      social_(store) {
    icon_ = DrawIconPng(256);
    // A worker serves one connection at a time, idle keep-alive ones included: keep plenty of workers and
    // let idle connections go after two seconds so waiting players do not starve the pool.
    int threads = options_.threads > 0
                      ? options_.threads
                      : std::max(32, 4 * static_cast<int>(std::thread::hardware_concurrency()));
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // The largest body any path takes; the pre-routing check below holds each path to its own.
    server_->set_payload_max_length(std::max(options_.bodyLimit, options_.accountBodyLimit));
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(2);
    server_->set_tcp_nodelay(true);  // an answer is one small write: never hold it back for an ACK
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    // The browser build calls the service from its own page: the lists are public and the forms carry no
    // credentials, so any origin may (a setting narrows it). The social paths carry the player's bearer
    // token: only a page of an origin the setting names may call them, never any page ("*"). Form posts
    // need no preflight; the token's header does (answered below). Credentials are never allowed: the
    // token is no cookie a browser would add by itself.
    server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (AnswersCors(req.path)) res.set_header("Access-Control-Allow-Origin", options_.allowOrigin);
    });
    const std::string accountPath = std::string(kSocialPrefix) + "/accounts";
    server_->set_pre_routing_handler(
        [this, accountPath](const httplib::Request& req, httplib::Response& res) {
            tOutcome.clear();
            // A body larger than its path takes is refused before it is read; the connection is closed, as
            // the unread body would otherwise be taken for the next request.
            size_t limit = req.path == accountPath ? options_.accountBodyLimit : options_.bodyLimit;
            if (std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) > limit) {
                tOutcome = "body too large";
                res.status = 413;
                res.set_header("Connection", "close");
                if (IsSocial(req.path))
                    res.set_content(SocialRoutes::ErrorBody("body too large"), "application/json");
                else
                    res.set_content(kFailure, kText);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    if (options_.logRequests)
        server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            ++served_;
            LogLine(req, res);
        });
    else
        server_->set_logger([this](const httplib::Request&, const httplib::Response&) { ++served_; });
    Routes();
}

bool ScoreService::AnswersCors(const std::string& path) const {
    if (options_.allowOrigin.empty()) return false;
    return !IsSocial(path) || options_.allowOrigin != "*";
}

ScoreService::~ScoreService() {
    Stop();
}

void ScoreService::Routes() {
    auto& s = *server_;

    s.Post("/PostScoreZV.php", [this](const httplib::Request& req, httplib::Response& res) {
        FormFields form;
        if (!ParseFormBody(req.body, form)) return Fail(res, "unreadable form");
        PlayerRecord record;
        std::string reason;
        if (!RecordFromForm(form, record, reason)) return Fail(res, reason);
        if (!store_.Post(record)) return Fail(res, "store failed", 503);
        Answer(res, "Done");
    });

    // The three lists share the checks: the score table, and a size clamped to 1..30.
    enum class Board { world, country, online };
    auto list = [this](Board board) {
        return [this, board](const httplib::Request& req, httplib::Response& res) {
            FormFields form;
            if (!ParseFormBody(req.body, form)) return Fail(res, "unreadable form");
            if (!IsScoreTable(form)) return Fail(res, "unknown table");
            int limit = kLimitMax;
            if (auto it = form.find("limit"); it != form.end() && !ParseLimit(it->second, limit))
                return Fail(res, "bad limit");
            std::vector<BoardRow> rows;
            bool ok = false;
            switch (board) {
                case Board::world:
                    ok = store_.TopWorld(limit, rows);
                    break;
                case Board::country: {
                    auto it = form.find("country");
                    if (it == form.end()) return Fail(res, "missing country");
                    ok = store_.TopCountry(CleanCountry(it->second), limit, rows);
                    break;
                }
                case Board::online:
                    ok = store_.TopOnline(limit, rows);
                    break;
            }
            if (!ok) return Fail(res, "store failed", 503);
            Answer(res, FormatBoard(rows));
        };
    };
    s.Post("/GetScoreZV.php", list(Board::world));
    s.Post("/GetScoreCountryZV.php", list(Board::country));
    s.Post("/GetDataMultiplayerZV.php", list(Board::online));

    // The daily sets: the table names the game sends for them, answered from the pool.
    auto daily = [this](const char* table, bool mission) {
        return [this, table, mission](const httplib::Request& req, httplib::Response& res) {
            FormFields form;
            if (!ParseFormBody(req.body, form)) return Fail(res, "unreadable form");
            auto it = form.find("table");
            if (it == form.end() || it->second != table) return Fail(res, "unknown table");
            if (!pool_) return Answer(res, "null");
            Answer(res, mission ? pool_->Mission() : pool_->Challenge());
        };
    };
    s.Post("/GetMissions.php", daily("MissionsVelq", true));
    s.Post("/GetChallenge.php", daily("ChallengeVelq", false));

    s.Get("/Others/ChangeLink.php", [this](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(options_.projectPage, 302);
    });
    s.Get("/Others/Icons/IconMarrowfen.png", [this](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_content(reinterpret_cast<const char*>(icon_.data()), icon_.size(), "image/png");
    });

    social_.Add(s, kSocialPrefix);
    if (!options_.allowOrigin.empty() && options_.allowOrigin != "*")
        s.Options(std::string(kSocialPrefix) + "/.*", [](const httplib::Request&, httplib::Response& res) {
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        });

    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (!IsSocial(req.path)) return res.set_content(kFailure, kText);
        const char* message = res.status == 404   ? "not found"
                              : res.status == 413 ? "body too large"
                              : res.status == 405 ? "method not allowed"
                                                  : "bad request";
        res.set_content(SocialRoutes::ErrorBody(message), "application/json");
    });
}

int ScoreService::Bind() {
    if (options_.port == 0) return server_->bind_to_any_port(options_.host);
    return server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
}

bool ScoreService::Run() {
    return server_->listen_after_bind();
}

void ScoreService::Stop() {
    if (server_) server_->stop();
}

}  // namespace zvs
