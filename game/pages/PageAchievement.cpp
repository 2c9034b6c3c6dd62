/*
 * Builds and runs the page that shows a run's result, or the totals, above four score lists.
 * BuildInto creates the objects once; each time the page is enabled, CallStart fills the result
 * and starts two independent chains. The first posts the record, waits for statusPost, then loads
 * the country, online and world lists through LoadList and BuildList. The friends chain waits for
 * a login, posts, asks for scores and attaches the finished list, its steps linked by the
 * isPostDone and isGetDone flags of FacebookController. panelTop holds the list now shown in each
 * tab and decides whether a loading text is needed.
 */
#include "pages/PageAchievement.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/util/Log.h"
#include "engine/util/Numbers.h"
#include "hud/EffectUpScore.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"
#include "social.h"
#include "social/FacebookController.h"

using zv::GameObject;
using zv::TextAlign;

namespace {

// Anchor points as fractions of the parent, with y growing upward: {0.5, 1} is the middle of the
// top edge and {0, 0.5} the middle of the left edge.
constexpr glm::vec2 kT{0.5f, 1.0f}, kC{0.5f, 0.5f}, kL{0.0f, 0.5f}, kR{1.0f, 0.5f}, kTL{0.0f, 1.0f};

// The order must match the per-tab arrays such as tabButton and textTab, because SetLabels uses
// one index for them all. The index is not checked; SetLabels passes 0 to 3.
const Texts* TabTitle(int tab) {
    static const Texts* titles[4] = {&AllLanguages::topTopFriend, &AllLanguages::topTopCountry,
                                     &AllLanguages::topTopWorld, &AllLanguages::topTopMultiplayer};
    return titles[tab];
}

// A row template: background, index, avatar, name and score, stretched across the list's top.
GameObject* RowTemplate(zv::Engine& e, GameObject* content) {
    // The child names matter: BuildList finds Item, Index, Avatar, Name and Score by name in each
    // copy, and BuildInto does the same for the player's own row. Renaming one here means changing
    // those lookups too.
    GameObject* item = e.CreateObject("Item", content);
    auto* rt = item->AddComponent<zv::RectTransform>();
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    // The anchors span the parent's width, so -8 leaves 4 units free on each side. The height is 6
    // less than the distance between rows, which leaves a gap between neighbours.
    rt->sizeDelta = {-8.0f, PageAchievement::kRowHeight - 6.0f};
    rt->anchoredPosition = {0.0f, -4.0f};
    auto* bg = item->AddComponent<zv::Image>();
    bg->spriteId = "rounded:12";
    bg->color = Palette::panelLight;
    UiKit::Text(e, item, "Index", kL, {6, 0}, {44, 40}, "", 22, TextAlign::MiddleCenter, Palette::gold);
    UiKit::Icon(e, item, "Avatar", kL, {54, 0}, {40, 40},
                Modules.iconAvatarNull.empty() ? "star" : Modules.iconAvatarNull);
    UiKit::Text(e, item, "Name", kL, {104, 0}, {210, 40}, "", 22, TextAlign::MiddleLeft, Palette::text,
                false);
    UiKit::Text(e, item, "Score", kR, {-12, 0}, {120, 40}, "", 22, TextAlign::MiddleRight, Palette::gold);
    return item;
}

// Width of a text in font-size units, roughly: wide for CJK, narrow for Arabic, between for Latin capitals.
float TextUnits(const std::string& text, size_t from, size_t to) {
    float units = 0.0f;
    for (size_t i = from; i < to;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length, so the loop steps by characters,
        // provided from lies on a character's start. "TOP 10" measures 5 × 0.62 + 0.3 = 3.4 units.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += n == 1 ? (c == ' ' ? 0.3f : 0.62f) : n == 2 ? 0.5f : 1.0f;
        i += n;
    }
    return units;
}

// A tab title on at most two lines of its button: the font shrinks until the longest word fits.
void FitTabLabel(GameObject* o, float width) {
    auto* label = o ? o->GetComponent<zv::Label>() : nullptr;
    if (!label) return;
    const std::string& t = label->text;
    float longest = 0.0f;
    // The end of the text counts as a final space, so the last word is measured too. An empty text
    // yields one empty word and leaves longest at 0, which the tests below need to avoid dividing
    // by zero.
    for (size_t start = 0; start <= t.size();) {
        size_t space = t.find(' ', start);
        if (space == std::string::npos) space = t.size();
        longest = std::max(longest, TextUnits(t, start, space));
        start = space + 1;
    }
    const float total = TextUnits(t, 0, t.size());
    float size = 15.0f;
    // The size starts at 15 and only shrinks. With width 94, an eleven-letter Latin word is 6.82
    // units, so the first limit gives about 13.8. The second lets the whole title take 1.8 widths,
    // a little under two full lines, since words seldom split evenly. The floor of 9 wins over
    // both, so a word above roughly 10.4 units can still be wider than the button.
    if (longest > 0.0f) size = std::min(size, width / longest);
    if (total > 0.0f) size = std::min(size, 1.8f * width / total);
    label->fontSize = std::max(size, 9.0f);
    label->wrap = true;
}

// Works for a button's image as well as for a text label; an object carrying both gets the colour
// on both, and null is ignored.
void SetColour(GameObject* o, const glm::vec4& c) {
    if (!o) return;
    if (auto* img = o->GetComponent<zv::Image>()) img->color = c;
    if (auto* label = o->GetComponent<zv::Label>()) label->color = c;
}

}  // namespace

