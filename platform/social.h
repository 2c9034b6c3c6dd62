#pragma once
// The social network, shaped like a network's SDK: initialise with a completion, report an app
// activation, the logged-in state and the access token's user id, login with read or publish
// permissions, data-service GET and POST with fields, an app-request (invite) dialog, a share-link
// dialog and a feed post; answers arrive through callbacks from Poll, on the main thread.
//
// DesktopSocial is ours: the data service is zorvane-scores' social paths (server/scores/SOCIAL.md) over
// platform/http with "Authorization: Bearer TOKEN". Where a network's SDK would show a dialog of its own
// (login, invite, share) it asks the game to show one through the hooks in SocialDialogs. The account
// id and token live in a user-only file (AccountFile) and are never logged. fakes/FakeSocial.h records
// calls for tests. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device.h"
#include "engine/core/Engine.h"
#include "http.h"

namespace zv {

/// The answer to a social request.
struct SocialResult {
    std::string error;  ///< empty on success, else what went wrong (the service's message when it gave one)
    bool cancelled = false;  ///< the player closed the dialog without going on
    std::string rawResult;   ///< the answer's text (JSON for data requests), "" when none
    Picture picture;         ///< a picture answer; width 0 when the answer is not one
    /// True when the answer carries a picture.
    bool HasPicture() const { return picture.width > 0 && picture.height > 0; }
};

/// Receives the answer of a request.
using SocialCallback = std::function<void(const SocialResult&)>;

/// Data-service methods.
enum class SocialMethod { get, post };

/// The login dialog's side of a login: what the player chose, and how the dialog ends.
struct SocialLoginPrompt {
    /// Makes the account: a name and a PNG picture (at most 256 × 256, 64 KB). done gets "" on success
    /// (the login then succeeds) or the reason it failed (the dialog may let the player try again).
    std::function<void(const std::string& name, const std::vector<uint8_t>& png,
                       std::function<void(const std::string& error)> done)>
        submit;
    /// The player closed the dialog: the login ends as cancelled (nothing after a successful submit).
    std::function<void()> cancel;
};

/// The invite dialog's side of an app request.
struct SocialInvitePrompt {
    std::string title;    ///< the request's title
    std::string message;  ///< the request's message
    std::string code;     ///< the player's invite code
    std::string link;     ///< the invite link carrying the code
    /// Becomes friends with the owner of a friend's code; done gets the friend's name, or an error.
    std::function<void(const std::string& code,
                       std::function<void(const std::string& error, const std::string& friendName)> done)>
        addFriend;
    /// The dialog closed: the request ends and reports who accepted the player's code meanwhile.
    std::function<void()> close;
};

/// The share panel's side of a share-link dialog or a feed post.
struct SocialSharePrompt {
    std::string link;         ///< the address shared
    std::string title;        ///< its title
    std::string description;  ///< its description
    std::string photo;        ///< the picture's address ("" when none)
    /// The panel closed; shared = the player copied the link or sent it by mail.
    std::function<void(bool shared)> finish;
};

/// Where the game shows the dialogs a network's SDK would show itself; an empty hook fails the request.
struct SocialDialogs {
    std::function<void(SocialLoginPrompt)> login;    ///< shows the login dialog
    std::function<void(SocialInvitePrompt)> invite;  ///< shows the invite dialog
    std::function<void(SocialSharePrompt)> share;    ///< shows the share panel
};

/// The social facility.
class Social {
  public:
    virtual ~Social() = default;
    /// True once Init has completed.
    virtual bool IsInitialized() const = 0;
    /// Initialises; onInit runs from a later Poll.
    virtual void Init(std::function<void()> onInit) = 0;
    /// Reports that the game became active (start-up, return to the foreground).
    virtual void ActivateApp() = 0;
    /// True when a player is logged in.
    virtual bool IsLoggedIn() const = 0;
    /// The access token's user id ("" when logged out).
    virtual std::string UserId() const = 0;
    /// Logs in asking for read permissions (the login dialog when nobody is logged in).
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          SocialCallback callback) = 0;
    /// Asks for publish permissions for the logged-in player.
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                             SocialCallback callback) = 0;
    /// Logs out and forgets the account on this machine.
    virtual void LogOut() = 0;
    /// A data-service request: path relative to the service (query included), fields of a POST.
    virtual void Api(const std::string& path, SocialMethod method, SocialCallback callback,
                     const HttpForm& fields = {}) = 0;
    /// The app-request (invite) dialog: message, title, at most maxRecipients, data passed along.
    virtual void AppRequest(const std::string& message, int maxRecipients, const std::string& data,
                            const std::string& title, SocialCallback callback) = 0;
    /// The share-link dialog.
    virtual void ShareLink(const std::string& contentUrl, const std::string& title,
                           const std::string& description, const std::string& photoUrl,
                           SocialCallback callback) = 0;
    /// A feed post: link, its name, caption, description and picture.
    virtual void FeedShare(const std::string& link, const std::string& linkName, const std::string& caption,
                           const std::string& description, const std::string& picture,
                           SocialCallback callback) = 0;
    /// Delivers the answers that are due.
    virtual void Poll() = 0;
    /// The hooks through which the game shows the dialogs.
    SocialDialogs dialogs;
};

