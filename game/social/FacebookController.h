#pragma once
// The game's layer over the social network (Modules.social): initialises it at start-up, logs the player
// in, fetches the first name and the avatar, pays the one-time login reward, keeps the player's entry on
// the network's score board in step with the best score, and builds the friends list and the friends'
// rival list. Lives as long as the game (its object survives scene changes; Modules.facebookController).
//
// The score flow is a chain of answers: check (own stored score) -> post -> isPostDone -> friends list
// -> isGetDone. Each request carries the checkScore value it was sent with, so two chains running at
// once (the results page and the run's rival list) never read each other's answer. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Engine;
struct SocialResult;
struct UiPicture;
}  // namespace zv

/// One entry of a score answer.
struct FriendScore {
    std::string score;  ///< the entry's "score" as text
    std::string name;   ///< the user's "name"
    std::string id;     ///< the user's "id"
};

/// The social-network controller (one live instance).
class FacebookController : public zv::ComponentT<FacebookController> {
  public:
    /// Read permissions asked for at login, in order.
    static const std::vector<std::string> kReadPermissions;

    zv::Ref<zv::GameObject> panelListFriend;  ///< friends list template: "Content" with the row "Item"
    zv::Ref<zv::GameObject> panelGetInfo;     ///< the friends list built last; replaced by every answer
    bool isPostDone = false;                  ///< the score post was answered; its consumer clears it
    bool isGetDone = false;                   ///< a friends list was built; its consumer clears it
    bool getEnemy = true;                     ///< the next friends list also fills the rival lists
    bool checkScore = true;                   ///< the next score fetch is the check of the own score
    int oldScore = 0;                         ///< the player's score as the network last reported it
    bool postNewScore = true;                 ///< the next post sends the best score (else oldScore)
    std::vector<FriendScore> scoresList;      ///< the entries of the last score answer
    /// The player's own avatar as shown in lists (null until the picture arrived).
    static std::shared_ptr<zv::UiPicture> myAvatarPicture;

    void Awake() override;
    void VisitRefs(zv::RefVisitor& v) override;

    /// The live controller, or null.
    static FacebookController* Instance();
    /// Creates the controller once (it survives scene changes); returns the live one.
    static FacebookController* Ensure(zv::Engine& e);

    /// Logs in with the read permissions; answer to LoginReadCallback.
    void FBlogin();
    /// A score sync step: true starts a chain with the check of the own stored score; false posts.
    void PostScore(bool check);
    /// Fetches the own stored score (checkScore) or the friends' scores.
    void GetScores();
    /// A feed post with link name "Name", caption "CAP" and description "DES"; no answer handling.
    void ShareWithFriends();
    /// An app request with the fixed message and title; no answer handling.
    void InviteFriends();
    /// Name, picture and user id of the logged-in player.
    void SetInit();

    /// The login answer: pays the once-only reward on the first login and fetches name and picture.
    void LoginReadCallback(const zv::SocialResult& result);
    /// The first-name answer.
    void DisplayUsername(const zv::SocialResult& result);
    /// The own-picture answer.
    void DisplayProfilePic(const zv::SocialResult& result);
    /// The score post's answer: logged; isPostDone whatever it said.
    void OnPostScore(const zv::SocialResult& result);
    /// A score answer of a request sent with check = checkScore: builds the list and, for a check,
    /// posts next; friends at or above the best score become rivals.
    void OnGetScore(const zv::SocialResult& result, bool check);

    /// "/" + id + "/picture", with "?g" and "&width=", "&height=", "&type=" for the values given
    /// (width or height of 0 and an empty type are left out).
    static std::string GetPictureURL(const std::string& facebookID, int width = 0, int height = 0,
                                     const std::string& type = "");
    /// The entries of a score answer; an empty list when "data" is missing or null, or when the text is
    /// not a JSON object at all (logged).
    static std::vector<FriendScore> DeserializeScores(const std::string& response);
    /// The avatar address of a user id: the data service's base address + "/" + id + the picture path.
    static std::string AvatarAddress(const std::string& id);
    /// The name up to its first space.
    static std::string FirstWord(const std::string& name);
    /// The score sent by a post: the best score rounded halves-to-even when newScore, else stored.
    static std::string ScoreToPost(bool newScore, float best, int stored);

  private:
    void DealWithFBMenus(bool loggedIn);
    void CheckInvitesAccepted();
    std::vector<std::shared_ptr<zv::UiPicture>> rowPictures_;
};