// Adds the controller to root and hangs the visible parts under its Background child, or under
// root itself when there is none. The labels stay empty here; SetLabels and CallStart fill them
// when the page is enabled.
PageAchievement* PageAchievement::BuildInto(zv::Engine& e, GameObject& root) {
    auto* page = root.AddComponent<PageAchievement>();
    GameObject* bg = root.FindChild("Background");
    if (!bg) bg = &root;

    // The result: score and coins of the run (or the best), the totals, and the double-coins offer.
    GameObject* box = UiKit::Panel(e, bg, "PanelResult", kT, {0, -128}, {456, 150}, Palette::panel, 20);
    page->textScore = &UiKit::Text(e, box, "TextScore", kTL, {16, -10}, {220, 30}, "", 22,
                                   TextAlign::MiddleLeft, Palette::textSoft)
                           ->gameObject();
    auto* high =
        UiKit::Text(e, box, "TextHighScore", kTL, {16, -40}, {240, 60}, "0", 50, TextAlign::MiddleLeft);
    // CallStart and CallReward look for this component to show a new value; in CallStart a label
    // without it gets the plain number instead.
    high->gameObject().AddComponent<EffectUpScore>();
    page->textHighScore = &high->gameObject();
    UiKit::Icon(e, box, "IconHighCoin", kTL, {16, -106}, {34, 34}, "coin");
    auto* highCoin = UiKit::Text(e, box, "TextHighCoin", kTL, {56, -104}, {170, 38}, "0", 30,
                                 TextAlign::MiddleLeft, Palette::gold);
    highCoin->gameObject().AddComponent<EffectUpScore>();
    page->textHighCoin = &highCoin->gameObject();
    UiKit::Icon(e, box, "IconKey", {1, 1}, {-150, -14}, {28, 28}, "key");
    page->textKey =
        &UiKit::Text(e, box, "TextKey", {1, 1}, {-16, -12}, {120, 32}, "0", 24, TextAlign::MiddleRight)
             ->gameObject();
    UiKit::Icon(e, box, "IconCoin", {1, 1}, {-150, -50}, {28, 28}, "coin");
    page->textCoin = &UiKit::Text(e, box, "TextCoin", {1, 1}, {-16, -48}, {120, 32}, "0", 24,
                                  TextAlign::MiddleRight, Palette::gold)
                          ->gameObject();
    // The button callbacks keep this reference instead of the raw pointer and do nothing when it
    // no longer yields a page.
    zv::Ref<PageAchievement> self = page;
    GameObject* dbl = UiKit::Button(
        e, box, "ButtonDoubleCoin", {1, 0}, {-12, 12}, {196, 52}, Palette::accent, "", "TextDoubleCoin",
        [self] {
            if (auto* p = self.Get()) p->DoubleCoins();
        },
        "coin", 20);
    page->doubleCoin = dbl;
    page->textDoubleCoin = dbl->FindChild("TextDoubleCoin");

    // Tabs.
    void (PageAchievement::*clicks[4])() = {
        &PageAchievement::ButtonTopFacebookClick, &PageAchievement::ButtonTopCountryClick,
        &PageAchievement::ButtonTopWorldClick, &PageAchievement::ButtonTopMultiplayerClick};
    const char* tabNames[4] = {"ButtonTopFriend", "ButtonTopCountry", "ButtonTopWorld",
                               "ButtonTopMultiplayer"};
    for (int i = 0; i < 4; ++i) {
        // A copy for each pass, so that each lambda captures its own handler.
        auto click = clicks[i];
        // The centres lie at -171, -57, 57 and 171, so four buttons 110 wide sit symmetrically
        // with 4 units between them.
        GameObject* b = UiKit::Button(
            e, bg, tabNames[i], kT, {-171.0f + 114.0f * static_cast<float>(i), -290}, {110, 54},
            Palette::panel, "", "TextTab",
            [self, click] {
                if (auto* p = self.Get()) (p->*click)();
            },
            "", 15);
        page->tabButton[i] = b;
        page->textTab[i] = b->FindChild("TextTab");
    }

    // The list area: one container per tab with its loading indicator, a scrolling window and a template.
    GameObject* area = UiKit::Panel(e, bg, "PanelLists", kT, {0, -350}, {456, 318}, Palette::panel, 20);
    const char* containers[4] = {"ParentListFriend", "ParentListCountry", "ParentListWorld",
                                 "ParentListMultiplayer"};
    for (int i = 0; i < 4; ++i) {
        GameObject* parent = UiKit::Fill(e, area, containers[i], 6);
        page->parentList[i] = parent;
        GameObject* scroll = UiKit::Fill(e, parent, "Scroll");
        auto* view = scroll->AddComponent<zv::ScrollView>();
        view->horizontal = false;
        // The scroll object is its own viewport. It has no content yet; BuildList or
        // GetBoardScoreFacebook sets that when a list arrives.
        view->viewport = scroll->GetComponent<zv::RectTransform>();
        GameObject* loading = UiKit::Fill(e, parent, "PanelLoading");
        UiKit::Text(e, loading, "TextLoading", kC, {0, 0}, {400, 50}, "", 28, TextAlign::MiddleCenter,
                    Palette::textSoft);
        page->panelLoading[i] = loading;
        GameObject* tmpl = UiKit::Rect(e, parent, "ListTemplate", kT, {0, 0}, {448, kRowHeight});
        auto* trt = tmpl->GetComponent<zv::RectTransform>();
        trt->anchorMin = {0.0f, 1.0f};
        trt->anchorMax = {1.0f, 1.0f};
        trt->sizeDelta = {0.0f, kRowHeight};
        GameObject* content = UiKit::Fill(e, tmpl, "Content");
        RowTemplate(e, content);
        // The template stays hidden in its tab and is never filled itself; BuildList copies it,
        // then switches the copy on.
        tmpl->SetActive(false);
        page->listTemp[i] = tmpl;
    }
    // Friends: the player's own row above the friends' list, and the login invitation while logged out.
    GameObject* fb = page->parentList[friends].Get();
    // The friends' window gives up one row height plus 4 units, which keeps the player's own row
    // clear of the scrolling list.
    if (GameObject* scroll = fb->FindChild("Scroll"))
        scroll->GetComponent<zv::RectTransform>()->SetStretch(0, 0, 0, kRowHeight + 4.0f);
    GameObject* own = RowTemplate(e, fb);
    own->name = "OwnRow";
    if (auto* ownBg = own->GetComponent<zv::Image>())
        ownBg->color = Palette::accentAlt * glm::vec4(1, 1, 1, 0.55f);
    page->fbAvatar = own->FindChild("Avatar");
    page->fbIndex = own->FindChild("Index");
    page->fbName = own->FindChild("Name");
    page->fbScore = own->FindChild("Score");
    GameObject* login = UiKit::Fill(e, fb, "PanelFBLogin");
    page->panelFBLogin = login;
    page->textNoteBonus = &UiKit::Text(e, login, "TextNoteBonus", kC, {0, 30}, {420, 60}, "", 24,
                                       TextAlign::MiddleCenter, Palette::gold)
                               ->gameObject();
    GameObject* loginButton = UiKit::Button(
        e, login, "ButtonLoginFB", kC, {0, -50}, {300, 64}, glm::vec4(0.23f, 0.35f, 0.60f, 1.0f), "",
        "TextLoginFB",
        [self] {
            if (auto* p = self.Get()) p->ButtonLoginFacebook();
        },
        "", 22);
    page->textLoginFB = loginButton->FindChild("TextLoginFB");
    // Besides choosing the first tab, this hides the other three containers, which were all
    // created visible.
    page->ShowTab(country);
    return page;
}