/// The account on this machine: id and token, kept in a file only its user can read.
struct AccountFile {
    std::string id;     ///< account id (16 lowercase hex digits)
    std::string token;  ///< access token (never logged)

    /// The default place: $XDG_DATA_HOME/zorvane/account.json (or ~/.local/share/zorvane/account.json).
    static std::string DefaultPath();
    /// Reads the file; false (and nothing read) when it is missing or not a valid account.
    static bool Load(const std::string& path, AccountFile& out);
    /// Writes the file with mode 0600 through a temporary file and a rename; false on failure.
    static bool Save(const std::string& path, const AccountFile& account);
    /// Removes the file; true when it is gone.
    static bool Remove(const std::string& path);
    /// True for an account id of the service's form.
    static bool ValidId(const std::string& id);
    /// True for a token of the service's form (43 characters of URL-safe base64).
    static bool ValidToken(const std::string& token);
};

/// Our own network over the score service's social paths.
class DesktopSocial : public Social {
  public:
    /// A client of the service at baseUrl (its paths are appended) keeping its account in accountPath.
    DesktopSocial(Http& http, std::string baseUrl, std::string accountPath);
    bool IsInitialized() const override { return initialised_; }
    void Init(std::function<void()> onInit) override;
    void ActivateApp() override { ++activations_; }
    bool IsLoggedIn() const override { return !account_.token.empty(); }
    std::string UserId() const override { return account_.id; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  SocialCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     SocialCallback callback) override;
    void LogOut() override;
    void Api(const std::string& path, SocialMethod method, SocialCallback callback,
             const HttpForm& fields = {}) override;
    void AppRequest(const std::string& message, int maxRecipients, const std::string& data,
                    const std::string& title, SocialCallback callback) override;
    void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                   const std::string& photoUrl, SocialCallback callback) override;
    void FeedShare(const std::string& link, const std::string& linkName, const std::string& caption,
                   const std::string& description, const std::string& picture,
                   SocialCallback callback) override;
    void Poll() override;

    /// App activations reported.
    int Activations() const { return activations_; }
    /// The service's base address.
    const std::string& BaseUrl() const { return base_; }
    /// The error text of an answer: the service's {"error":{"message"}} when present, else the client's.
    static std::string ErrorOf(const HttpRequest& request);
    /// Standard base64 of bytes.
    static std::string Base64(const std::vector<uint8_t>& bytes);

  private:
    struct Pending {
        HttpRequestPtr request;
        std::function<void(const HttpRequest&)> done;
    };
    void Send(HttpRequestPtr request, std::function<void(const HttpRequest&)> done);
    void Later(std::function<void()> fn);
    void CreateAccount(const std::string& name, const std::vector<uint8_t>& png,
                       std::function<void(const std::string&)> done, std::shared_ptr<SocialCallback> login);
    Http& http_;
    std::string base_;
    std::string path_;
    AccountFile account_;
    bool initialised_ = false;
    int activations_ = 0;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> due_;
};

/// Engine system that polls a social facility once per frame, after the HTTP client.
class SocialPump : public EngineSystem {
  public:
    /// A pump with no facility yet.
    explicit SocialPump(Engine&) {}
    /// The facility to poll (not owned; nullptr stops polling).
    Social* social = nullptr;
    void OnUpdate(float) override {
        if (social) social->Poll();
    }
    int Order() const override { return -40; }
};

/// Opens a mail draft (mailto: with a percent-encoded subject and body) through the desktop opener,
/// its arguments passed as a vector, never through a shell; false when it could not be started.
bool OpenMailDraft(const std::string& subject, const std::string& body);
/// The mailto: address of a draft with subject and body.
std::string MailtoAddress(const std::string& subject, const std::string& body);

}  // namespace zv
