/*
 * Registers the JSON and picture paths of the social network on the HTTP server. A request passes
 * through the token check where one is needed, then the form checks, then one or more store calls,
 * and ends as JSON, a PNG or an error body. Only account creation and a picture asked for by id
 * work without a token. Handlers run on the server's workers and share nothing here but the store
 * pointer, so the store must outlive the server.
 */
#include "SocialRoutes.h"

#include <strings.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ScoreForm.h"
#include "ScoreService.h"
#include "SocialPicture.h"
#include "SocialRules.h"
#include "SocialStore.h"

namespace zvs {

namespace {

using nlohmann::json;

const char* const kJson = "application/json";

// dump throws on a string that is not valid UTF-8, so names must have been checked before they get
// here.
void Send(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), kJson);
}

// An error answer; why goes to the log line (never a value of the request).
void Refuse(httplib::Response& res, int status, const std::string& message, const std::string& why = "") {
    // The note is kept per thread, so this must run on the worker that answers the request.
    NoteRequestOutcome(why.empty() ? message : why);
    res.status = status;
    res.set_content(SocialRoutes::ErrorBody(message), kJson);
}

void StoreFailed(httplib::Response& res) {
    // The client gets a general message, while the log line names the store.
    Refuse(res, 503, "service unavailable", "store failed");
}

// A picture; one asked for by token may only be kept by the asker's own cache.
void SendPng(httplib::Response& res, const std::vector<uint8_t>& png, bool shared) {
    res.status = 200;
    res.set_header("Cache-Control", shared ? "public, max-age=300" : "private, max-age=300");
    res.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
}

// The fields of a POST's form; false (answered 400) when the body is not a form.
bool ReadForm(const httplib::Request& req, httplib::Response& res, FormFields& form) {
    if (ParseFormBody(req.body, form)) return true;
    Refuse(res, 400, "unreadable form");
    return false;
}

json Entries(const std::vector<SocialEntry>& entries) {
    // Starts as an explicit array so that an empty list is sent as "data": [] and not as null.
    json data = json::array();
    for (const auto& e : entries)
        data.push_back({{"score", e.score}, {"user", {{"name", e.name}, {"id", e.id}}}});
    return {{"data", data}};
}

}  // namespace

// Gives {"error":{"message":"bad name"}}, with the message escaped by the JSON library.
// ScoreService uses it too, so that errors raised outside these handlers have the same shape under
// the social prefix.
std::string SocialRoutes::ErrorBody(const std::string& message) {
    return json{{"error", {{"message", message}}}}.dump();
}