void PageAchievement::VisitRefs(zv::RefVisitor& v) {
    v(fbAvatar);
    v(textKey)(textCoin)(
        textHighScore)(textHighCoin)(textScore)(doubleCoin)(textDoubleCoin)(panelFBLogin)(textLoginFB)(textNoteBonus)(fbName)(fbScore)(fbIndex);
    for (auto* list : {&tabButton, &textTab, &parentList, &panelLoading, &listTemp, &panelTop})
        for (auto& r : *list) v(r);
}

// Runs on every showing, so the result and the lists are renewed each time. CallStart itself
// cancels only the blinking; the friends timer it starts is ended by OnDisable.
void PageAchievement::OnEnable() {
    CallStart();
}

void PageAchievement::OnDisable() {
    // Hidden: every timer of the page stops (its routines stop with it).
    CancelInvoke();
}

void PageAchievement::SetLabels() {
    UiHooks::SetLocalised(gameObject().FindDeep("TextTitle"), AllLanguages::menuTopRun);
    UiHooks::SetLocalised(gameObject().FindDeep("TextPlay"), AllLanguages::menuPlay);
    UiHooks::SetLocalised(textScore.Get(), AllLanguages::topScore);
    UiHooks::SetLocalised(textDoubleCoin.Get(), AllLanguages::topDoubleCoin);
    UiHooks::SetLocalised(textLoginFB.Get(), AllLanguages::topLoginFacebook);
    const int lang = Modules.indexLanguage;
    // The amount stands between two translated halves, so each language can place words on both
    // sides of it. As the text is put together here, the language's font is applied by a separate
    // call.
    UiHooks::SetText(textNoteBonus.Get(),
                     AllLanguages::topNoteGetStart[lang] + " 10000 " + AllLanguages::topNoteGetEnd[lang]);
    UiHooks::SetLanguageFont(textNoteBonus.Get());
    for (int i = 0; i < 4; ++i) {
        UiHooks::SetLocalised(textTab[i].Get(), *TabTitle(i));
        // Must follow the new text, because the fitting measures what the label holds now. The 94
        // units leave 8 on each side of a button 110 wide.
        FitTabLabel(textTab[i].Get(), 94.0f);
        if (GameObject* l = panelLoading[i].Get())
            UiHooks::SetLocalised(l->FindChild("TextLoading"), AllLanguages::topLoading);
    }
}

