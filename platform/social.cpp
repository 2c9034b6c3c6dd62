/*
 * Keeps one player account on this machine and talks to the data service for it. The account is an
 * id and a token in a small JSON file; Init loads it into account_, and the requests made through
 * Api carry its token when there is one. HTTP requests wait in pending_ and answers that need no
 * network wait in due_. Poll works through both, so a caller's callback runs from a later Poll,
 * not inside the method that took it. Login, invite and share go through the dialogs hooks, whose
 * prompts hold closures over this object, so it must outlive them.
 */
#include "social.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"
#include "process.h"

namespace zv {

namespace {

constexpr size_t kMaxAccountFileBytes = 4096;

SocialResult Failure(const std::string& error) {
    SocialResult r;
    r.error = error;
    return r;
}

// A text from a JSON object, "" when the key is missing or not a string.
std::string StringOf(const nlohmann::json& j, const char* key) {
    // ErrorOf and the friend request pass nested values of whatever type the service sent, so
    // anything but an object reads as an empty text.
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// With exceptions turned off, text that does not parse gives a discarded value, which is not an
// object. The result is therefore an object in every case, and callers can use find on it without
// a check.
nlohmann::json ParseObject(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

// A path the data service may be asked for: relative to it, no way up, nothing that ends the address.
bool SafePath(const std::string& path) {
    // The path is appended to base_, whose trailing slashes the constructor cut, so the leading
    // slash is what separates the two. Two dots are refused anywhere, which also rules out a name
    // such as "/a..b".
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos) return false;
    for (unsigned char c : path)
        if (c <= 0x20 || c >= 0x7f || c == '#' || c == '\\') return false;
    return true;
}

// Works from the leaf upwards: for "/a/b/c" with only "/a" present it recurses to "/a", then makes
// "/a/b" and "/a/b/c" on the way back. New folders are open to the user alone.
bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    // Another process may make the folder between the stat and this call, so EEXIST counts as
    // success.
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

// ---- The account file ----

std::string AccountFile::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is passed over like a missing one. With HOME=/home/u the result is
    // then /home/u/.local/share/zorvane/account.json.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/zorvane/account.json";
}

// Exactly 16 lowercase hex digits; uppercase ones are refused.
bool AccountFile::ValidId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Load and CreateAccount both ask this before they accept an account, so a token with blanks,
// quotes or line breaks is not taken from the file or from the service.
bool AccountFile::ValidToken(const std::string& token) {
    if (token.size() != 43) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

bool AccountFile::Load(const std::string& path, AccountFile& out) {
    // Cleared first, so every return of false leaves the caller with an empty, logged-out account.
    out = AccountFile{};
    struct stat st {};
    // No file is the normal logged-out state and gives no warning.
    if (stat(path.c_str(), &st) != 0) return false;
    // Checked before opening, because reading a pipe could block and the whole file is read into
    // memory. A file of exactly 4096 bytes still passes.
    if (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kMaxAccountFileBytes)) {
        ZV_WARN("Social", "the account file is not a small regular file; ignored");
        return false;
    }
    // The mask keeps the group and other bits: 0644 gives 044 and is tightened, 0600 gives 0 and
    // is left alone. Loading goes on either way.
    if ((st.st_mode & 077) != 0) {
        // Readable by others: take it back to the user alone.
        ZV_WARN("Social", "the account file was readable by other users; now it is not");
        chmod(path.c_str(), 0600);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json j = ParseObject(text.str());
    // A missing key or broken JSON gives empty texts, which fail the length checks below, so all
    // kinds of damage end in the same warning.
    AccountFile a{StringOf(j, "id"), StringOf(j, "token")};
    if (!ValidId(a.id) || !ValidToken(a.token)) {
        ZV_WARN("Social", "the account file is damaged; logged out");
        return false;
    }
    out = a;
    return true;
}

// Writes a temporary file beside the target and renames it over the old one, so a failure on the
// way leaves the previous account file as it was.
bool AccountFile::Save(const std::string& path, const AccountFile& account) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !MakeDirs(path.substr(0, slash))) {
        ZV_WARN("Social", "the account folder cannot be made");
        return false;
    }
    const std::string tmp = path + ".tmp";
    // O_TRUNC empties a leftover from an interrupted save, O_NOFOLLOW refuses a symbolic link
    // under the temporary name, and O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        ZV_WARN("Social", "the account file cannot be written (%s)", std::strerror(errno));
        return false;
    }
    fchmod(fd, 0600);  // whatever the umask or an older file said
    const std::string text = nlohmann::json{{"id", account.id}, {"token", account.token}}.dump() + "\n";
    // A short write counts as a failure; it is not continued.
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The call stands before "&& ok" here and in the next line so that it runs even after an
    // earlier failure; otherwise the descriptor would stay open. The sync must come before the
    // rename, so that the new name does not point to data that never reached the disk.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        ZV_WARN("Social", "the account file cannot be written (%s)", std::strerror(errno));
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// A file that is already gone counts as removed, so logging out twice gives no warning.
bool AccountFile::Remove(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// ---- Mail ----

std::string MailtoAddress(const std::string& subject, const std::string& body) {
    // The recipient is left empty for the player to fill in. Both texts are escaped because
    // characters such as & have a meaning of their own in this address.
    return "mailto:?subject=" + CurlHttp::Escape(subject) + "&body=" + CurlHttp::Escape(body);
}

bool OpenMailDraft(const std::string& subject, const std::string& body) {
    return SpawnDetached({"xdg-open", MailtoAddress(subject, body)});
}

// ---- The client ----

DesktopSocial::DesktopSocial(Http& http, std::string baseUrl, std::string accountPath)
    : http_(http), base_(std::move(baseUrl)), path_(std::move(accountPath)) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

// An empty answer means success, and callers test for exactly that. For a failed request the
// service's own error.message is preferred over the transport's text; it is cut to 200 bytes and
// loses its control characters.
std::string DesktopSocial::ErrorOf(const HttpRequest& request) {
    if (request.error.empty()) return {};
    const nlohmann::json j = ParseObject(request.text());
    std::string message;
    if (auto it = j.find("error"); it != j.end()) message = StringOf(*it, "message");
    if (message.empty()) return request.error;
    std::string clean;
    for (unsigned char c : message.substr(0, 200))
        if (c >= 0x20) clean += static_cast<char>(c);
    return clean;
}

std::string DesktopSocial::Base64(const std::vector<uint8_t>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes of the last group count as zero and show as '='. For 0x4D 0x61, n is
        // 0x4D6100, the indexes are 19, 22 and 4, and the output is "TWE=".
        const unsigned n = static_cast<unsigned>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? static_cast<unsigned>(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < bytes.size() ? static_cast<unsigned>(bytes[i + 2]) : 0u);
        out += k[(n >> 18) & 63];
        out += k[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[n & 63] : '=';
    }
    return out;
}

// Poll calls these entries without a null check, so callers wrap or test an optional callback
// before passing it.
void DesktopSocial::Later(std::function<void()> fn) {
    due_.push_back(std::move(fn));
}

// Holds the request and its handler together until Poll sees isDone.
void DesktopSocial::Send(HttpRequestPtr request, std::function<void(const HttpRequest&)> done) {
    pending_.push_back({std::move(request), std::move(done)});
}

// Loading happens at once and only the callback waits for Poll. A failed load is no error: the
// player simply starts logged out.
void DesktopSocial::Init(std::function<void()> onInit) {
    if (AccountFile::Load(path_, account_)) ZV_LOG("Social", "logged in on this machine");
    initialised_ = true;
    if (onInit) Later(std::move(onInit));
}

void DesktopSocial::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             SocialCallback callback) {
    if (IsLoggedIn()) {
        // Permission requests succeed: the account grants what the game asks for.
        nlohmann::json granted = {{"granted_permissions", permissions}};
        // The text is built now, because permissions is a reference that may be gone when Poll
        // runs this.
        Later([callback, text = granted.dump()] {
            SocialResult r;
            r.rawResult = text;
            if (callback) callback(r);
        });
        return;
    }
    if (!dialogs.login) {
        Later([callback] {
            if (callback) callback(Failure("no login dialog"));
        });
        return;
    }
    // One answer per login: the first of a successful account, or the dialog's cancel.
    auto login = std::make_shared<SocialCallback>(std::move(callback));
    SocialLoginPrompt prompt;
    // A failed attempt leaves the shared callback in place, so the dialog can submit again within
    // the same login.
    prompt.submit = [this, login](const std::string& name, const std::vector<uint8_t>& png,
                                  std::function<void(const std::string&)> done) {
        CreateAccount(name, png, std::move(done), login);
    };
    prompt.cancel = [this, login] {
        // Empty once an account was made or an earlier cancel took the callback, so a late cancel
        // does nothing.
        if (!*login) return;
        // A moved-from std::function has no specified content, so it is also set to null for the
        // tests that follow.
        SocialCallback cb = std::move(*login);
        *login = nullptr;
        Later([cb] {
            SocialResult r;
            r.cancelled = true;
            if (cb) cb(r);
        });
    };
    dialogs.login(std::move(prompt));
}

// Tells done the outcome of each attempt, an error text or "" for success, while the login
// callback hears only of success.
void DesktopSocial::CreateAccount(const std::string& name, const std::vector<uint8_t>& png,
                                  std::function<void(const std::string&)> done,
                                  std::shared_ptr<SocialCallback> login) {
    // Form fields are text, hence the Base64 form of the picture.
    HttpForm form = {{"name", name}, {"picture", Base64(png)}};
    Send(http_.PostForm(base_ + "/accounts", form), [this, done, login](const HttpRequest& req) {
        std::string error = ErrorOf(req);
        AccountFile made;
        if (error.empty()) {
            const nlohmann::json j = ParseObject(req.text());
            made = {StringOf(j, "id"), StringOf(j, "token")};
            if (!AccountFile::ValidId(made.id) || !AccountFile::ValidToken(made.token))
                error = "the service's answer was not an account";
        }
        if (!error.empty()) {
            ZV_WARN("Social", "the account could not be made: %s", error.c_str());
            if (done) done(error);
            return;
        }
        // Set before the callbacks so that they already find the player logged in. The account
        // exists at the service by now, so a failed save only costs the login of the next start.
        account_ = made;
        if (!AccountFile::Save(path_, account_))
            ZV_WARN("Social", "logged in for this session only: the account could not be kept");
        ZV_LOG("Social", "account made and logged in");
        if (done) done("");
        if (login && *login) {
            // Taken out before the call, so that a cancel made from inside the callback finds
            // nothing left to answer.
            SocialCallback cb = std::move(*login);
            *login = nullptr;
            SocialResult r;
            r.rawResult = "{}";
            cb(r);
        }
    });
}

void DesktopSocial::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                SocialCallback callback) {
    // The login state counts as of this call; a logout before the next Poll does not change the
    // answer.
    const bool in = IsLoggedIn();
    nlohmann::json granted = {{"granted_permissions", permissions}};
    Later([callback, in, text = granted.dump()] {
        SocialResult r = in ? SocialResult{} : Failure("not logged in");
        if (in) r.rawResult = text;
        if (callback) callback(r);
    });
}

