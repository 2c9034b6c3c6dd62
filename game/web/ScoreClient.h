#pragma once
// The game's side of the score service: the waiting rule for its requests, the one record post that
// every page shares, the three top lists and the avatar pictures of their rows. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "http.h"

namespace zv {
class GameObject;
struct UiPicture;
}  // namespace zv

/// One row of a top list.
struct ScoreRow {
    bool empty = false;  ///< the row position carries no entry
    std::string name;    ///< field 0
    std::string avatar;  ///< field 1 ("Null" = no picture)
    std::string score;   ///< field 2, as received
};

/// The record post in flight (shared by every caller while it runs).
struct RecordPost {
    zv::HttpRequestPtr request;       ///< the POST (null when the post was skipped)
    int win = 0, lose = 0, fail = 0;  ///< online results it reports
    bool settled = false;             ///< its answer was handled
    bool ok = false;                  ///< the service answered "Done" (or the post was skipped)
};

/// Requests to the score service.
struct ScoreClient {
    /// Waits for a request: every Modules.requestTime for up to Modules.maxTime, then as long as it takes.
    static zv::Routine WaitFor(zv::HttpRequestPtr request);
    /// The record post: a new one, or the one still in flight (one at a time, shared).
    static std::shared_ptr<RecordPost> StartRecordPost();
    /// Handles a finished post once: on "Done" the reported results leave Modules.winNow/loseNow/failNow
    /// (results decided meanwhile stay). True once the post is settled.
    static bool Settle(RecordPost& post);
    /// Posts the record (or joins the post in flight) and sets *status when it succeeded; the owner of
    /// status must own the routine too.
    static zv::Routine PostRecord(bool* status);
    /// Forgets the shared post (tests).
    static void Reset();

    /// Starts the world list request.
    static zv::HttpRequestPtr RequestWorld();
    /// Starts the country list request for the saved country code.
    static zv::HttpRequestPtr RequestCountry();
    /// Starts the online list request.
    static zv::HttpRequestPtr RequestOnline();
    /// The saved country code; "Null" when none.
    static std::string CountryCode();

    /// The rows of a list answer; nullopt for "null", an empty body or a failed request. A row with
    /// fewer than three fields reads its missing fields as empty.
    static std::optional<std::vector<ScoreRow>> ParseList(const zv::HttpRequest& request);
    /// Same, from a body.
    static std::optional<std::vector<ScoreRow>> ParseListBody(const std::string& body);

    /// True for an http:// or https:// address.
    static bool IsWebAddress(const std::string& url);
    /// The lower-left part of at most 128 x 128 pixels of a picture, rows bottom-up for the UI.
    static std::shared_ptr<zv::UiPicture> AvatarPicture(const zv::Picture& picture);
    /// Downloads an avatar into the Image on target; failure leaves the placeholder. slot, when given,
    /// keeps the picture too.
    static zv::Routine DownloadAvatar(std::string url, zv::Ref<zv::GameObject> target,
                                      std::shared_ptr<std::shared_ptr<zv::UiPicture>> slot = nullptr);
};