void PageAchievement::CallStart() {
    SetLabels();
    CancelInvoke("BlinkDoubleCoin");
    // showScorePlay marks a visit straight after a run. It is copied here and cleared further
    // down, so the next visit shows the totals unless another run sets it again.
    fromRun_ = Modules.showScorePlay;
    const float resultScore = fromRun_ ? Modules.scorePlayer : Modules.totalScore;
    const int resultCoin = fromRun_ ? Modules.coinPlayer : Modules.totalCoin;
    auto* button = doubleCoin.Get() ? doubleCoin.Get()->GetComponent<zv::Button>() : nullptr;
    if (fromRun_) {
        if (button) button->interactable = true;
        // Starting from look A, the first tick half a second later switches to look B.
        blinkA_ = true;
        SetDoubleCoinLook(true);
        InvokeRepeating("BlinkDoubleCoin", 0.5f, 0.5f, [this] { BlinkDoubleCoin(); });
    } else {
        // Without a run there is nothing to double: the button keeps its steady look but cannot be
        // pressed, and CallReward refuses as well.
        if (button) button->interactable = false;
        SetDoubleCoinLook(true);
    }
    UiHooks::SetText(textKey.Get(), std::to_string(Modules.totalKey));
    UiHooks::SetText(textCoin.Get(), std::to_string(Modules.totalCoin));
    // Both labels are first set to "0" and then handed their value, so the figure of an earlier
    // visit does not remain. Coins travel as float because the two share one loop.
    for (auto [label, value] : {std::pair{textHighScore.Get(), resultScore},
                                std::pair{textHighCoin.Get(), static_cast<float>(resultCoin)}}) {
        if (!label) continue;
        UiHooks::SetText(label, "0");
        if (auto* effect = label->GetComponent<EffectUpScore>())
            effect->StartEffect(value);
        else
            UiHooks::SetText(label, zv::FormatInt(zv::RoundToEven(value)));
    }
    // The player's own row is filled from local data without waiting for the network. The name
    // "Null" means that none is known, and a translated placeholder takes its place.
    UiHooks::SetText(fbIndex.Get(), "1");
    UiHooks::SetText(fbName.Get(), Modules.fbName == "Null" ? AllLanguages::topNoName[Modules.indexLanguage]
                                                            : Modules.fbName);
    UiHooks::SetLanguageFont(fbName.Get());
    UiHooks::SetText(fbScore.Get(), zv::FormatInt(zv::RoundToEven(Modules.totalScore)));
    Modules.showScorePlay = false;

    // A tab that still has a list from an earlier visit keeps it without a loading text until
    // BuildList replaces it.
    for (int tab : {country, world, online}) UiHooks::Show(panelLoading[tab].Get(), !panelTop[tab].Get());
    // Friends: a new list is asked for on every visit; until it comes the tab shows its loading text,
    // or the login invitation while nobody is logged in.
    if (FacebookController* fb = FacebookController::Instance()) {
        // Flags left from the last visit would let GetScoreFacebook ask before the new post, or
        // attach an outdated list.
        fb->isPostDone = fb->isGetDone = fb->getEnemy = false;
        // This can be the very list that was attached to the friends tab last time, because
        // attaching it does not clear panelGetInfo.
        if (GameObject* old = fb->panelGetInfo.Get()) engine().Destroy(old);
        fb->panelGetInfo = {};
        fb->panelListFriend = listTemp[friends];
    }
    ShowFriendsLogin(Modules.social && Modules.social->IsLoggedIn());
    // The three friends steps start together; their order comes from the login state and the
    // controller's flags, not from the order of these lines.
    StartCoroutine(PostScoreFacebook());
    StartCoroutine(GetScoreFacebook());
    InvokeRepeating("GetBoardScoreFacebook", 0.0f, 1.0f, [this] { GetBoardScoreFacebook(); });

    // Must be cleared before PostRecord receives its address, or PostScoreWorld would take the
    // previous visit's result for the new one and load the lists too early.
    statusPost = false;
    StartCoroutine(ScoreClient::PostRecord(&statusPost));
    StartCoroutine(PostScoreWorld());
}

