#pragma once
// The characters and hoverboards page: a panel of thumbnails for each (one built per fixed step and
// scrolled to the shown one), a turning 3D preview of the shown character (on the shown board in the
// hoverboard panel) playing its idle-menu clip with a voice cue of its own, its description, and one
// button that reads SELECTED, UNLOCKED or the price and buys or chooses. A code the catalogue does not
// sell cannot be bought: its button is disabled.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "pages/PageRoutines.h"

class PageMainGame;

/// Characters page controller, on the page's root.
struct PageConstructHero : zv::ComponentT<PageConstructHero> {
    /// Seconds an error stays on the buy button.
    static constexpr float kErrorSeconds = 1.0f;
    /// Degrees a second the preview turns.
    static constexpr float kTurnSpeed = 35.0f;
    zv::Ref<zv::GameObject> panelHero, panelSkis;            ///< the two panels
    zv::Ref<zv::GameObject> tabHero, tabSkis;                ///< the panel buttons
    zv::Ref<zv::GameObject> contentHero, contentSkis;        ///< thumbnail containers (scrolled sideways)
    zv::Ref<zv::GameObject> itemTempHero, itemTempSkis;      ///< thumbnail templates
    zv::Ref<zv::GameObject> buttonCoinHero, buttonCoinSkis;  ///< buy-or-select buttons
    zv::Ref<zv::GameObject> textCoinHero, textCoinSkis;      ///< their labels
    zv::Ref<zv::GameObject> textNoteHero, textNoteSkis;      ///< descriptions
    zv::Ref<zv::GameObject> textCoin, textKey, textScore;    ///< wallet and best score
    zv::Ref<zv::GameObject> previewRoot;                     ///< the turning stand the preview sits on
    zv::Ref<zv::GameObject> previewCamera;                   ///< the camera drawing it into the page
    zv::Ref<PageMainGame> mainPage;                          ///< the main page to return to
    std::vector<LocalLabel> labels;                          ///< labels filled in the current language
    std::vector<std::string> heroNames, skisNames;           ///< names on the thumbnails, by position
    std::vector<zv::AudioClipPtr> audioHero;                 ///< one voice clip per character position
    glm::vec4 colorError{0.91f, 0.28f, 0.33f, 1.0f};         ///< colour of "NOT ENOUGH"
    glm::vec4 colorOriginButBuyHero{1.0f}, colorOriginButBuySkis{1.0f};  ///< the buttons' colours at rest
    std::string codeHeroChoose = "001", codeSkisChoose = "001";          ///< codes in the preview
    int indexChooseHero = 0, indexChooseSkis = 0;                        ///< their catalogue positions
    std::string valueOriginButBuyHero = "10000", valueOriginButBuySkis = "10000";  ///< texts to restore
    bool showErrorHero = false, showErrorSkis = false;                             ///< an error is shown
    bool runLoadListHero = false, runLoadListSkis = false;                         ///< lists being built
    int mesLoadListHero = 0, mesLoadListSkis = 0;                                  ///< items built so far
    zv::Ref<zv::GameObject> heroChooseShow;                                        ///< the preview model
    int voicesPlayed = 0;                                                          ///< voice cues started
    float turnAngle = 0.0f;                                                        ///< preview turn, degrees

    void OnEnable() override;
    /// Whatever way the page is left, its preview goes with it.
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override;
    /// Prepares the page when it shows.
    void CallStart();
    /// Shows the characters panel (and rebuilds its list and preview).
    void ButtonBuyHeroClick(bool playAudio);
    /// Shows the hoverboard panel.
    void ButtonBuySkisClick(bool playAudio);
    /// A character thumbnail was tapped.
    void ButtonHeroClick(const std::string& codeHero);
    /// A hoverboard thumbnail was tapped.
    void ButtonSkisClick(const std::string& codeSkis);
    /// The characters panel's buy-or-select button.
    void ButtonCoinHeroClick();
    /// The hoverboard panel's buy-or-select button.
    void ButtonCoinSkisClick();
    /// Opens the leaderboard page.
    void ButtonRankClick();
    /// Back to the main page.
    void ButtonGoHomeClick();
    /// Back to the main page, which starts a run at once.
    void ButtonPlayClick();
    /// True while a thumbnail list is still being built.
    bool Building() const { return runLoadListHero || runLoadListSkis; }
    /// The text the buy button of a character or board shows.
    static std::string ButtonText(bool board, const std::string& code);

  private:
    void LoadList(bool board);
    void AddListItem(bool board, int index);
    void FinishList(bool board);
    void LoadHeroChoose();
    void LoadSkisChoose();
    void ShowButton(bool board);
    void Highlight(bool board);
    void BuyOrSelect(bool board);
};
