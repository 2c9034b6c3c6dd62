/*
 * Requests go out through Modules.social, and the answers return through callbacks that write them
 * into Modules, into this controller's flags or into the friends list on screen. Awake, and later
 * a successful login, lead to SetInit, which fetches name and picture and asks for accepted
 * invitations. The score chain begins with PostScore(true): GetScores reads the own stored score,
 * OnGetScore compares it with Modules.totalScore, and PostScore(false) sends one of the two.
 * Calling GetScores while checkScore is false fetches the friends' list instead. Callbacks that
 * need the controller hold a zv::Ref, so an answer arriving after it is gone is dropped.
 */
#include "social/FacebookController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "engine/util/Numbers.h"
#include "online/NetworkMagnager.h"
#include "pages/PageAchievement.h"
#include "social.h"
#include "social/MessageInviteFB.h"
#include "web/ScoreClient.h"

const std::vector<std::string> FacebookController::kReadPermissions = {"user_friends", "public_profile",
                                                                       "email"};
std::shared_ptr<zv::UiPicture> FacebookController::myAvatarPicture;

namespace {

const char* const kFriendsPath = "/app/scores?fields=score,user.limit(30)";

// The entry's score as text: a number in decimal, a text as it stands, anything else as "0".
std::string ScoreText(const nlohmann::json& v) {
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    // The cast drops the fraction, so 12.7 becomes the text of 12; kept as 12.7 it would fail the
    // digits test in ScoreValue and count as 0.
    if (v.is_number()) return zv::FormatInt(static_cast<long long>(v.get<double>()));
    if (v.is_string()) return v.get<std::string>();
    return "0";
}

// The score of an entry: its digits read by IntParseFast; a text that is not all digits reads as 0.
int ScoreValue(const std::string& text) {
    // A sign or a decimal point is not a digit, so "-5" and "12.5" both give 0. The empty text,
    // which an entry without a score carries, needs its own test because all_of is true for an
    // empty range.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return Modules.IntParseFast(text);
}

std::string Text(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void FacebookController::VisitRefs(zv::RefVisitor& v) {
    v(panelListFriend)(panelGetInfo);
}

FacebookController* FacebookController::Instance() {
    zv::GameObject* o = Modules.facebookController.Get();
    return o ? o->GetComponent<FacebookController>() : nullptr;
}

FacebookController* FacebookController::Ensure(zv::Engine& e) {
    // Awake stores the new object in Modules.facebookController, which is where Instance looks;
    // without that a second call would create a second controller.
    if (FacebookController* live = Instance()) return live;
    return e.CreateObject("FacebookController")->AddComponent<FacebookController>();
}

void FacebookController::Awake() {
    engine().DontDestroyOnLoad(&gameObject());
    Modules.facebookController = &gameObject();
    zv::Social* social = Modules.social;
    if (!social) return;
    if (social->IsInitialized()) {
        social->ActivateApp();
        SetInit();
    } else {
        zv::Ref<FacebookController> self = this;
        social->Init([self] {
            if (Modules.social) Modules.social->ActivateApp();
            if (FacebookController* c = self.Get()) c->SetInit();
        });
    }
}

void FacebookController::DealWithFBMenus(bool loggedIn) {
    if (zv::GameObject* page = Modules.containAchievement.Get())
        if (auto* achievement = page->GetComponent<PageAchievement>())
            achievement->ShowFriendsLogin(loggedIn);
}

// Runs once the service is initialised and again after a successful login. Logged out, it only
// switches the page's menus. Logged in, the name and picture requests are independent: neither
// handler relies on the other having answered.
void FacebookController::SetInit() {
    zv::Social* social = Modules.social;
    const bool loggedIn = social && social->IsLoggedIn();
    DealWithFBMenus(loggedIn);
    if (!loggedIn) return;
    zv::Ref<FacebookController> self = this;
    social->Api("/me?fields=first_name", zv::SocialMethod::get, [self](const zv::SocialResult& r) {
        if (FacebookController* c = self.Get()) c->DisplayUsername(r);
    });
    social->Api("/me/picture?type=square&height=128&width=128", zv::SocialMethod::get,
                [self](const zv::SocialResult& r) {
                    if (FacebookController* c = self.Get()) c->DisplayProfilePic(r);
                });
    Modules.fbID = social->UserId();
    CheckInvitesAccepted();
}

// The answer goes to the same static handler as the invite dialog's, so both kinds of payment draw
// on the one allowance in coinMaxInvite.
void FacebookController::CheckInvitesAccepted() {
    // Friends who took the player's code while the game was closed are paid for now.
    if (Modules.social)
        Modules.social->Api("/me/invite/accepted", zv::SocialMethod::post,
                            [](const zv::SocialResult& r) { MessageInviteFB::RewardInviteFB(r); });
}

void FacebookController::DisplayUsername(const zv::SocialResult& result) {
    if (!result.error.empty()) {
        ZV_WARN("FacebookController", "%s", result.error.c_str());
        return;
    }
    // With exceptions switched off, text that does not parse gives a discarded value, which is not
    // an object. Text then returns empty, so broken answers and missing names end in the same
    // warning and Modules.fbName keeps its old value.
    const nlohmann::json j = nlohmann::json::parse(result.rawResult, nullptr, false);
    const std::string name = Text(j, "first_name");
    if (name.empty()) {
        ZV_WARN("FacebookController", "the name answer carries no first_name");
        return;
    }
    Modules.fbName = name;
}

void FacebookController::DisplayProfilePic(const zv::SocialResult& result) {
    if (!result.HasPicture() || !Modules.social) return;
    const zv::Picture square = zv::ScalePicture(result.picture, 128, 128);
    myAvatarPicture = ScoreClient::AvatarPicture(square);
    NetworkMagnager::myPicture = square;
    Modules.fbMyAvatar = "social-avatar";
    Modules.fbLinkAvatar = AvatarAddress(Modules.social->UserId());
    ZV_LOG("FacebookController", "%s", Modules.fbLinkAvatar.c_str());
}

void FacebookController::FBlogin() {
    if (!Modules.social) return;
    zv::Ref<FacebookController> self = this;
    Modules.social->LogInWithReadPermissions(kReadPermissions, [self](const zv::SocialResult& r) {
        if (FacebookController* c = self.Get()) c->LoginReadCallback(r);
    });
}

// An error ends the login before any reward or SetInit. An answer without an error may still leave
// the player logged out, so IsLoggedIn decides whether anything is paid or fetched.
void FacebookController::LoginReadCallback(const zv::SocialResult& result) {
    zv::Social* social = Modules.social;
    if (!result.error.empty()) {
        ZV_WARN("FacebookController", "%s", result.error.c_str());
        return;
    }
    if (social && social->IsLoggedIn()) {
        ZV_LOG("FacebookController", "FB is logged in");
        social->LogInWithPublishPermissions({"publish_actions"}, [](const zv::SocialResult&) {});
        // Only the text "No" allows the payment, and "Yes" is saved right after it, so a later
        // login skips this block. The label is refreshed only while the page is showing; the coins
        // are added and saved either way.
        if (Modules.bonusFacebook == "No") {
            Modules.totalCoin += 10000;
            Modules.SaveCoin();
            if (zv::GameObject* page = Modules.containAchievement.Get())
                if (UiHooks::Shown(page))
                    if (auto* achievement = page->GetComponent<PageAchievement>())
                        UiHooks::SetText(achievement->textCoin.Get(), std::to_string(Modules.totalCoin));
            Modules.bonusFacebook = "Yes";
            Modules.SaveBonusFacebook();
        }
    } else {
        ZV_LOG("FacebookController", "FB is not logged in");
    }
    if (social && social->IsLoggedIn()) SetInit();
}

// With true this only starts the check; OnGetScore later calls back with false, having set
// postNewScore and, from the answer, oldScore. A direct call with false posts according to
// whatever those two hold, and leaves checkScore cleared, so the next GetScores fetches the
// friends.
void FacebookController::PostScore(bool check) {
    if (check) {
        checkScore = true;
        GetScores();
        return;
    }
    checkScore = false;
    if (!Modules.social) return;
    zv::Ref<FacebookController> self = this;
    Modules.social->Api("/me/scores", zv::SocialMethod::post,
                        [self](const zv::SocialResult& r) {
                            if (FacebookController* c = self.Get()) c->OnPostScore(r);
                        },
                        {{"score", ScoreToPost(postNewScore, Modules.totalScore, oldScore)}});
}

void FacebookController::GetScores() {
    zv::Social* social = Modules.social;
    if (!social) return;
    const bool check = checkScore;  // this request's own flag: its answer reads no other chain's
    const std::string path = check ? "/" + social->UserId() + "/scores" : kFriendsPath;
    zv::Ref<FacebookController> self = this;
    social->Api(path, zv::SocialMethod::get, [self, check](const zv::SocialResult& r) {
        if (FacebookController* c = self.Get()) c->OnGetScore(r, check);
    });
}

void FacebookController::OnPostScore(const zv::SocialResult& result) {
    // The service's answer, cut short and without control characters: a log line stays one line.
    std::string answer;
    // substr takes a shorter text whole. Reading the bytes as unsigned char matters: where char is
    // signed, bytes from 0x80 up would be negative and be blanked like control characters.
    for (unsigned char c : (result.error.empty() ? result.rawResult : result.error).substr(0, 200))
        answer += c >= 0x20 ? static_cast<char>(c) : ' ';
    ZV_LOG("FacebookController", "Post score %s", answer.c_str());
    isPostDone = true;
}

// A check updates oldScore and leads to the post; a friends answer rebuilds the panel and may
// refill the rival lists. A failed request has no path of its own: its body is parsed like any
// other, and if that yields no entries the loop is skipped while the closing steps still run.
void FacebookController::OnGetScore(const zv::SocialResult& result, bool check) {
    // Decided here because getEnemy is cleared at the end. The old rivals are wiped even when the
    // answer is an error, so new ones are never appended to them.
    const bool takeRivals = getEnemy && Modules.countryEnemy != 1 && !check;
    if (takeRivals) {
        Modules.fbAvatarEnemy.clear();
        Modules.fbNameEnemy.clear();
        Modules.fbHighScore.clear();
    }
    if (!result.error.empty()) ZV_WARN("FacebookController", "score answer: %s", result.error.c_str());
    scoresList = DeserializeScores(result.rawResult);

    // The check of the own score shows nothing: only a friends list replaces the one built last, so a
    // check answering late never takes the place of a list the results page is about to show.
    zv::GameObject* content = nullptr;
    zv::GameObject* item = nullptr;
    zv::GameObject* tmpl = check ? nullptr : panelListFriend.Get();
    if (!check) {
        if (zv::GameObject* old = panelGetInfo.Get()) engine().Destroy(old);
        panelGetInfo = {};
        rowPictures_.clear();
    }
    if (tmpl) {
        zv::GameObject* list = engine().Instantiate(*tmpl, tmpl->Parent());
        list->name = "ListFriend";
        list->SetActive(false);  // the results page shows it when it takes it
        panelGetInfo = list;
        content = list->FindChild("Content");
        item = content ? content->FindChild("Item") : nullptr;
    }
    const glm::vec4 base =
        item && item->GetComponent<zv::Image>() ? item->GetComponent<zv::Image>()->color : glm::vec4(1.0f);
    int n = 0;
    for (const FriendScore& entry : scoresList) {
        ++n;
        zv::GameObject* row = nullptr;
        // Without an Item the entries are still read for rivals and oldScore, just not drawn. The
        // list's own Item becomes row 1 and later rows are clones of it: row 3 sits at -4 - 2 ×
        // kRowHeight. Row 2 is tinted with colorListLine, row 3 has the base colour again, and so
        // on in turn.
        if (item) {
            row = n == 1 ? item : engine().Instantiate(*item, content);
            if (auto* rt = row->GetComponent<zv::RectTransform>())
                rt->anchoredPosition = {0.0f,
                                        -4.0f - PageAchievement::kRowHeight * static_cast<float>(n - 1)};
            if (n >= 2)
                if (auto* img = row->GetComponent<zv::Image>())
                    img->color = n % 2 == 0 ? base * Modules.colorListLine : base;
        }
        const std::string shown = FirstWord(entry.name);
        if (row) {
            UiHooks::SetText(row->FindChild("Name"), shown);
            UiHooks::SetLanguageFont(row->FindChild("Name"));
        }
        const int score = ScoreValue(entry.score);
        // Equality counts: with a best score of 50 a friend at 50 is taken, one at 49 is not. The
        // three pushes belong together, so that one index means the same friend in all three
        // lists.
        if (takeRivals && static_cast<float>(score) >= Modules.totalScore) {
            Modules.fbNameEnemy.push_back(shown);
            Modules.fbHighScore.push_back(static_cast<float>(score));
            Modules.fbAvatarEnemy.push_back(AvatarAddress(entry.id));
        }
        if (row) UiHooks::SetText(row->FindChild("Score"), std::to_string(score));
        // With several entries the last one wins; an empty answer leaves oldScore unchanged.
        if (check) oldScore = score;
        if (row) UiHooks::SetText(row->FindChild("Index"), std::to_string(n));
        if (row && Modules.social && zv::AccountFile::ValidId(entry.id)) {
            // Both references are checked again when the picture comes, since a newer friends list
            // may have destroyed this row meanwhile.
            zv::Ref<zv::GameObject> avatar = row->FindChild("Avatar");
            zv::Ref<FacebookController> self = this;
            Modules.social->Api(GetPictureURL(entry.id, 128, 128), zv::SocialMethod::get,
                                [self, avatar](const zv::SocialResult& r) {
                                    FacebookController* c = self.Get();
                                    zv::GameObject* o = avatar.Get();
                                    auto* img = o ? o->GetComponent<zv::Image>() : nullptr;
                                    if (!c || !img || !r.HasPicture()) return;
                                    auto picture =
                                        ScoreClient::AvatarPicture(zv::ScalePicture(r.picture, 128, 128));
                                    c->rowPictures_.push_back(picture);
                                    img->picture = picture;
                                });
        }
    }
    if (zv::GameObject* list = tmpl ? panelGetInfo.Get() : nullptr)
        if (auto* rt = list->GetComponent<zv::RectTransform>())
            rt->sizeDelta = {0.0f, 8.0f + PageAchievement::kRowHeight * static_cast<float>(std::max(n, 1))};
    // A friends answer raises isGetDone even for an empty list and uses up getEnemy, so the next
    // list fills no rivals unless the flag is set again. A check goes on to the post: with
    // oldScore 120 and a best score of 150 it sends 150, with oldScore 200 it sends 200 back.
    if (!check) {
        isGetDone = true;
        getEnemy = false;
    } else {
        postNewScore = static_cast<float>(oldScore) < Modules.totalScore;
        PostScore(false);
    }
}

void FacebookController::ShareWithFriends() {
    if (Modules.social)
        Modules.social->FeedShare(Modules.linkChange + Modules.linkStoreGame, "Name", "CAP", "DES",
                                  Modules.linkIconGame, nullptr);
}

void FacebookController::InviteFriends() {
    if (Modules.social)
        Modules.social->AppRequest("This game is awesome, join me. now.", 100, "",
                                   "Invite your friends to join you", nullptr);
}

// Each parameter brings its own '&' and "?g" goes in front of them all, so none has to know
// whether it is the first: id 42 at 128 by 128 gives /42/picture?g&width=128&height=128, and
// without sizes or type just /42/picture.
std::string FacebookController::GetPictureURL(const std::string& facebookID, int width, int height,
                                              const std::string& type) {
    std::string url = "/" + facebookID + "/picture";
    std::string query;
    if (width > 0) query += "&width=" + std::to_string(width);
    if (height > 0) query += "&height=" + std::to_string(height);
    if (!type.empty()) query += "&type=" + type;
    if (!query.empty()) url += "?g" + query;
    return url;
}

std::vector<FriendScore> FacebookController::DeserializeScores(const std::string& response) {
    std::vector<FriendScore> out;
    const nlohmann::json j = nlohmann::json::parse(response, nullptr, false);
    if (!j.is_object()) {
        // A transport failure leaves an empty body; a broken service something else: both read as no list.
        ZV_WARN("FacebookController", "a score answer that is not a JSON object was read as an empty list");
        return out;
    }
    auto data = j.find("data");
    if (data == j.end() || !data->is_array()) return out;
    // Elements that are not objects are skipped, but an object with fields missing is kept:
    // without a score it later reads as 0, and without a user its name and id stay empty.
    for (const nlohmann::json& entry : *data) {
        if (!entry.is_object()) continue;
        FriendScore s;
        if (auto score = entry.find("score"); score != entry.end()) s.score = ScoreText(*score);
        if (auto user = entry.find("user"); user != entry.end()) {
            s.name = Text(*user, "name");
            s.id = Text(*user, "id");
        }
        out.push_back(std::move(s));
    }
    return out;
}

// An id that ValidId refuses gives the text "Null", not an empty one. Trailing slashes are cut
// from the base because the picture path brings its own.
std::string FacebookController::AvatarAddress(const std::string& id) {
    if (!zv::AccountFile::ValidId(id)) return "Null";
    std::string base = Modules.linkSocial;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + GetPictureURL(id, 128, 128);
}

// Without a space find returns npos and the whole name is kept.
std::string FacebookController::FirstWord(const std::string& name) {
    return name.substr(0, name.find(' '));
}

// A best score of 2.5 is posted as 2 and one of 3.5 as 4; the stored score is already whole.
std::string FacebookController::ScoreToPost(bool newScore, float best, int stored) {
    return newScore ? std::to_string(zv::RoundToEven(best)) : std::to_string(stored);
}