// The invitation and the loading text exclude each other. A logged-in player whose list is already
// attached sees neither.
void PageAchievement::ShowFriendsLogin(bool loggedIn) {
    UiHooks::Show(panelFBLogin.Get(), !loggedIn);
    UiHooks::Show(panelLoading[friends].Get(), loggedIn && !panelTop[friends].Get());
}

zv::Routine PageAchievement::PostScoreFacebook() {
    while (!Modules.social || !Modules.social->IsLoggedIn()) co_await zv::WaitForSeconds(1.0f);
    // The wait can end long after CallStart, for instance when the player logs in on this page, so
    // picture, name and score are written again. Without a downloaded picture the row keeps its
    // icon.
    if (GameObject* avatar = fbAvatar.Get())
        if (auto* img = avatar->GetComponent<zv::Image>())
            if (FacebookController::myAvatarPicture) img->picture = FacebookController::myAvatarPicture;
    UiHooks::SetText(fbName.Get(), Modules.fbName == "Null" ? AllLanguages::topNoName[Modules.indexLanguage]
                                                            : Modules.fbName);
    UiHooks::SetText(fbScore.Get(), zv::FormatInt(zv::RoundToEven(Modules.totalScore)));
    UiHooks::SetText(fbIndex.Get(), "1");
    if (FacebookController* fb = FacebookController::Instance()) fb->PostScore(true);
}

