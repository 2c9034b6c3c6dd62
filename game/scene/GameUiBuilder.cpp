/*
 * Builds the game's interface as an object tree in code and leaves handles to its parts on the
 * page component. GameUiBuilder::Build makes one canvas for the menu and play layers, one for the
 * dialogs and one for each full page, and the helpers above it fill them. Data flows through the
 * page: the menu step stores labels there that the dialog step reads back, so the order of steps
 * in Build matters. Control flows back through button callbacks, which hold a zv::Ref and check it
 * when pressed, because a button can outlive its target. Most overlays and dialogs are built once
 * and start hidden.
 */
#include "scene/GameUiBuilder.h"

#include "ads/AdsManager.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/CooldownKey.h"
#include "dialogs/CooldownSkis.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessageBonusFirst.h"
#include "dialogs/MessageBuyKeys.h"
#include "dialogs/MessagePauseGame.h"
#include "dialogs/MessageSaveMe.h"
#include "dialogs/MessageTimeCount.h"
#include "dialogs/UpdateCountTime.h"
#include "effects/BonusBackground.h"
#include "effects/PlayAudioOnEnable.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "hud/EffectUpScore.h"
#include "hud/HudRoutines.h"
#include "locale/AllLanguages.h"
#include "missions/GoalDialogBuilder.h"
#include "missions/MissionProgress.h"
#include "online/OnlineUiBuilder.h"
#include "online/RaceUiBuilder.h"
#include "pages/PageAchievement.h"
#include "pages/PageHighScore.h"
#include "reminders/MessageRate.h"
#include "scene/MenuPagesBuilder.h"
#include "scene/RunSummary.h"
#include "scene/UiKit.h"
#include "social/MessageInviteFB.h"
#include "social/MessageShareFB.h"

