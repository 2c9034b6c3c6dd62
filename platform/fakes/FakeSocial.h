#pragma once
// A social network for tests: every call is recorded; data requests are answered at the next Poll from
// canned answers by path prefix (else with an error), logins, invites and shares with what the test set.
// Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "social.h"

namespace zv {

/// Recording social facility.
class FakeSocial : public Social {
  public:
    /// A recorded data request.
    struct Call {
        std::string path;     ///< path asked for
        SocialMethod method;  ///< GET or POST
        HttpForm fields;      ///< POST fields
    };
    /// A canned data answer.
    struct Answer {
        std::string pathPrefix;  ///< matches paths starting with it
        SocialResult result;     ///< what the request answers
    };

    bool initialised = false;                                         ///< IsInitialized
    bool loggedIn = false;                                            ///< IsLoggedIn
    std::string userId = "00000000000000a1";                          ///< UserId while logged in
    int inits = 0;                                                    ///< Init calls
    int activations = 0;                                              ///< ActivateApp calls
    std::vector<std::vector<std::string>> readLogins, publishLogins;  ///< permissions asked for
    SocialResult loginResult;     ///< answer of the next read login (success by default)
    bool loginLogsIn = true;      ///< a successful read login leaves the player logged in
    std::vector<Call> calls;      ///< every data request
    std::vector<Answer> answers;  ///< canned data answers, first match wins
    std::vector<std::pair<std::string, std::string>> appRequests;  ///< (message, title) of each
    std::vector<int> appRequestMax;                                ///< maxRecipients of each app request
    SocialResult appRequestResult;                                 ///< answer of app requests
    std::vector<std::string> shares;  ///< content address of each share-link dialog
    std::vector<std::string> shareTitles, shareDescriptions, sharePhotos;  ///< the rest of each share
    SocialResult shareResult;                                              ///< answer of share dialogs
    int feedPosts = 0;                                                     ///< feed posts

    /// Adds a canned text answer.
    void Reply(const std::string& pathPrefix, const std::string& text) {
        SocialResult r;
        r.rawResult = text;
        answers.push_back({pathPrefix, r});
    }
    /// Adds a canned picture answer.
    void ReplyPicture(const std::string& pathPrefix, int width, int height) {
        SocialResult r;
        r.picture.width = width;
        r.picture.height = height;
        r.picture.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 200);
        answers.push_back({pathPrefix, r});
    }
    /// Adds a canned failure.
    void ReplyError(const std::string& pathPrefix, const std::string& error) {
        SocialResult r;
        r.error = error;
        answers.push_back({pathPrefix, r});
    }

    bool IsInitialized() const override { return initialised; }
    void Init(std::function<void()> onInit) override {
        ++inits;
        due_.push_back([this, onInit] {
            initialised = true;
            if (onInit) onInit();
        });
    }
    void ActivateApp() override { ++activations; }
    bool IsLoggedIn() const override { return loggedIn; }
    std::string UserId() const override { return loggedIn ? userId : std::string(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  SocialCallback callback) override {
        readLogins.push_back(permissions);
        due_.push_back([this, callback] {
            if (loginResult.error.empty() && !loginResult.cancelled && loginLogsIn) loggedIn = true;
            if (callback) callback(loginResult);
        });
    }
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     SocialCallback callback) override {
        publishLogins.push_back(permissions);
        due_.push_back([callback] {
            if (callback) callback(SocialResult{});
        });
    }
    void LogOut() override { loggedIn = false; }
    void Api(const std::string& path, SocialMethod method, SocialCallback callback,
             const HttpForm& fields = {}) override {
        calls.push_back({path, method, fields});
        SocialResult r;
        r.error = "no answer";
        for (const Answer& a : answers)
            if (path.rfind(a.pathPrefix, 0) == 0) {
                r = a.result;
                break;
            }
        due_.push_back([callback, r] {
            if (callback) callback(r);
        });
    }
    void AppRequest(const std::string& message, int maxRecipients, const std::string&,
                    const std::string& title, SocialCallback callback) override {
        appRequests.emplace_back(message, title);
        appRequestMax.push_back(maxRecipients);
        due_.push_back([this, callback] {
            if (callback) callback(appRequestResult);
        });
    }
    void ShareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
                   const std::string& photoUrl, SocialCallback callback) override {
        shares.push_back(contentUrl);
        shareTitles.push_back(title);
        shareDescriptions.push_back(description);
        sharePhotos.push_back(photoUrl);
        due_.push_back([this, callback] {
            if (callback) callback(shareResult);
        });
    }
    void FeedShare(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, SocialCallback) override {
        ++feedPosts;
    }
    void Poll() override {
        auto now = std::move(due_);
        due_.clear();
        for (auto& fn : now) fn();
    }

  private:
    std::vector<std::function<void()>> due_;
};

}  // namespace zv