// Checks once a second for the finished post, asks for the scores once and ends. Clearing
// isPostDone uses up the signal, so one post leads to one request.
zv::Routine PageAchievement::GetScoreFacebook() {
    for (;;) {
        FacebookController* fb = FacebookController::Instance();
        if (fb && fb->isPostDone) {
            fb->GetScores();
            fb->isPostDone = false;
            co_return;
        }
        co_await zv::WaitForSeconds(1.0f);
    }
}

void PageAchievement::GetBoardScoreFacebook() {
    FacebookController* fb = FacebookController::Instance();
    GameObject* list = fb ? fb->panelGetInfo.Get() : nullptr;
    // The timer calls this every second, and most calls end here: a list must exist and be marked
    // finished. The mark is cleared at the end, so each finished list is attached once, while a
    // later one is still noticed.
    if (!list || !fb->isGetDone) return;
    GameObject* scroll = parentList[friends].Get() ? parentList[friends].Get()->FindChild("Scroll") : nullptr;
    if (!scroll) return;
    // The controller may hand over the list that is already attached; destroying it then would
    // remove the one about to be shown.
    if (GameObject* old = panelTop[friends].Get())
        if (old != list) engine().Destroy(old);
    list->SetParent(scroll, false);
    list->SetActive(true);
    if (auto* rt = list->GetComponent<zv::RectTransform>()) {
        rt->anchoredPosition = {0.0f, 0.0f};
        if (auto* view = scroll->GetComponent<zv::ScrollView>()) {
            view->content = rt;
            view->SetNormalizedPosition({0.0f, 1.0f});
        }
    }
    panelTop[friends] = list;
    UiHooks::Show(panelFBLogin.Get(), false);
    UiHooks::Show(panelLoading[friends].Get(), false);
    fb->isGetDone = false;
}

zv::Routine PageAchievement::PostScoreWorld() {
    while (!statusPost) co_await zv::WaitForSeconds(1.0f);
    // The page may have been hidden during the wait, and then no lists are requested. Otherwise
    // the three load side by side, each filling its tab as soon as its own answer comes.
    if (!gameObject().activeInHierarchy()) co_return;
    StartCoroutine(LoadList(country));
    StartCoroutine(LoadList(online));
    StartCoroutine(LoadList(world));
}