// Purely local: nothing is sent to the service. The memory is cleared even when the file cannot be
// removed.
void DesktopSocial::LogOut() {
    account_ = AccountFile{};
    if (!AccountFile::Remove(path_)) ZV_WARN("Social", "the account file could not be removed");
}

void DesktopSocial::Api(const std::string& path, SocialMethod method, SocialCallback callback,
                        const HttpForm& fields) {
    if (!SafePath(path)) {
        ZV_WARN("Social", "refused a malformed data-service path");
        Later([callback] {
            if (callback) callback(Failure("malformed path"));
        });
        return;
    }
    const std::string url = base_ + path;
    const std::string& token = account_.token;
    HttpRequestPtr req;
    // Without a token the request goes out unauthorised and the service decides. The fields are
    // used for posts only; a get ignores them.
    if (method == SocialMethod::get)
        req = token.empty() ? http_.Get(url) : http_.GetAuthorized(url, token);
    else
        req = token.empty() ? http_.PostForm(url, fields) : http_.PostFormAuthorized(url, fields, token);
    Send(req, [this, callback](const HttpRequest& r) {
        SocialResult result;
        result.error = ErrorOf(r);
        result.rawResult = r.text();
        // Logging out comes before the callback, which therefore sees the logged-out state
        // together with the error.
        if (r.statusCode == 401 && IsLoggedIn()) {
            // The service no longer knows the token: the player logs in again.
            ZV_WARN("Social", "the service refused the account; logged out");
            LogOut();
        }
        // Pictures are told from text by their first bytes, PNG or the JPEG start FF D8. Their raw
        // text is cleared so that nobody parses binary data as JSON.
        if (result.error.empty() && !r.data.empty() &&
            (LooksLikePng(r.data) || (r.data.size() > 2 && r.data[0] == 0xFF && r.data[1] == 0xD8))) {
            DecodeAnyPicture(r.data, result.picture);
            result.rawResult.clear();
        }
        if (callback) callback(result);
    });
}

