#pragma once
// The results and leaderboard page: the run's (or the best) score and coins, the double-coins offer,
// and four tabs of top lists (friends, country, world, online) that load once the player's record
// was posted. Lists built on an earlier visit stay until a new answer replaces them. Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "web/ScoreClient.h"

namespace zv {
class Engine;
}

/// The leaderboard page controller (on the page's root).
class PageAchievement : public zv::ComponentT<PageAchievement> {
  public:
    /// Tabs, in button order.
    enum Tab { friends = 0, country = 1, world = 2, online = 3 };
    /// Height of one list row (canvas units).
    static constexpr float kRowHeight = 54.0f;

    zv::Ref<zv::GameObject> textKey, textCoin;            ///< key and coin totals
    zv::Ref<zv::GameObject> textHighScore, textHighCoin;  ///< result score and coins (count up)
    zv::Ref<zv::GameObject> textScore;                    ///< "SCORE" label
    zv::Ref<zv::GameObject> doubleCoin, textDoubleCoin;   ///< the double-coins button and its label
    zv::Ref<zv::GameObject> panelFBLogin, textLoginFB, textNoteBonus;  ///< friends tab's login invitation
    zv::Ref<zv::GameObject> fbAvatar, fbName, fbScore, fbIndex;        ///< the player's own friends row
    std::array<zv::Ref<zv::GameObject>, 4> tabButton, textTab;         ///< tab buttons and their labels
    std::array<zv::Ref<zv::GameObject>, 4> parentList;                 ///< tab containers
    std::array<zv::Ref<zv::GameObject>, 4> panelLoading;               ///< loading indicators
    std::array<zv::Ref<zv::GameObject>, 4> listTemp;                   ///< list templates (inactive)
    std::array<zv::Ref<zv::GameObject>, 4> panelTop;                   ///< lists built so far
    glm::vec4 colorBlinkCoinA{0.42f, 0.45f, 0.56f, 1.0f}, colorBlinkCoinB{1.0f, 0.62f, 0.11f, 1.0f};
    glm::vec4 colorBlinkTextA{0.78f, 0.80f, 0.88f, 1.0f}, colorBlinkTextB{1.0f, 1.0f, 1.0f, 1.0f};
    /// Downloaded avatar pictures, one slot per row position of each list.
    std::array<std::vector<std::shared_ptr<std::shared_ptr<zv::UiPicture>>>, 4> listAvatar;
    /// The record post succeeded on this visit.
    bool statusPost = false;
    /// The tab shown.
    int tabShown = country;

    /// Builds the page's contents under root (the page container) and adds the controller.
    static PageAchievement* BuildInto(zv::Engine& e, zv::GameObject& root);

    void OnEnable() override;
    void OnDisable() override;
    void VisitRefs(zv::RefVisitor& v) override;

    /// Fills and opens the page.
    void CallStart();
    /// Tab buttons.
    void ButtonTopFacebookClick();
    void ButtonTopCountryClick();
    void ButtonTopWorldClick();
    void ButtonTopMultiplayerClick();
    /// The friends tab's login button: the social network's login.
    void ButtonLoginFacebook();
    /// The friends tab: the login invitation while logged out, else the loading text until a list came.
    void ShowFriendsLogin(bool loggedIn);
    /// Takes the social controller's friends list into the friends tab once it is done (every second).
    void GetBoardScoreFacebook();
    /// Marks the pending video reward as double coins.
    void DoubleCoins();
    /// The video reward: with true, the run's coins are added once more.
    void CallReward(bool finished);
    /// Shows one tab and hides the others.
    void ShowTab(int tab);
    /// Builds a tab's list from an answer; a "null" or empty answer changes nothing but the indicator.
    void BuildList(int tab, const std::optional<std::vector<ScoreRow>>& rows);

  private:
    void SetLabels();
    void BlinkDoubleCoin();
    void SetDoubleCoinLook(bool colourA);
    zv::Routine PostScoreWorld();
    zv::Routine PostScoreFacebook();
    zv::Routine GetScoreFacebook();
    zv::Routine LoadList(int tab);
    bool blinkA_ = true;
    bool fromRun_ = false;
};