zv::Routine PageAchievement::LoadList(int tab) {
    // Any tab other than country and online asks for the world list; PostScoreWorld passes only
    // these three. A reply that gives no list reaches BuildList as an empty optional, which
    // differs from a list with no rows.
    zv::HttpRequestPtr request = tab == country  ? ScoreClient::RequestCountry()
                                 : tab == online ? ScoreClient::RequestOnline()
                                                 : ScoreClient::RequestWorld();
    co_await ScoreClient::WaitFor(request);
    BuildList(tab, ScoreClient::ParseList(*request));
}

void PageAchievement::BuildList(int tab, const std::optional<std::vector<ScoreRow>>& rows) {
    if (tab < 0 || tab > 3) return;
    if (!rows) {
        // No list: the country and world tabs show their indicator again; the online tab keeps its list.
        if (tab != online) UiHooks::Show(panelLoading[tab].Get(), true);
        return;
    }
    GameObject* parent = parentList[tab].Get();
    GameObject* tmpl = listTemp[tab].Get();
    if (!parent || !tmpl) return;
    GameObject* scroll = parent->FindChild("Scroll");
    if (!scroll) return;
    // One avatar slot per position, so the index matches the rows. Positions marked empty keep
    // null.
    listAvatar[tab].assign(rows->size(), nullptr);
    if (GameObject* old = panelTop[tab].Get()) engine().Destroy(old);
    GameObject* list = engine().Instantiate(*tmpl, scroll);
    list->name = "ListTop";
    list->SetActive(true);
    GameObject* content = list->FindChild("Content");
    GameObject* item = content ? content->FindChild("Item") : nullptr;
    if (!item) return;
    const bool shown = gameObject().activeInHierarchy();
    // Read once before the loop, so each stripe is tinted from the same base colour and the tint
    // cannot build up from row to row.
    const glm::vec4 base =
        item->GetComponent<zv::Image>() ? item->GetComponent<zv::Image>()->color : glm::vec4(1.0f);
    for (size_t i = 0; i < rows->size(); ++i) {
        const ScoreRow& r = (*rows)[i];
        if (r.empty) continue;  // the position still counts
        // The first position uses the copied template's own item, and the others are cloned from
        // it. The clones carry the texts of row 0 until the lines below overwrite them.
        GameObject* row = i == 0 ? item : engine().Instantiate(*item, content);
        auto* rt = row->GetComponent<zv::RectTransform>();
        // Position and number both come from i, so a skipped entry leaves a gap: if the second of
        // three is empty, the third still stands at -4 - 2 × kRowHeight and shows "3".
        rt->anchoredPosition = {0.0f, -4.0f - kRowHeight * static_cast<float>(i)};
        // Odd rows are striped: the list colour tints the row's own.
        if (auto* img = row->GetComponent<zv::Image>())
            img->color = (i % 2 == 1) ? base * Modules.colorListLine : base;
        UiHooks::SetText(row->FindChild("Name"), r.name);
        UiHooks::SetLanguageFont(row->FindChild("Name"));
        UiHooks::SetText(row->FindChild("Score"), r.score);
        UiHooks::SetText(row->FindChild("Index"), std::to_string(i + 1));
        // The slot is shared by listAvatar and the download routine, so it stays valid for a
        // download still running when a newer list replaces this one.
        auto slot = std::make_shared<std::shared_ptr<zv::UiPicture>>();
        listAvatar[tab][i] = slot;
        if (shown) StartCoroutine(ScoreClient::DownloadAvatar(r.avatar, row->FindChild("Avatar"), slot));
    }
    // With no first row, the item was only a source for clones and remains in the list as a blank
    // line.
    if (rows->empty() || (*rows)[0].empty) UiHooks::SetText(item->FindChild("Name"), "");
    auto* lrt = list->GetComponent<zv::RectTransform>();
    // The height covers every position, skipped ones included, plus 8 units of margin: ten rows
    // need 10 × kRowHeight + 8. Were it shorter, scrolling would not reach the last rows.
    lrt->sizeDelta = {0.0f, 8.0f + kRowHeight * static_cast<float>(rows->size())};
    lrt->anchoredPosition = {0.0f, 0.0f};
    if (auto* view = scroll->GetComponent<zv::ScrollView>()) {
        view->content = lrt;
        view->SetNormalizedPosition({0.0f, 1.0f});
    }
    // Recorded only once the list is complete; the next visit reads it to decide on the loading
    // text, and the next BuildList destroys it.
    panelTop[tab] = list;
    UiHooks::Show(panelLoading[tab].Get(), false);
}