void DesktopSocial::AppRequest(const std::string& message, int maxRecipients, const std::string& data,
                               const std::string& title, SocialCallback callback) {
    (void)maxRecipients;  // the player hands out a code instead of picking recipients
    (void)data;
    if (!IsLoggedIn() || !dialogs.invite) {
        const std::string why = IsLoggedIn() ? "no invite dialog" : "not logged in";
        Later([callback, why] {
            if (callback) callback(Failure(why));
        });
        return;
    }
    // The code must be fetched first, so the dialog opens from the Poll that brings the answer.
    Api("/me/invite", SocialMethod::post, [this, message, title, callback](const SocialResult& r) {
        const nlohmann::json j = ParseObject(r.rawResult);
        SocialInvitePrompt prompt;
        prompt.title = title;
        prompt.message = message;
        prompt.code = StringOf(j, "code");
        prompt.link = StringOf(j, "link");
        // An answer without a code counts as a failure even when the request succeeded, since the
        // dialog would have nothing to show.
        if (!r.error.empty() || prompt.code.empty()) {
            if (callback) callback(Failure(r.error.empty() ? "no invite code" : r.error));
            return;
        }
        // Reports to the dialog alone; the callback of AppRequest is kept for the closing step.
        prompt.addFriend = [this](const std::string& code,
                                  std::function<void(const std::string&, const std::string&)> done) {
            Api("/me/friends", SocialMethod::post,
                [done](const SocialResult& a) {
                    const nlohmann::json f = ParseObject(a.rawResult);
                    std::string name;
                    if (auto it = f.find("friend"); it != f.end()) name = StringOf(*it, "name");
                    if (done) done(a.error, name);
                },
                {{"code", code}});
        };
        // Shared, because copies of the prompt's closure must agree that closing happened; a
        // second close would send another request and answer the callback twice.
        auto closed = std::make_shared<bool>(false);
        prompt.close = [this, callback, closed] {
            if (*closed) return;
            *closed = true;
            // Who accepted the code since the last call: the request's recipients.
            Api("/me/invite/accepted", SocialMethod::post, callback);
        };
        dialogs.invite(std::move(prompt));
    });
}