namespace {

using zv::GameObject;
using zv::TextAlign;
using Page = PageMainGame;

constexpr glm::vec2 kTL{0, 1}, kTR{1, 1}, kBL{0, 0}, kBR{1, 0}, kC{0.5f, 0.5f}, kT{0.5f, 1}, kB{0.5f, 0};

// Picks the text for the language set at the moment of the call and returns a copy. A label filled
// this way keeps that language until something sets it again.
std::string Tx(const Texts& t) {
    return t[Modules.indexLanguage];
}

// Each canvas gets its place in the stack from sortOrder: the callers here use 0 for the main
// canvas, 5 for pages and 10 for dialogs, so a dialog opened from a page sorts above it. With a
// null parent the canvas becomes a root of its own and does not follow the main game object when
// that is switched off.
GameObject* CanvasRoot(zv::Engine& e, GameObject* parent, const std::string& name, int sortOrder) {
    GameObject* o = e.CreateObject(name, parent);
    auto* canvas = o->AddComponent<zv::Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->fitReference = true;  // the whole 480x800 layout fits any window; the rest is extra room
    return o;
}

// Images of the play layer that are not buttons let pointers through: the player swipes across the HUD.
void LetSwipesThrough(GameObject& o) {
    // Only the image on the same object as a Button is spared. The recursion still goes into the
    // button's children, so its icon stops catching pointers while its own plate keeps catching
    // them. The walk changes what exists when it runs, so it has to follow the building of the
    // layer.
    if (!o.GetComponent<zv::Button>())
        if (auto* img = o.GetComponent<zv::Image>()) img->raycastTarget = false;
    for (size_t i = 0; i < o.ChildCount(); ++i) LetSwipesThrough(*o.Child(i));
}

// A page-level callback on the page component, safe after the page is gone.
std::function<void()> On(Page& page, void (Page::*fn)()) {
    // The reference is captured by value and resolved on each press. Capturing the page parameter
    // itself would leave a dangling reference in a button that outlives the page.
    zv::Ref<Page> ref = &page;
    return [ref, fn] {
        if (Page* p = ref.Get()) (p->*fn)();
    };
}

// Makes one stock counter of the menu and hands its number label back through text, which must not
// be null. The label's name comes from the counter's: substr(6) drops "Parent", so "ParentSkis"
// gives "TextSkis". A name shorter than six characters would make substr throw, and one with
// another prefix would give an odd label name.
GameObject* Counter(zv::Engine& e, GameObject* parent, const std::string& name, glm::vec2 pos,
                    const std::string& icon, std::function<void()> onClick, GameObject** text) {
    GameObject* box =
        UiKit::Button(e, parent, name, kTL, pos, {150, 52}, Palette::panel, "", "", std::move(onClick));
    UiKit::Icon(e, box, "Icon", {0, 0.5f}, {8, 0}, {40, 40}, icon);
    *text = &UiKit::Text(e, box, "Text" + name.substr(6), {1, 0.5f}, {-14, 0}, {90, 44}, "0", 28,
                         TextAlign::MiddleRight, Palette::text)
                 ->gameObject();
    UiKit::Text(e, box, "Plus", {1, 0.5f}, {16, 0}, {22, 22}, "+", 22, TextAlign::MiddleCenter,
                Palette::accent);
    return box;
}

void BuildMenu(zv::Engine& e, Page& page, GameObject* layer) {
    // The whole screen is the tap-to-play area; the buttons lie above it.
    GameObject* tap = UiKit::Fill(e, layer, "TapToPlayArea");
    // All four channels are zero, so nothing is seen, but the area needs an Image: that component
    // carries the raycastTarget flag and so lets the area catch taps.
    tap->AddComponent<zv::Image>()->color = glm::vec4(0.0f);
    zv::Ref<Page> ref = &page;
    // Written out rather than made with On, because On takes only methods without parameters and
    // ClickPlayGame needs its argument.
    tap->AddComponent<zv::Button>()->AddListener([ref] {
        if (Page* p = ref.Get()) p->ClickPlayGame(true);
    });
    GameObject* textSkis = nullptr;
    GameObject* textKey = nullptr;
    page.parentSkis = Counter(e, layer, "ParentSkis", {12, -12}, "hoverboard",
                              On(page, &Page::ButtonSkisMenuClick), &textSkis);
    page.parentKey =
        Counter(e, layer, "ParentKey", {12, -72}, "key", On(page, &Page::ButtonKeyMenuClick), &textKey);
    // The menu has one label for each stock, and two page fields point at it, so writing through
    // either changes the same text. BuildDialogs later passes these labels to the free-reward
    // boxes.
    page.textSkis = page.textTotalSkis = textSkis;
    page.textKey = page.textTotalKeys = textKey;
    // The note ends before the advert strip's column (the strip's right 258 units of a 480-wide screen), on
    // a dim plate of its own so it reads over a bright sky.
    GameObject* notePlate = UiKit::Panel(e, layer, "NoteGetFreePlate", kTL, {12, -126}, {204, 44},
                                         glm::vec4(glm::vec3(Palette::panel), 0.55f), 10);
    // LetSwipesThrough is not run over the menu layer, so the flag is cleared by hand here.
    // Otherwise the plate would swallow taps meant for the play area under it.
    notePlate->GetComponent<zv::Image>()->raycastTarget = false;
    page.textNoteGetFree = &UiKit::Text(e, notePlate, "TextNoteGetFree", glm::vec2(0.0f, 0.5f), {8, 0},
                                        {190, 40}, "", 16, TextAlign::MiddleLeft, Palette::textSoft, false)
                                ->gameObject();
    UiKit::Button(e, layer, "ButtonSetting", kTR, {-12, -12}, {64, 64}, Palette::panel, "", "",
                  On(page, &Page::ButtonSettingClick), "settings");
    auto* title = UiKit::Text(e, layer, "TextTitleGame", kT, {0, -170}, {460, 90}, "ZORVANE", 72,
                              TextAlign::MiddleCenter, Palette::gold);
    title->gradient.enabled = true;
    title->gradient.startColor = {1.0f, 0.93f, 0.45f, 1.0f};
    title->gradient.endColor = Palette::accent;
    page.textTapToPlay = &UiKit::Text(e, layer, "TextTapToPlay", kB, {0, 150}, {440, 56}, "", 34,
                                      TextAlign::MiddleCenter, Palette::text)
                              ->gameObject();
    // Missions and challenge at the left edge, share and invite at the right: narrow tiles with the icon over
    // the label, so that both columns stay clear of the hero in the middle of the picture (his raised hand
    // on the left, his board's tip on the right) in every window shape.
    auto sideTile = [&](const char* name, float side, float y, glm::vec4 colour, const char* icon,
                        const char* label, void (Page::*fn)()) {
        // The value of side is both the anchor's x (0 left, 1 right) and the choice of sign for
        // the inset, so each tile stays 10 units inside its own edge. The two rows lie at y 51 and
        // -43, which is 94 apart; with tiles 84 high that leaves a gap of 10.
        GameObject* b =
            UiKit::Panel(e, layer, name, {side, 0.5f}, {side > 0 ? -10.0f : 10.0f, y}, {108, 84}, colour, 18);
        // The tile is a plain panel turned into a button by adding the component, so the icon and
        // the label can be placed freely as its children.
        b->AddComponent<zv::Button>()->AddListener(On(page, fn));
        UiKit::Icon(e, b, "Icon", kT, {0, -6}, {38, 38}, icon);
        // One line, shrunk as far as it needs, so that the longest single word ("HERAUSFORDERUNG") is not
        // broken in the middle.
        zv::Label* text = UiKit::Text(e, b, label, kB, {0, 6}, {104, 32}, "", 18, TextAlign::MiddleCenter);
        text->wrap = false;
        text->shrinkFloor = 0.5f;
        return &text->gameObject();
    };
    page.textButMission = sideTile("ButtonMissions", 0, 51, Palette::accentAlt, "star", "TextButMission",
                                   &Page::ButtonMissionsClick);
    page.textButChallenge = sideTile("ButtonChallenge", 0, -43, Palette::accentAlt, "mystery_box",
                                     "TextButChallenge", &Page::ButtonChallengeClick);
    page.textButShare = sideTile("ButtonShareFacebook", 1, 51, Palette::accent, "share", "TextButShare",
                                 &Page::ButtonShareFacebook);
    page.textButInvite = sideTile("ButtonInviteFacebook", 1, -43, Palette::accent, "coin", "TextButInvite",
                                  &Page::ButtonInviteFacebook);
    // One row of the table describes a whole button. The last field is a pointer to a member of
    // the page, which lets the loop store each label in its own page field without a switch.
    struct Bottom {
        const char* name;
        const char* icon;
        const char* label;
        void (Page::*fn)();
        zv::Ref<GameObject> Page::*text;
    };
    const Bottom row[] = {
        {"ButtonRanking", "trophy", "TextButTopRun", &Page::ButtonRankingClick, &Page::textButTopRun},
        {"ButtonHero", "star", "TextButHero", &Page::ButtonHeroClick, &Page::textButHero},
        {"ButtonShop", "shop_cart", "TextButShop", &Page::ButtonShopClick, &Page::textButShop},
        {"ButtonOnline", "play", "TextButOnline", &Page::ButtonOnlineClick, &Page::textButOnline}};
    // The buttons are 105 wide and step by 115, so their centres fall at -172.5, -57.5, 57.5 and
    // 172.5 with gaps of 10. The row is 450 units wide and fits the 480-wide layout. The count,
    // the first x and the step belong together: another button needs all three changed.
    for (int i = 0; i < 4; ++i) {
        // The row keeps to the middle of a wide window.
        GameObject* b = UiKit::Panel(e, layer, row[i].name, kB, {-172.5f + i * 115.0f, 18}, {105, 96},
                                     i == 0 ? Palette::accent : Palette::panel, 20);
        b->AddComponent<zv::Button>()->AddListener(On(page, row[i].fn));
        UiKit::Icon(e, b, "Icon", kT, {0, -8}, {52, 52}, row[i].icon);
        // The member access row[i].text binds tighter than the .* operator, so the pointer to
        // member is read from the table first and then applied to page.
        page.*row[i].text =
            &UiKit::Text(e, b, row[i].label, kB, {0, 6}, {100, 28}, "", 18, TextAlign::MiddleCenter)
                 ->gameObject();
    }
}

// Timer panels and run-start buttons sit at the screen's sides in the band above the hero's head, where
// the picture shows the roadside rather than the lanes he runs in.
constexpr float kSideBand = 0.44f;  // height of their first row, share of the safe area
// The width is also the divisor in the right-hand pivot of PowerUpPanelTemplate, so the panel's
// size and its pivot have to come from this one constant.
constexpr glm::vec2 kTimerSize{150, 44};

// A slim timer panel. The even-slot panel hangs from the left edge; the odd-slot one from the right edge:
// its pivot lies so far past its right side that the slot's x (measured from the left) lands it there.
GameObject* PowerUpPanelTemplate(zv::Engine& e, GameObject* parent, const std::string& name, bool right) {
    GameObject* p = UiKit::Panel(e, parent, name, right ? kBR : kBL, {0, 0}, kTimerSize, Palette::panel, 12);
    // A pivot is a fraction of the panel's own size, hence the division by the width. On the right
    // the pivot lies kRightColumnX + 10 units beyond the right side. When a slot sets x to
    // kRightColumnX from the right-edge anchor, the panel's right side lands at kRightColumnX -
    // (kRightColumnX + 10) = -10, that is 10 units inside the edge.
    auto* rt = p->GetComponent<zv::RectTransform>();
    rt->pivot = right ? glm::vec2{1.0f + (PowerUpPanelSlot::kRightColumnX + 10.0f) / kTimerSize.x, 0.0f}
                      : glm::vec2{0.0f, 0.0f};
    UiKit::Icon(e, p, "Icon", {0, 0.5f}, {5, 0}, {34, 34}, "magnet");
    UiKit::Panel(e, p, "RunTimeBack", {0, 0.5f}, {44, -8}, {96, 10}, Palette::panelLight, 5);
    // The bar has the same place and size as RunTimeBack and is added after it, so the backing
    // shows wherever the bar is not filled.
    auto* bar = UiKit::Icon(e, p, "RunTime", {0, 0.5f}, {44, -8}, {96, 10}, "rounded:5", Palette::accentAlt);
    // The picture has to stretch to the 96 by 10 strip; keeping its proportions would shrink it
    // inside that box.
    bar->preserveAspect = false;
    bar->fillMethod = zv::FillMethod::Horizontal;
    UiKit::Text(e, p, "Number", {0, 0.5f}, {44, 9}, {96, 20}, "", 16, TextAlign::MiddleLeft, Palette::gold);
    UiKit::AddOpenClose(*p, p);
    p->AddComponent<PowerUpPanelSlot>();
    // The panel is marked as a template once its children and components are attached. The other
    // templates in this builder keep the same order.
    p->MakeTemplate();
    return p;
}

// Fills the play layer with the run's display and puts the pieces to be copied under templates
// instead. Later children lie above earlier ones, so the full-layer overlays are added after the
// score panels and the banners after the overlays.
void BuildPlay(zv::Engine& e, Page& page, GameObject* layer, GameObject* templates) {
    GameObject* items = UiKit::Rect(e, layer, "ContainMesItems", {0.5f, kSideBand}, {0, 0}, {0, 0});
    if (auto* rt = items->GetComponent<zv::RectTransform>()) {  // the whole width: panels at both sides
        // Both anchors have the same height and span the full width, so the container is a line
        // without height across the layer, about 352 units up in an 800-unit layout. Panels
        // anchored to its left and right ends therefore reach the real screen edges in windows of
        // any width.
        rt->anchorMin = {0.0f, kSideBand};
        rt->anchorMax = {1.0f, kSideBand};
        rt->pivot = {0.5f, 0.0f};
    }
    page.containMesItems = items;
    // A single point 10 units in from the left edge, at the same height as the timer line, so the
    // run-start buttons and the timers share one band.
    page.containButtonBuy = UiKit::Rect(e, layer, "ContainButtonBuy", {0, kSideBand}, {10, 0}, {0, 0});
    page.buttonPause = UiKit::Button(e, layer, "ButtonPause", kTL, {12, -12}, {64, 64}, Palette::panel, "",
                                     "", On(page, &Page::ButtonPauseGameClick), "pause");
    GameObject* score = UiKit::Panel(e, layer, "PanelScore", kTR, {-12, -12}, {230, 100}, Palette::panel, 18);
    page.textScorePlay = &UiKit::Text(e, score, "TextScorePlay", kTR, {-14, -6}, {200, 46}, "0000000", 38,
                                      TextAlign::MiddleRight, Palette::text)
                              ->gameObject();
    page.textXPointPlay = &UiKit::Text(e, score, "TextXPointPlay", kTL, {10, -8}, {60, 40}, "x1", 26,
                                       TextAlign::MiddleLeft, Palette::accentAlt)
                               ->gameObject();
    UiKit::Icon(e, score, "IconCoin", kBR, {-150, 8}, {34, 34}, "coin");
    page.textCoinPlay = &UiKit::Text(e, score, "TextCoinPlay", kBR, {-14, 6}, {130, 40}, "0", 30,
                                     TextAlign::MiddleRight, Palette::gold)
                             ->gameObject();
    GameObject* rival =
        UiKit::Panel(e, layer, "PanelHighScoreNow", kTR, {-12, -120}, {230, 64}, Palette::panelLight, 16);
    UiKit::Icon(e, rival, "Avatar", {0, 0.5f}, {8, 0}, {50, 50}, "star");
    UiKit::Text(e, rival, "TextHighScore", kTL, {64, -4}, {160, 28}, "", 18, TextAlign::MiddleLeft,
                Palette::textSoft);
    // Only this score label gets a page field of its own. The picture and the name above it have
    // none and are reached as named children of the panel, so their names should not be changed
    // lightly.
    page.textHighScore = &UiKit::Text(e, rival, "TextScore", kBL, {64, 4}, {160, 30}, "", 24,
                                      TextAlign::MiddleLeft, Palette::gold)
                              ->gameObject();
    page.panelHighScoreNow = rival;
    rival->SetActive(false);
    // The pop-up when a score to beat is passed: the rival's picture and name (or "HIGH SCORE").
    GameObject* pops = UiKit::Rect(e, layer, "ContainEffectAvatar", kTR, {-12, -120}, {230, 64});
    // The container has the corner, offset and size of PanelHighScoreNow, so the two cover the
    // same area. The pivot in the top right corner makes the size extend left and down from there.
    pops->GetComponent<zv::RectTransform>()->pivot = {1, 1};
    GameObject* pop = UiKit::Panel(e, templates, "EffectAvatar", kC, {0, -72}, {230, 64}, Palette::gold, 16);
    UiKit::Icon(e, pop, "Avatar", {0, 0.5f}, {8, 0}, {50, 50}, "star");
    UiKit::Text(e, pop, "TextHighScore", {0, 0.5f}, {64, 0}, {160, 40}, "", 22, TextAlign::MiddleLeft,
                Palette::panel);
    // A copy placed in a box of the container's size sits 72 units below its middle. As both are
    // 64 high, it clears the rival panel by 8.
    pop->MakeTemplate();
    GameObject* view =
        UiKit::Panel(e, layer, "PanelViewEnemy", kTR, {-12, -190}, {150, 230}, Palette::panel, 16);
    view->SetActive(false);
    page.panelViewEnemy = view;
    // The x of 86 leaves 10 units beside the pause button, which ends at 12 + 64 = 76. This panel
    // reaches from 14 to 54 below the top and the challenge panel starts at 60, so they stack with
    // a gap of 6. Both are handed to MissionProgress further down.
    GameObject* missions =
        UiKit::Panel(e, layer, "PanelMissions", kTL, {86, -14}, {150, 40}, Palette::panelLight, 12);
    UiKit::Text(e, missions, "Text", kC, {0, 0}, {140, 36}, "", 16, TextAlign::MiddleCenter);
    missions->SetActive(false);
    page.panelMissions = missions;
    GameObject* challenge =
        UiKit::Panel(e, layer, "PanelChallenge", kTL, {86, -60}, {150, 40}, Palette::panelLight, 12);
    UiKit::Text(e, challenge, "Text", kC, {0, 0}, {140, 36}, "", 16, TextAlign::MiddleCenter);
    challenge->SetActive(false);
    page.panelChallenge = challenge;
    // The guide sits under the top bar: clear of the hero below and of the banners in the middle.
    GameObject* guide =
        UiKit::Panel(e, layer, "PanelGameGuide", kT, {0, -124}, {236, 170}, Palette::panel, 24);
    auto* guideText =
        UiKit::Text(e, guide, "TextGuide", kT, {0, -6}, {220, 100}, "", 28, TextAlign::MiddleCenter);
    (void)guideText;
    // The arrow gets a centred pivot, so that any turn or scaling happens about its own middle.
    // The y is set again to suit: with a height of 60, a centre at 38 puts the lower edge at 38 -
    // 30 = 8, the offset given when the icon was made.
    auto* arrow = UiKit::Icon(e, guide, "ArrowGuide", kB, {0, 8}, {60, 60}, "back", Palette::gold);
    arrow->gameObject().GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    arrow->gameObject().GetComponent<zv::RectTransform>()->anchoredPosition = {0, 38};
    // Only the image component is switched off; the object itself stays active. Showing the icon
    // therefore takes SetEnabled on the image, not SetActive on the object.
    UiKit::Icon(e, guide, "IconItemBuy", kBL, {14, 14}, {60, 60}, "head_start")->SetEnabled(false);
    guide->SetActive(false);
    page.panelGameGuide = guide;
    page.containEffectAddPoint = UiKit::Fill(e, layer, "ContainEffectAddPoint");
    GameObject* crack = UiKit::Fill(e, layer, "PanelCrackGlass");
    auto* crackImage = crack->AddComponent<zv::Image>();
    crackImage->color = {0.85f, 0.92f, 1.0f, 0.28f};
    // The overlay covers the whole layer. If it caught pointers, no swipe or press would get past
    // it while it is shown.
    crackImage->raycastTarget = false;
    UiKit::Icon(e, crack, "Crack", kC, {40, 80}, {360, 360}, "close", {1, 1, 1, 0.55f});
    crack->SetActive(false);
    page.panelCrackGlass = crack;
    // A tint at 22 percent opacity over the whole layer, so the display under it stays readable.
    // Like the glass overlay it must let pointers through.
    GameObject* bg = UiKit::Fill(e, layer, "PanelBGEffectBonus");
    auto* bgImage = bg->AddComponent<zv::Image>();
    bgImage->color = {1.0f, 0.6f, 0.1f, 0.22f};
    bgImage->raycastTarget = false;
    bg->SetActive(false);
    BonusBackground::Build(*bg);
    page.panelBGEffectBonus = bg;
    // Makes one hidden two-line banner that shows itself for a while and then switches itself off.
    // Whoever shows it only has to activate it and play "Show"; the end of that state hides it
    // again.
    auto banner = [&](const std::string& name) {
        GameObject* b = UiKit::Rect(e, layer, name, kC, {0, 40}, {440, 170});
        UiKit::Panel(e, b, "BG", kC, {0, 0}, {440, 170}, {0.05f, 0.06f, 0.15f, 0.55f}, 30);
        GameObject* texts = UiKit::Rect(e, b, "Texts", kC, {0, 0}, {440, 170});
        // The lines start 8 and 84 units below the top and are 80 high each, so they overlap by 4
        // units and end at 164, inside the banner's 170.
        for (int i = 0; i < 2; ++i) {
            auto* l = UiKit::Text(e, texts, i == 0 ? "Top" : "Down", kT, {0, -8.0f - i * 76.0f}, {430, 80},
                                  "", 64, TextAlign::MiddleCenter);
            l->gradient.enabled = true;
            l->gradient.startColor = glm::vec4(1.0f);
        }
        auto* animator = b->AddComponent<zv::Animator>();
        // The banner keeps its pace when game time is slowed or stopped; on scaled time it could
        // hang on the screen during a pause.
        animator->useUnscaledTime = true;
        zv::Ref<GameObject> self = b;
        zv::Ref<zv::RectTransform> rt = b->GetComponent<zv::RectTransform>();
        zv::AnimatorState show;
        show.name = "Show";
        show.length = 2.2f;
        // The scale grows from 0.5 at t = 0 through 0.75 at t = 0.05 to 1 at t = 0.1, where both
        // branches meet without a jump. From t = 1 on the banner switches itself off. The two
        // references are checked separately, so a missing transform does not stop the hiding.
        show.onUpdate = [self, rt](float t) {
            const float s = t < 0.1f ? 0.5f + 5.0f * t : 1.0f;
            if (auto* r = rt.Get()) r->scale = {s, s};
            if (t >= 1.0f)
                if (GameObject* o = self.Get()) o->SetActive(false);
        };
        animator->AddState(show);
        b->SetActive(false);
        return b;
    };
    page.panelTextEffectBonus = banner("PanelTextEffectBonus");
    page.panelTextEffectBonus->AddComponent<PlayAudioOnEnable>();  // its sound each time it shows
    page.panelTextEffectWinLose = banner("PanelTextEffectWinLose");
    GameObject* bonus = UiKit::Panel(e, layer, "PanelBonus", kC, {0, 60}, {300, 140}, Palette::panel, 20);
    bonus->SetActive(false);
    page.panelBonus = bonus;
    // This needs the mission, challenge and bonus panels as finished objects, so it comes after
    // all three. Its own object is a child of the play layer and goes on and off with it.
    MissionProgress::Build(e, e.CreateObject("MissionProgress", layer), missions, challenge, bonus);
    GameObject* fake = UiKit::Fill(e, layer, "PanelFakeCity");
    fake->SetActive(false);
    page.panelFakeCity = fake;
    page.parentResultOnline = UiKit::Rect(e, layer, "ParentResultOnline", kC, {0, 0}, {400, 300});
    page.parentResultOnline->SetActive(false);

    // Templates.
    page.panelShowEatItemsLeft = PowerUpPanelTemplate(e, templates, "PanelShowEatItemsLeft", false);
    page.panelShowEatItemsRight = PowerUpPanelTemplate(e, templates, "PanelShowEatItemsRight", true);
    // A slim run-start button: the power-up's icon with the stock beside it, two timer rows high.
    GameObject* buy = UiKit::Button(e, templates, "PanelShowBuyItems", kBL, {0, 0}, {112, 104},
                                    Palette::accent, "", "", {});
    // With the pivot in the lower left corner, a button's position is that corner, so it rises
    // from the band line and extends to the right, into the screen.
    buy->GetComponent<zv::RectTransform>()->pivot = {0, 0};
    UiKit::Icon(e, buy, "Icon", kT, {0, -6}, {64, 64}, "head_start");
    UiKit::Text(e, buy, "Number", kB, {0, 2}, {100, 34}, "", 28, TextAlign::MiddleCenter);
    auto* lock = UiKit::Icon(e, buy, "IconLock", {1, 1}, {-4, -4}, {32, 32}, "lock");
    // The lock starts with its image off and its object active, so enabling the image is enough to
    // show it.
    lock->SetEnabled(false);
    UiKit::AddOpenClose(*buy, buy);
    buy->AddComponent<RunStartButton>();
    buy->MakeTemplate();
    page.panelShowBuyItems = buy;
    GameObject* add = UiKit::Rect(e, templates, "PanelEffectAddPoint", kC, {0, 0}, {120, 44});
    UiKit::Text(e, add, "TextXPoint", kC, {0, 0}, {120, 44}, "+1", 30, TextAlign::MiddleCenter,
                Palette::gold);
    add->MakeTemplate();
    page.panelEffectAddPoint = add;
}

// A cross for dialogs that have no component of their own to close them. The button sits in the
// window but closes the dialog above it, so that the backdrop goes away together with the window.
GameObject* CloseButton(zv::Engine& e, GameObject* window, GameObject* dialog) {
    zv::Ref<GameObject> d = dialog;
    return UiKit::Button(
        e, window, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [d] {
            DialogRoutines::PlayButtonSound();
            UiHooks::Close(d.Get());
        },
        "close");
}

// Relies on UiKit::Dialog creating a child named "Window", which it passes on without a check. The
// title is taken in the current language when the dialog is built.
GameObject* SimpleDialog(zv::Engine& e, GameObject* parent, const std::string& name, const Texts& title) {
    GameObject* d = UiKit::Dialog(e, parent, name, {400, 320}, Tx(title));
    CloseButton(e, d->FindChild("Window"), d);
    return d;
}

// A free-reward dialog of the menu: title, note, the waiting progress, its status and the claim button.
template <class Cooldown>
GameObject* CooldownBox(zv::Engine& e, GameObject* layer, const std::string& name, const std::string& icon,
                        GameObject* menuCounter) {
    zv::Ref<Cooldown> cd;
    // The backdrop gets an empty callback for now, because the component that should handle the
    // press can only be added once the box exists.
    GameObject* box = UiKit::Dialog(e, layer, name, {400, 460}, " ", [] {});  // its title is localised
    auto* cooldown = box->AddComponent<Cooldown>();
    cd = cooldown;
    // Replaces the empty callback with the real one. A tap beside the window and the cross below
    // both end in ButtonCloseClick, so the cooldown component sees every way of closing the box.
    box->GetComponent<zv::Button>()->RemoveAllListeners();
    box->GetComponent<zv::Button>()->AddListener([cd] {
        if (auto* c = cd.Get()) c->ButtonCloseClick();
    });
    GameObject* w = box->FindChild("Window");
    cooldown->messageBox = box;
    // The menu's number label, not one inside the box. It comes from the page fields set by
    // BuildMenu, which therefore has to run before this.
    cooldown->textNumMenu = menuCounter;
    cooldown->textTitle = w->FindChild("TextTitle");
    // The title keeps clear of the close button and takes two lines where a language needs them.
    if (GameObject* title = cooldown->textTitle.Get()) {
        title->GetComponent<zv::Label>()->fontSize = 28.0f;
        title->GetComponent<zv::RectTransform>()->SetSize({280, 70});
    }
    cooldown->textInfo = &UiKit::Text(e, w, "TextInfo", kT, {0, -92}, {360, 80}, "", 22,
                                      TextAlign::MiddleCenter, Palette::text, false)
                              ->gameObject();
    // A corner radius of 60 on a side of 120 makes the picture a full disc. The radial fill
    // uncovers it with progress, starting from nothing, and the reward icon is added later so that
    // it lies on top.
    auto* ring = UiKit::Icon(e, w, "RunProgress", kC, {0, 0}, {120, 120}, "rounded:60", Palette::accentAlt);
    ring->fillMethod = zv::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->preserveAspect = false;
    ring->SetFillAmount(0.0f);
    cooldown->runProgress = &ring->gameObject();
    UiKit::Icon(e, w, "IconReward", kC, {0, 0}, {64, 64}, icon);
    cooldown->textStatus = &UiKit::Text(e, w, "TextStatus", kB, {0, 100}, {360, 44}, "", 26,
                                        TextAlign::MiddleCenter, Palette::gold)
                                ->gameObject();
    UiKit::Button(
        e, w, "ButtonViewAds", kB, {0, 24}, {220, 68}, Palette::accent, "", "",
        [cd] {
            Cooldown* c = cd.Get();
            if (!c) return;
            // Read before ButtonViewAdsClick runs, so that the payment below depends on the state
            // at the moment of the press even if that call changes allowClick.
            const bool ready = c->allowClick;
            AdsManager* ads = AdsManager::Instance();
            // With adverts but no video loaded yet the button does nothing, and the wait is kept.
            if (ready && ads && Modules.ads && !ads->IsVideoRewardAvailable()) return;
            // Also called when the reward is not ready yet, so the component can react to an early
            // press. In that case the callback stops right after it and nothing is paid.
            c->ButtonViewAdsClick();
            if (!ready) return;
            // The reward follows a rewarded video watched to its end; without adverts it comes at once.
            auto pay = [cd] {
                // The reference is resolved again because a video may end long after the press. If
                // the box has gone by then, neither the reward nor the update takes place.
                if (Cooldown* d = cd.Get()) {
                    d->CallReward(true);
                    d->UpdateTime();
                }
            };
            // The tests run left to right, so ads is used only when it is not null. Without an
            // adverts manager, with adverts off, or when ShowVideoReward returns false, the reward
            // is paid here. When it returns true the payment is left to the callback, and paying
            // here as well would grant it twice.
            if (!ads || !Modules.ads || !ads->ShowVideoReward(pay)) pay();
        },
        "play");
    UiKit::Button(
        e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [cd] {
            if (auto* c = cd.Get()) c->ButtonCloseClick();
        },
        "close");
    return box;
}

// Builds the dialogs and ties them to one another as well as to the page: the pause dialog gets
// the countdown, and the save-me dialog gets the missing-keys one. It must run after BuildMenu,
// whose counter labels it reads from the page.
void BuildDialogs(zv::Engine& e, Page& page, GameObject* layer, GameObject* templates) {
    // Pause.
    GameObject* pause = UiKit::Dialog(e, layer, "MesPauseGame", {380, 380}, "");
    GameObject* pw = pause->FindChild("Window");
    UiKit::Icon(e, pw, "IconPause", kT, {0, -18}, {80, 80}, "pause", Palette::gold);
    auto* pauseGame = pause->AddComponent<MessagePauseGame>();
    // The plain pointer is used for setting fields during the build, while the callbacks capture
    // this reference and check it at each press. The dialogs below follow the same pattern.
    zv::Ref<MessagePauseGame> pg = pauseGame;
    UiKit::Button(
        e, pw, "ButtonResume", kC, {0, 20}, {300, 72}, Palette::accent, "", "",
        [pg] {
            if (auto* p = pg.Get()) p->ButtonCloseClick();
        },
        "play");
    // The two lower buttons are 144 wide with centres at -78 and 78. That leaves 12 between them
    // and makes the pair 300 wide, flush with the resume button above.
    GameObject* home = UiKit::Button(
        e, pw, "ButtonHome", kC, {-78, -70}, {144, 64}, Palette::danger, "", "TextGoHome",
        [pg] {
            if (auto* p = pg.Get()) p->ButtonHomeClick();
        },
        "back", 20);
    GameObject* set = UiKit::Button(e, pw, "ButtonSettingPause", kC, {78, -70}, {144, 64}, Palette::accentAlt,
                                    "", "TextSetting", On(page, &Page::ButtonSettingClick), "settings", 20);
    pauseGame->textGoHome = home->FindChild("TextGoHome");
    pauseGame->textSetting = set->FindChild("TextSetting");
    pauseGame->page = &page;
    page.mesPauseGame = pause;

    // Countdown.
    GameObject* count = UiKit::Fill(e, layer, "MesCountTime");
    count->AddComponent<zv::Image>()->color = {0.02f, 0.03f, 0.08f, 0.35f};
    auto* timeCount = count->AddComponent<MessageTimeCount>();
    timeCount->textStartIn =
        &UiKit::Text(e, count, "TextStartIn", kC, {0, 70}, {440, 60}, "", 40, TextAlign::MiddleCenter)
             ->gameObject();
    count->SetActive(false);
    page.mesCountTime = count;
    // The pause dialog is built before the countdown, so the link can only be set now. The number
    // template follows in the same way below.
    pauseGame->countTimeResume = count;
    GameObject* number = UiKit::Rect(e, templates, "EffectCount", kC, {0, 0}, {200, 160});
    // The label is added by hand instead of through UiKit::Text, so its size, font, alignment and
    // colour all have to be set here.
    auto* numberLabel = number->AddComponent<zv::Label>();
    numberLabel->fontSize = 120;
    numberLabel->fontId = "en-bold";
    numberLabel->alignment = TextAlign::MiddleCenter;
    numberLabel->color = Palette::gold;
    number->AddComponent<UpdateCountTime>();
    number->MakeTemplate();
    pauseGame->effectCount = number;

    // Save-me.
    zv::Ref<MessageSaveMe> sm;
    GameObject* save = UiKit::Dialog(e, layer, "MesSaveMeBox", {360, 340}, "", [] {});
    auto* saveMe = save->AddComponent<MessageSaveMe>();
    sm = saveMe;
    // As in CooldownBox, the dialog was made with an empty callback, since the component did not
    // exist yet; the real one takes its place here.
    save->GetComponent<zv::Button>()->RemoveAllListeners();
    save->GetComponent<zv::Button>()->AddListener([sm] {
        if (auto* s = sm.Get()) s->PanelOutsideClick();
    });
    GameObject* sw = save->FindChild("Window");
    // The cross calls the same method as a tap beside the window, so both count as declining and
    // cannot drift apart.
    UiKit::Button(
        e, sw, "ButtonSkip", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [sm] {
            if (auto* s = sm.Get()) s->PanelOutsideClick();
        },
        "close");
    saveMe->textSaveMe = &UiKit::Text(e, sw, "TextSaveMe", kT, {0, -14}, {240, 50}, "", 36,
                                      TextAlign::MiddleCenter, Palette::gold)
                              ->gameObject();
    auto* ring =
        UiKit::Icon(e, sw, "IconCooldown", kC, {0, 20}, {150, 150}, "rounded:75", Palette::accentAlt);
    ring->fillMethod = zv::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->preserveAspect = false;
    saveMe->iconCooldown = &ring->gameObject();
    // The button shares its centre with the countdown disc. At 120 across on a disc of 150, it
    // leaves a rim 15 units wide in which the remaining time can be seen.
    GameObject* pay = UiKit::Button(
        e, sw, "ButtonSaveMe", kC, {0, 20}, {120, 120}, Palette::accent, "", "TextKey",
        [sm] {
            if (auto* s = sm.Get()) s->ButtonSaveMeClick();
        },
        "", 44);
    pay->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    UiKit::Icon(e, pay, "IconKey", kB, {0, 6}, {36, 36}, "key");
    saveMe->textKey = pay->FindChild("TextKey");
    UiKit::Icon(e, sw, "IconTotalKey", kB, {-40, 22}, {40, 40}, "key");
    saveMe->totalTextKey =
        &UiKit::Text(e, sw, "TotalTextKey", kB, {30, 20}, {100, 44}, "0", 30, TextAlign::MiddleLeft)
             ->gameObject();
    page.mesSaveMeBox = save;

    // Missing keys.
    GameObject* need = UiKit::Dialog(e, layer, "MesNotEnoughKey", {390, 300}, "");
    GameObject* nw = need->FindChild("Window");
    auto* buyKeys = need->AddComponent<MessageBuyKeys>();
    buyKeys->page = &page;
    zv::Ref<MessageBuyKeys> bk = buyKeys;
    page.textNeedKeys = &UiKit::Text(e, nw, "TextNeedKeys", kT, {0, -20}, {360, 60}, "", 32,
                                     TextAlign::MiddleCenter, Palette::gold)
                             ->gameObject();
    UiKit::Icon(e, nw, "IconKey", kC, {-40, 20}, {48, 48}, "key");
    page.textTotalKeySave =
        &UiKit::Text(e, nw, "TextTotalKeySave", kC, {30, 20}, {100, 50}, "0", 34, TextAlign::MiddleLeft)
             ->gameObject();
    // The page and the dialog's component point at the same label, so an update through either one
    // shows in the dialog.
    buyKeys->textTotalKeySave = page.textTotalKeySave;
    GameObject* apply = UiKit::Button(e, nw, "ButtonApply", kB, {-90, 24}, {160, 64}, Palette::accent, "",
                                      "TextButApply", [bk] {
                                          if (auto* b = bk.Get()) b->ButtonApply();
                                      });
    GameObject* cancel = UiKit::Button(e, nw, "ButtonCancel", kB, {90, 24}, {160, 64}, Palette::danger, "",
                                       "TextButCancel", [bk] {
                                           if (auto* b = bk.Get()) b->ButtonCancel();
                                       });
    page.textButApply = apply->FindChild("TextButApply");
    page.textButCancel = cancel->FindChild("TextButCancel");
    // The save-me component and the page refer to the same box, so it can be opened from either
    // side.
    saveMe->mesNotEnoughKey = need;
    page.mesNotEnoughKey = need;

    // One-time bonus.
    GameObject* first = UiKit::Dialog(e, layer, "BonusFirstBox", {400, 380}, "");
    GameObject* fw = first->FindChild("Window");
    auto* bonusFirst = first->AddComponent<MessageBonusFirst>();
    zv::Ref<MessageBonusFirst> bf = bonusFirst;
    page.textTitleBonusFirst = &UiKit::Text(e, fw, "TextTitleBonusFirst", kT, {0, -16}, {360, 56}, "", 44,
                                            TextAlign::MiddleCenter, Palette::gold)
                                    ->gameObject();
    UiKit::Icon(e, fw, "IconCoin", kC, {0, 56}, {80, 80}, "coin");
    page.textContentBonusFirst = &UiKit::Text(e, fw, "TextContentBonusFirst", kC, {0, -40}, {360, 110}, "",
                                              24, TextAlign::MiddleCenter, Palette::text, false)
                                      ->gameObject();
    GameObject* ok = UiKit::Button(e, fw, "ButtonCloseBox", kB, {0, 22}, {200, 64}, Palette::accent, "",
                                   "TextButtonBonusFirst", [bf] {
                                       if (auto* b = bf.Get()) b->ButtonCloseBox();
                                   });
    page.textButtonBonusFirst = ok->FindChild("TextButtonBonusFirst");
    page.bonusFirstBox = first;

    // Dialogs whose own behaviour comes with their pages: shown with a title and a way to close them.
    page.mesSetting = SimpleDialog(e, layer, "MesSetting", AllLanguages::menuSetting);
    // The label comes from the page and not from a parameter, so a change in how BuildMenu sets
    // textSkis and textKey also reaches these two boxes.
    page.getSkisBox = CooldownBox<CooldownSkis>(e, layer, "GetSkisBox", "hoverboard", page.textSkis.Get());
    page.getKeysBox = CooldownBox<CooldownKey>(e, layer, "GetKeysBox", "key", page.textKey.Get());
    // One static hook on the common base, set once for both cooldown boxes. It captures nothing,
    // so it does not depend on the lifetime of any dialog.
    CooldownDialog::grantReward = [] { Modules.RewardKeysSkis(); };
    // Both goal dialogs receive this one object as the home for their controllers. It lies beside
    // the dialogs and not inside them, so hiding a dialog does not switch it off.
    GameObject* goals = e.CreateObject("GoalControllers", layer);
    page.missionsBox = GoalDialogBuilder::Build(e, layer, goals, GoalKind::mission);
    page.challengeBox = GoalDialogBuilder::Build(e, layer, goals, GoalKind::challenge);
    page.listLanguageBox = SimpleDialog(e, layer, "ListLanguageBox", AllLanguages::menuSetting);
    page.rateBox = MessageRate::Build(e, layer, page);
    page.shareFBBox = MessageShareFB::Build(e, layer);
    page.inviteFBBox = MessageInviteFB::Build(e, layer);
    OnlineUiBuilder::Build(e, page, layer);  // find opponent, room browser, room lobby, room manager
    page.resultOnlineBox = SimpleDialog(e, layer, "ResultOnlineBox", AllLanguages::playYouWin);
    // Gets no parent layer, only the page, so whatever it needs must already be stored there. That
    // is why it comes after the play layer and the result box.
    RaceUiBuilder::Build(e, page);  // opponent view, race result
}

// A page of a later part: a background, a title, the run's figures where they belong, and the way back.
GameObject* BuildPage(zv::Engine& e, Page& page, const std::string& name, const Texts& title,
                      bool runFigures) {
    // Each page is a root canvas, independent of the main game object, so it can be shown while
    // the main game is hidden. Its order of 5 puts it over the main canvas and under the dialogs.
    GameObject* root = CanvasRoot(e, nullptr, name, 5);
    GameObject* bg = UiKit::Fill(e, root, "Background");
    bg->AddComponent<zv::Image>()->color = Palette::page;
    UiKit::Panel(e, bg, "Header", kT, {0, 0}, {480, 120}, Palette::panel, 0)
        ->GetComponent<zv::RectTransform>()
        ->SetTopBand(0, 120);  // as tall on every screen: a taller window gives the page's body the room
    UiKit::Text(e, bg, "TextTitle", kT, {0, -30}, {340, 60}, Tx(title), 40, TextAlign::MiddleCenter,
                Palette::gold);
    UiKit::Button(e, bg, "ButtonMenu", kTL, {12, -30}, {64, 64}, Palette::danger, "", "",
                  On(page, &Page::ButtonBackToMenu), "back");
    zv::Ref<Page> ref = &page;
    GameObject* play = UiKit::Button(
        e, bg, "ButtonPlay", kB, {0, 40}, {300, 84}, Palette::accent, Tx(AllLanguages::menuPlay), "TextPlay",
        [ref] {
            // The wish to start at once is left in the global Modules, where it outlasts this
            // page. It is set before ButtonBackToMenu, so that anything that call triggers already
            // finds it.
            Modules.autoTapPlay = true;
            if (Page* p = ref.Get()) p->ButtonBackToMenu();
        },
        "play", 34);
    (void)play;
    if (runFigures) {
        auto* summary = root->AddComponent<RunSummary>();
        GameObject* box = UiKit::Panel(e, bg, "PanelRun", kC, {0, 60}, {400, 300}, Palette::panel, 24);
        UiKit::Text(e, box, "TextScoreTitle", kT, {0, -16}, {360, 40}, Tx(AllLanguages::topScore), 28,
                    TextAlign::MiddleCenter, Palette::textSoft);
        auto* score =
            UiKit::Text(e, box, "TextScore", kT, {0, -60}, {360, 80}, "0", 64, TextAlign::MiddleCenter);
        score->gameObject().AddComponent<EffectUpScore>();
        UiKit::Icon(e, box, "IconCoin", kC, {-70, -40}, {44, 44}, "coin");
        auto* coin = UiKit::Text(e, box, "TextCoin", kC, {30, -40}, {140, 50}, "0", 36, TextAlign::MiddleLeft,
                                 Palette::gold);
        UiKit::Icon(e, box, "IconBest", kB, {-70, 36}, {40, 40}, "trophy");
        auto* best = UiKit::Text(e, box, "TextBest", kB, {30, 32}, {160, 48}, "0", 30, TextAlign::MiddleLeft);
        summary->textScore = &score->gameObject();
        summary->textCoin = &coin->gameObject();
        summary->textBest = &best->gameObject();
    }
    // Pages start hidden, so creating them all at once does not cover the menu.
    root->SetActive(false);
    return root;
}

}  // namespace