void SocialRoutes::Add(httplib::Server& s, const std::string& prefix) {
    // The handlers run long after Add has returned, so they capture this pointer and copies of the
    // helper lambdas, never references to locals.
    SocialStore* store = &store_;

    // The account behind the request's bearer token; false when the request has been answered (401, 503).
    auto who = [store](const httplib::Request& req, httplib::Response& res, SocialAccount& account) {
        // "Bearer TOKEN"; the scheme's name is read in any case, as HTTP wants.
        const std::string header = req.get_header_value("Authorization");
        std::string token;
        // The scheme takes six characters and the space one, so a header needs more than 7 to hold
        // a token. Anything else leaves token empty and is refused below.
        if (header.size() > 7 && header[6] == ' ' && strncasecmp(header.c_str(), "bearer", 6) == 0)
            token = header.substr(7);
        // A malformed token is turned away before it costs a store lookup. The client reads "not
        // logged in" in each 401 case; only the log tells a missing header from a bad or unknown
        // token.
        if (!IsTokenShape(token)) {
            Refuse(res, 401, "not logged in", token.empty() && header.empty() ? "no token" : "bad token");
            return false;
        }
        // The store is asked by hash and is never handed the token itself.
        switch (store->AccountByToken(TokenHash(token), account)) {
            case SocialResult::ok:
                return true;
            case SocialResult::missing:
                Refuse(res, 401, "not logged in", "unknown token");
                return false;
            default:
                StoreFailed(res);
                return false;
        }
    };
    auto picture = [store](const std::string& id, httplib::Response& res, bool shared) {
        std::vector<uint8_t> png;
        switch (store->AccountPicture(id, png)) {
            case SocialResult::ok:
                return SendPng(res, png, shared);
            case SocialResult::missing:
                return Refuse(res, 404, "unknown account");
            default:
                return StoreFailed(res);
        }
    };

    // Read through a content reader: the HTTP library's own form reading stops at 8 KB, and a picture is
    // larger. The server's payload limit still bounds the body.
    s.Post(prefix + "/accounts",
           [store](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
               std::string body;
               // The body arrives in pieces, and returning true asks for the next one.
               bool whole = reader([&body](const char* data, size_t size) {
                   body.append(data, size);
                   return true;
               });
               if (!whole) return Refuse(res, 413, "body too large");
               FormFields form;
               if (!ParseFormBody(body, form)) return Refuse(res, 400, "unreadable form");
               const std::string name = form.count("name") ? form["name"] : "";
               if (!IsSocialName(name)) return Refuse(res, 400, "bad name");
               std::vector<uint8_t> sent, avatar;
               // An empty picture field counts as no picture. From here on, an empty sent means
               // that the avatar must be drawn, and a filled one means that avatar holds a checked
               // PNG.
               if (auto it = form.find("picture"); it != form.end() && !it->second.empty()) {
                   // 64 KB of picture is 87384 base64 characters, which is why this path has a
                   // larger body limit than the others.
                   if (!DecodeBase64(it->second, kPictureBytesMax, sent))
                       return Refuse(res, 400, "bad picture", "picture not base64 or too large");
                   std::string reason;
                   if (!AvatarFromPng(sent, avatar, reason)) return Refuse(res, 400, "bad picture", reason);
               }
               // Two random ids (or hashes) meeting is all but impossible; a clash only asks for new ones.
               for (int attempt = 0; attempt < 3; ++attempt) {
                   // Both values are renewed on each attempt, as a clash does not say which of
                   // them was taken. The drawn avatar follows the new id.
                   SocialAccount account{NewAccountId(), name};
                   std::string token = NewToken();
                   // An empty string from either generator means that no random bytes were
                   // available, so no account is created.
                   if (account.id.empty() || token.empty())
                       return Refuse(res, 503, "service unavailable", "no randomness");
                   SocialResult r = store->CreateAccount(account, TokenHash(token),
                                                         sent.empty() ? DefaultAvatar(account.id) : avatar);
                   if (r == SocialResult::ok) {
                       res.set_header("Cache-Control", "no-store");  // the answer carries the token
                       return Send(res, {{"id", account.id}, {"token", token}});
                   }
                   if (r != SocialResult::clash) return StoreFailed(res);
               }
               // Reached only after three clashes in a row.
               StoreFailed(res);
           });

    s.Get(prefix + "/me", [who](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        if (!who(req, res, me)) return;
        // The name is sent as "first_name" here, while score entries and friends use "name";
        // clients depend on the difference.
        Send(res, {{"id", me.id}, {"first_name", me.name}});
    });

    s.Get(prefix + "/me/picture", [who, picture](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        // When who returns false it has already written the answer, so nothing more may be sent.
        // The picture is marked private because this one path gives a different picture to each
        // player.
        if (who(req, res, me)) picture(me.id, res, false);
    });

    // Needs no token, so shared caches may keep the answer. The pattern takes exactly 16
    // lower-case hex digits, and so cannot match "me".
    s.Get(prefix + "/([0-9a-f]{16})/picture", [picture](const httplib::Request& req, httplib::Response& res) {
        picture(req.matches[1], res, true);
    });

    s.Get(prefix + "/([0-9a-f]{16}|me)/scores",
          [store, who](const httplib::Request& req, httplib::Response& res) {
              SocialAccount me;
              if (!who(req, res, me)) return;
              std::string id = req.matches[1];
              // Resolved before the comparison, so a player may ask by "me" or by their own id and
              // skip the friend check both ways.
              if (id == "me") id = me.id;
              if (id != me.id) {
                  SocialResult r = store->IsFriend(me.id, id);
                  // Here missing means that the two are not friends, which is an answer and not a
                  // store failure.
                  if (r == SocialResult::missing) return Refuse(res, 403, "not a friend");
                  if (r != SocialResult::ok) return StoreFailed(res);
              }
              std::vector<SocialEntry> entries;
              // Asks for one account's entry at most; the board below passes true and a larger
              // limit instead.
              if (!store->SocialScores(id, false, 1, entries)) return StoreFailed(res);
              Send(res, Entries(entries));
          });

    s.Post(prefix + "/me/scores", [store, who](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        if (!who(req, res, me)) return;
        FormFields form;
        if (!ReadForm(req, res, form)) return;
        int64_t score = 0;
        // count is tested first because form[...] would insert an empty field when the name is
        // absent.
        if (!form.count("score") || !ParseSocialScore(form["score"], score))
            return Refuse(res, 400, "bad score");
        if (!store->SetSocialScore(me.id, score)) return StoreFailed(res);
        Send(res, {{"success", true}});
    });

    s.Get(prefix + "/app/scores", [store, who](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        if (!who(req, res, me)) return;
        std::vector<SocialEntry> entries;
        if (!store->SocialScores(me.id, true, kSocialBoardMax, entries)) return StoreFailed(res);
        Send(res, Entries(entries));
    });

    s.Post(prefix + "/me/invite", [store, who](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        if (!who(req, res, me)) return;
        for (int attempt = 0; attempt < 4; ++attempt) {
            // fresh is only a proposal; the answer is built from code, which the store fills in. A
            // clash leads to a new proposal, up to four times.
            std::string fresh = NewInviteCode(), code;
            if (fresh.empty()) return Refuse(res, 503, "service unavailable", "no randomness");
            SocialResult r = store->InviteCode(me.id, fresh, code);
            if (r == SocialResult::ok)
                return Send(res, {{"code", code}, {"link", "zorvane://invite/" + code}});
            if (r != SocialResult::clash) return StoreFailed(res);
        }
        StoreFailed(res);
    });

    s.Post(prefix + "/me/friends", [store, who](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        if (!who(req, res, me)) return;
        FormFields form;
        if (!ReadForm(req, res, form)) return;
        std::string code;
        // From here on the code is used as ReadInviteCode wrote it, not as the player typed it.
        if (!form.count("code") || !ReadInviteCode(form["code"], code)) return Refuse(res, 400, "bad code");
        SocialAccount owner;
        switch (store->Befriend(me.id, code, owner)) {
            case SocialResult::ok:
                return Send(res, {{"friend", {{"id", owner.id}, {"name", owner.name}}}});
            case SocialResult::missing:
                return Refuse(res, 404, "unknown code");
            case SocialResult::clash:
                // One result covers two cases, told apart by owner, so the store has to fill owner
                // on a clash as well.
                return Refuse(res, 409, owner.id == me.id ? "own code" : "already friends");
            default:
                return StoreFailed(res);
        }
    });

    s.Post(prefix + "/me/invite/accepted", [store, who](const httplib::Request& req, httplib::Response& res) {
        SocialAccount me;
        if (!who(req, res, me)) return;
        std::vector<std::string> ids;
        if (!store->TakeAccepted(me.id, ids)) return StoreFailed(res);
        std::string to;
        // Joins with commas and no trailing one: two ids a and b give "a,b", and none gives an
        // empty string, which is still a success.
        for (const auto& id : ids) to += (to.empty() ? "" : ",") + id;
        Send(res, {{"to", to}});
    });
}

}  // namespace zvs