// Needs no login. The callback hears once, after the panel calls finish, and finish(false) arrives
// as a cancelled result.
void DesktopSocial::ShareLink(const std::string& contentUrl, const std::string& title,
                              const std::string& description, const std::string& photoUrl,
                              SocialCallback callback) {
    if (!dialogs.share) {
        Later([callback] {
            if (callback) callback(Failure("no share panel"));
        });
        return;
    }
    SocialSharePrompt prompt{contentUrl, title, description, photoUrl, {}};
    auto finished = std::make_shared<bool>(false);
    prompt.finish = [this, callback, finished](bool shared) {
        // Only the first call counts, so a panel that reports a share and then its own closing
        // gives one answer.
        if (*finished) return;
        *finished = true;
        Later([callback, shared] {
            SocialResult r;
            r.cancelled = !shared;
            r.rawResult = shared ? "{\"postId\":\"\"}" : "";
            if (callback) callback(r);
        });
    };
    dialogs.share(std::move(prompt));
}

void DesktopSocial::FeedShare(const std::string& link, const std::string& linkName,
                              const std::string& caption, const std::string& description,
                              const std::string& picture, SocialCallback callback) {
    // Caption "A" and description "B" become "A. B".
    const std::string text = caption.empty() ? description : caption + ". " + description;
    ShareLink(link, linkName, text, picture, std::move(callback));
}

void DesktopSocial::Poll() {
    std::vector<std::function<void()>> now;
    // Callbacks may call Later again. Swapping the list out keeps the loop valid and leaves such
    // new entries for the next Poll.
    now.swap(due_);
    for (auto& fn : now) fn();
    std::vector<Pending> finished;
    // The index moves only when nothing was erased, since erasing shifts the next entry into
    // place. With A and C done out of A, B, C, both are taken in that order and B stays.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].request && pending_[i].request->isDone) {
            finished.push_back(std::move(pending_[i]));
            pending_.erase(pending_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Handlers run after the scan because they may send follow-up requests, which append to
    // pending_ and could move its entries. Each finished entry keeps its request alive while the
    // handler reads it.
    for (Pending& p : finished)
        if (p.done) p.done(*p.request);
}

}  // namespace zv