// Creates everything in an order that its parts depend on: menu, play layer, dialogs, empty pages,
// and then the contents of those pages. Only the menu layer is left active at the end.
void GameUiBuilder::Build(zv::Engine& e, PageMainGame& page) {
    // The result is dropped; the call is made for its effect, before the first canvas is created.
    e.System<zv::UiSystem>();
    GameObject* main = e.CreateObject("ContainMainGame");
    page.containMainGame = main;
    GameObject* canvas = CanvasRoot(e, main, "CanvasMain", 0);
    // The inactive parent keeps the patterns off the screen while they stay available for copying.
    // The layers beside it can be switched on and off without touching them.
    GameObject* templates = UiKit::Fill(e, canvas, "Templates");
    templates->SetActive(false);
    GameObject* menu = UiKit::Fill(e, canvas, "ContainUIMenu");
    GameObject* play = UiKit::Fill(e, canvas, "ContainUIPlay");
    // The safe area is applied to the two layers and not to the canvas, so buttons keep clear of
    // notches and rounded corners.
    menu->GetComponent<zv::RectTransform>()->insideSafeArea = true;
    play->GetComponent<zv::RectTransform>()->insideSafeArea = true;
    page.containUIMenu = menu;
    page.containUIPlay = play;
    BuildMenu(e, page, menu);
    BuildPlay(e, page, play, templates);
    // Runs after BuildPlay, when the layer is complete. The templates lie outside the play layer
    // and need a pass of their own. Images added to either tree later keep whatever setting they
    // are given.
    LetSwipesThrough(*play);
    LetSwipesThrough(*templates);
    play->SetActive(false);
    // A root of its own, like the pages, so dialogs can still open when the main game object is
    // switched off.
    GameObject* dialogs = CanvasRoot(e, nullptr, "Dialogs", 10);
    GameObject* dialogTemplates = UiKit::Fill(e, dialogs, "Templates");
    dialogTemplates->SetActive(false);
    BuildDialogs(e, page, dialogs, dialogTemplates);
    page.containHeroConstruct =
        BuildPage(e, page, "ContainHeroConstruct", AllLanguages::heroCharacters, false);
    page.containAchievement = BuildPage(e, page, "ContainAchievement", AllLanguages::menuTopRun, false);
    // Fills a page that must already exist: the handle stored on the line before is dereferenced
    // without a check.
    PageAchievement::BuildInto(e, *page.containAchievement.Get());
    page.containShopItem = BuildPage(e, page, "ContainShopItem", AllLanguages::menuShop, false);
    page.containHighScore = BuildPage(e, page, "ContainHighScore", AllLanguages::playHighScore, false);
    PageHighScore::BuildInto(e, *page.containHighScore.Get());
    page.containOpenBox = BuildPage(e, page, "ContainOpenBox", AllLanguages::shopChestBox, false);
    // These steps fill the empty frames made above and pass each root explicitly, so every page
    // has to be built before its own step.
    MenuPagesBuilder::BuildShop(e, page, page.containShopItem.Get());
    MenuPagesBuilder::BuildOpenBox(e, page, page.containOpenBox.Get());
    MenuPagesBuilder::BuildHero(e, page, page.containHeroConstruct.Get());
    // Receives the dialogs canvas, not a page root. It comes after BuildDialogs, which has already
    // put the settings and language boxes there.
    MenuPagesBuilder::BuildSettings(e, page, dialogs);
}