// Only switches visibility and colours. Loading does not depend on the open tab, so hidden lists
// go on filling.
void PageAchievement::ShowTab(int tab) {
    tabShown = tab;
    for (int i = 0; i < 4; ++i) {
        UiHooks::Show(parentList[i].Get(), i == tab);
        SetColour(tabButton[i].Get(), i == tab ? Palette::accentAlt : Palette::panelLight);
    }
}

void PageAchievement::ButtonTopFacebookClick() {
    DialogRoutines::PlayButtonSound(), ShowTab(friends);
}
void PageAchievement::ButtonTopCountryClick() {
    DialogRoutines::PlayButtonSound(), ShowTab(country);
}
void PageAchievement::ButtonTopWorldClick() {
    DialogRoutines::PlayButtonSound(), ShowTab(world);
}
void PageAchievement::ButtonTopMultiplayerClick() {
    DialogRoutines::PlayButtonSound(), ShowTab(online);
}

void PageAchievement::ButtonLoginFacebook() {
    DialogRoutines::PlayButtonSound();
    // Nothing more is needed here: PostScoreFacebook is already checking the login state and goes
    // on once it succeeds.
    if (FacebookController* fb = FacebookController::Instance()) fb->FBlogin();
}

void PageAchievement::DoubleCoins() {
    DialogRoutines::PlayButtonSound();
    Modules.itemBonusViewAds = "DoubleCoins";
    // The run's coins once more after a rewarded video watched to its end.
    zv::Ref<PageAchievement> self = this;
    // Without an ads manager the press does nothing further. The callback goes through the
    // reference because the page may be gone when the video ends.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowVideoReward([self] {
            if (auto* p = self.Get()) p->CallReward(true);
        });
}

// Pays only while the page is visible and the button is still enabled. With 40 coins from the run
// and a total of 500, the total becomes 540 and the result label is sent to 80.
void PageAchievement::CallReward(bool finished) {
    if (!finished || !gameObject().activeInHierarchy()) return;
    auto* button = doubleCoin.Get() ? doubleCoin.Get()->GetComponent<zv::Button>() : nullptr;
    if (button && !button->interactable) return;  // once per run
    Modules.totalCoin += Modules.coinPlayer;
    UiHooks::SetText(textCoin.Get(), std::to_string(Modules.totalCoin));
    if (GameObject* label = textHighCoin.Get())
        if (auto* effect = label->GetComponent<EffectUpScore>())
            effect->StartEffect(2.0f * static_cast<float>(Modules.coinPlayer));
    // The disabled button is also the lock against a second payment; CallStart enables it again
    // after the next run.
    if (button) button->interactable = false;
    CancelInvoke("BlinkDoubleCoin");
    // The blinking may have stopped on look B, so the resting look is set explicitly.
    SetDoubleCoinLook(true);
}

void PageAchievement::BlinkDoubleCoin() {
    blinkA_ = !blinkA_;
    SetDoubleCoinLook(blinkA_);
}

// Button and caption change in one call, so their colours always come from the same pair.
void PageAchievement::SetDoubleCoinLook(bool colourA) {
    SetColour(doubleCoin.Get(), colourA ? colorBlinkCoinA : colorBlinkCoinB);
    SetColour(textDoubleCoin.Get(), colourA ? colorBlinkTextA : colorBlinkTextB);
}
