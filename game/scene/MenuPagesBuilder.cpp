/*
 * Fills the shop, mystery box, hero and settings screens with widgets and connects them to the
 * components that run them. A builder adds its controller component to the page root or to a new
 * dialog, then stores the objects it creates in the controller's fields, so later code reaches
 * them without searching by name. A tap travels from the button through a small closure to a
 * controller method, and the closure checks first that the controller still exists. Translated
 * captions start empty and are registered as an object paired with the address of a text entry.
 * Order matters: the wallet line comes before rows that copy its coin label, and the settings
 * dialog before the language list that refers back to it.
 */
#include "scene/MenuPagesBuilder.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "effects/ChangeImageClick.h"
#include "effects/DestroyParticle.h"
#include "effects/RotateZModels.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CameraInRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "hero/HeroContent.h"
#include "hud/EffectUpScore.h"
#include "locale/AllLanguages.h"
#include "pages/AutoScaleUILabel.h"
#include "pages/BoxLook.h"
#include "pages/ButtonBuyItem.h"
#include "pages/ButtonDownItem.h"
#include "pages/ButtonUpgradesItem.h"
#include "pages/ItemBonusInformation.h"
#include "pages/MessageListLanguage.h"
#include "pages/MessageSetting.h"
#include "pages/PageConstructHero.h"
#include "pages/PageOpenMysteryBox.h"
#include "pages/PageShopItems.h"
#include "scene/GameContent.h"
#include "scene/UiKit.h"

namespace {

using zv::GameObject;
using zv::TextAlign;

// Anchor points as fractions of the parent, x from left to right and y from bottom to top. Offsets
// count from them, so under kT or kTR a negative y moves down, and under kR or kTR a negative x
// moves inwards.
constexpr glm::vec2 kTL{0, 1}, kTR{1, 1}, kL{0, 0.5f}, kR{1, 0.5f}, kC{0.5f, 0.5f}, kT{0.5f, 1}, kB{0.5f, 0};

// Turns a no-argument method into a button handler. Methods that take an argument do not fit here,
// which is why the hero page's tabs write their own lambdas.
template <class C>
std::function<void()> Call(C* component, void (C::*fn)()) {
    // The closure keeps its own Ref instead of the raw pointer. A tap that arrives after the
    // component is gone finds null in Get() and does nothing.
    zv::Ref<C> ref = component;
    return [ref, fn] {
        if (C* c = ref.Get()) (c->*fn)();
    };
}

// The wallet line under the header: coins, keys and (optionally) the best score.
void WalletLine(zv::Engine& e, GameObject* bg, float y, zv::Ref<GameObject>& coin, zv::Ref<GameObject>& key,
                zv::Ref<GameObject>* score) {
    // y is the offset from the top of the page; the callers pass -128, which puts the line between
    // the header and the tabs at -188.
    GameObject* line = UiKit::Panel(e, bg, "PanelWallet", kT, {0, y}, {456, 50}, Palette::panelLight, 16);
    UiKit::Icon(e, line, "IconCoin", kL, {10, 0}, {36, 36}, "coin");
    // The out parameters receive the label's GameObject rather than the Label, since the
    // controllers' fields are references to objects.
    coin = &UiKit::Text(e, line, "TextCoin", kL, {52, 0}, {120, 40}, "0", 26, TextAlign::MiddleLeft,
                        Palette::gold)
                ->gameObject();
    UiKit::Icon(e, line, "IconKey", kC, {-40, 0}, {34, 34}, "key");
    key =
        &UiKit::Text(e, line, "TextKey", kC, {30, 0}, {80, 40}, "0", 26, TextAlign::MiddleLeft)->gameObject();
    // A null score leaves out the trophy and its number. The box page uses this to put its box
    // counter in that space.
    if (score) {
        UiKit::Icon(e, line, "IconBest", kR, {-130, 0}, {32, 32}, "trophy");
        auto* best =
            UiKit::Text(e, line, "TextScore", kR, {-10, 0}, {110, 40}, "0", 26, TextAlign::MiddleRight);
        best->gameObject().AddComponent<EffectUpScore>();
        *score = &best->gameObject();
    }
}

// A vertical scrolling list in a viewport: returns the content rectangle, rows go under it.
GameObject* ScrollList(zv::Engine& e, GameObject* parent, const std::string& name, float top, float bottom,
                       float contentHeight) {
    // The viewport fills its parent less 12 at each side and the given top and bottom insets,
    // which keep the list clear of the header and of the buttons below.
    GameObject* view = UiKit::Fill(e, parent, name);
    view->GetComponent<zv::RectTransform>()->SetStretch(12, bottom, 12, top);
    // Alpha 0 keeps the viewport unseen while it still has an image as a target for the pointer
    // between the rows.
    view->AddComponent<zv::Image>()->color = glm::vec4(0.0f);
    GameObject* content = e.CreateObject("Content", view);
    auto* crt = content->AddComponent<zv::RectTransform>();
    // Anchors on the top edge with x from 0 to 1 make the content as wide as the viewport, so
    // sizeDelta.x stays 0. The pivot at the top makes the height extend downwards, which is what
    // Row's negative offsets expect.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, contentHeight};
    auto* scroll = view->AddComponent<zv::ScrollView>();
    scroll->content = crt;
    scroll->horizontal = false;
    return content;
}

// Stacks rows from the top with a gap of 8: at height 82, index 2 lands at -2 * (82 + 8) = -180.
// Callers size the content with the same height + 8 step, so a change of the gap has to be made in
// both places.
GameObject* Row(zv::Engine& e, GameObject* content, const std::string& name, int index, float height) {
    GameObject* row =
        UiKit::Panel(e, content, name, kT, {0, -index * (height + 8.0f)}, {456, height}, Palette::panel, 18);
    return row;
}

// The price button of a row: a coin and the price label.
GameObject* PriceButton(zv::Engine& e, GameObject* row, std::function<void()> onClick, GameObject** cost,
                        float height, bool atTop = false) {
    // With atTop the button hangs 13 below the row's top edge. For an 82 high row and a 56 high
    // button that is (82 - 56) / 2, so it looks centred in a closed row and keeps its place when
    // the row opens.
    GameObject* buy = UiKit::Button(e, row, "ButtonBuy", atTop ? kTR : kR, {-10, atTop ? -13.0f : 0.0f},
                                    {128, height}, Palette::accent, "", "", std::move(onClick));
    // The caller gets the price label through cost, which is written without a check and so must
    // point to a real variable.
    UiKit::Icon(e, buy, "IconCoin", kL, {8, 0}, {28, 28}, "coin");
    *cost = &UiKit::Text(e, buy, "TextCost", kR, {-8, 0}, {86, 36}, "0", 22, TextAlign::MiddleRight)
                 ->gameObject();
    return buy;
}

}  // namespace

// Expects root to have a "Background" child holding "TextTitle"; neither lookup is checked. The
// play caption and the menu and play buttons may be absent and are then skipped.
void MenuPagesBuilder::BuildShop(zv::Engine& e, PageMainGame& page, GameObject* root) {
    GameObject* bg = root->FindChild("Background");
    auto* shop = root->AddComponent<PageShopItems>();
    shop->mainPage = &page;
    // The address of the text entry is stored, not a string, so building the page does not depend
    // on the current language.
    shop->labels.push_back({bg->FindChild("TextTitle"), &AllLanguages::menuShop, false});
    if (GameObject* play = bg->FindDeep("TextPlay"))
        shop->labels.push_back({play, &AllLanguages::menuPlay, false});
    // Must run before the rows are built: it fills shop->textCoin, which the item and upgrade rows
    // copy.
    WalletLine(e, bg, -128, shop->textCoin, shop->textKey, &shop->textScore);
    UiKit::Button(e, bg, "ButtonRank", kTR, {-12, -30}, {64, 64}, Palette::accent, "", "",
                  Call(shop, &PageShopItems::ButtonRankClick), "trophy");
    // Panel buttons.
    GameObject* tabItems =
        UiKit::Button(e, bg, "ButtonBuyItem", kT, {-116, -188}, {224, 52}, Palette::accentAlt, "",
                      "TextBuyItem", Call(shop, &PageShopItems::ButtonBuyItemClick), "", 22);
    GameObject* tabUp =
        UiKit::Button(e, bg, "ButtonUpgrades", kT, {116, -188}, {224, 52}, Palette::panelLight, "",
                      "TextUpgrades", Call(shop, &PageShopItems::ButtonUpgradesClick), "", 22);
    shop->tabBuyItem = tabItems;
    shop->tabUpgrades = tabUp;
    // The child names here must match the label names given to the two buttons above, as the
    // caption is found by name.
    shop->labels.push_back({tabItems->FindChild("TextBuyItem"), &AllLanguages::shopBuyItem, false});
    shop->labels.push_back({tabUp->FindChild("TextUpgrades"), &AllLanguages::shopUpgrades, false});

    // Items panel: hoverboard, chest box, head start, score booster.
    GameObject* items = UiKit::Fill(e, bg, "PanelBuyItem");
    shop->panelBuyItem = items;
    struct Goods {
        // Goes into ButtonBuyItem::codeItem. The numbering starts at 2 and is separate from the
        // upgrade and reward codes used elsewhere in these builders.
        int code;
        const char* icon;
        const Texts* title;
        const Texts* detail;
    };
    const Goods goods[] = {
        {2, "hoverboard", &AllLanguages::shopHoverboard, &AllLanguages::shopDetailHoverboard},
        {3, "mystery_box", &AllLanguages::shopChestBox, &AllLanguages::shopDetailChestbox},
        {4, "head_start", &AllLanguages::shopHeadStart, &AllLanguages::shopDetailHeadstart},
        {5, "score_booster", &AllLanguages::shopScoreBooster, &AllLanguages::shopDetailScoreBooster}};
    // Closed and open height of an item row. The tap handler gets both as its limits.
    constexpr float kItemHeight = 82.0f, kItemOpen = 156.0f;
    // The content height is four closed rows with their gaps: 4 * (82 + 8) = 360.
    GameObject* itemList = ScrollList(e, items, "ListItems", 248, 136, 4 * (kItemHeight + 8.0f));
    for (int i = 0; i < 4; ++i) {
        const Goods& g = goods[i];
        GameObject* row = Row(e, itemList, "ItemBuy" + std::to_string(g.code), i, kItemHeight);
        auto* buy = row->AddComponent<ButtonBuyItem>();
        buy->codeItem = g.code;
        // Gives the row the page's coin label, so a purchase can refer to the same wallet display.
        buy->textCoin = shop->textCoin;
        UiKit::Icon(e, row, "Icon", kTL, {10, -9}, {64, 64}, g.icon);
        auto* title = UiKit::Text(e, row, "TextTitle", kTL, {84, -6}, {236, 32}, "", 22,
                                  TextAlign::MiddleLeft, Palette::gold);
        // Starts 36 below the row's top and is 80 high, so it ends at 116: past the closed height
        // of 82 but inside the open height of 156.
        auto* detail = UiKit::Text(e, row, "TextDetail", kTL, {84, -36}, {236, 80}, "", 13,
                                   TextAlign::UpperLeft, Palette::textSoft, false);
        // Anchored to the bottom left corner so that it follows the lower edge as the row opens.
        // At 156 high it covers 126 to 150 from the top, below the description's end at 116.
        auto* note = UiKit::Text(e, row, "TextNote", {0, 0}, {84, 6}, {236, 24}, "", 16,
                                 TextAlign::MiddleLeft, Palette::text, false);
        // With the pivot in the label's own bottom left corner, the offset of 6 is measured from
        // its lower edge.
        note->gameObject().GetComponent<zv::RectTransform>()->pivot = {0, 0};
        GameObject* cost = nullptr;
        PriceButton(e, row, Call(buy, &ButtonBuyItem::ButtonClick), &cost, 56, true);
        buy->textCost = cost;
        buy->textNote = &note->gameObject();
        shop->labels.push_back({&title->gameObject(), g.title, false});
        shop->labels.push_back({&detail->gameObject(), g.detail, true});
        // A tap on the row shows its description.
        auto* down = row->AddComponent<ButtonDownItem>();
        // The limits must agree with the height the row was built with, or the first tap would
        // make the row jump to a different closed size.
        down->minHeightItem = kItemHeight;
        down->maxHeightItem = kItemOpen;
        down->detail = &detail->gameObject();
        // The whole row is a button as well, apart from the price button inside it, so the
        // description and the purchase have separate handlers.
        row->AddComponent<zv::Button>()->AddListener(Call(down, &ButtonDownItem::Click));
        // rows holds the four items first and the six upgrades after them: indices 0 to 3 and 4 to
        // 9. Code that uses an index into it depends on this order.
        shop->rows.push_back(row);
    }

    // Upgrades panel: the six power-ups.
    GameObject* ups = UiKit::Fill(e, bg, "PanelUpgrades");
    shop->panelUpgrades = ups;
    // Has no code field: an entry's position in the array becomes its codeItem, so reordering the
    // array changes which upgrade a row stands for.
    struct Up {
        const char* icon;
        const Texts* title;
    };
    const Up upgrades[] = {
        {"jetpack", &AllLanguages::shopJetpack},     {"sneakers", &AllLanguages::shopSneaker},
        {"magnet", &AllLanguages::shopCoinMagnet},   {"multiplier", &AllLanguages::shop2xMultiplier},
        {"hoverbike", &AllLanguages::shopHoverbike}, {"hoverboard", &AllLanguages::shopHoverboard}};
    constexpr float kUpHeight = 80.0f;
    // Six rows of 80 with gaps of 8 give a content height of 528.
    GameObject* upList = ScrollList(e, ups, "ListUpgrades", 248, 136, 6 * (kUpHeight + 8.0f));
    for (int i = 0; i < 6; ++i) {
        GameObject* row = Row(e, upList, "Upgrade" + std::to_string(i), i, kUpHeight);
        auto* up = row->AddComponent<ButtonUpgradesItem>();
        up->codeItem = i;
        up->textCoin = shop->textCoin;
        UiKit::Icon(e, row, "Icon", kL, {10, 0}, {58, 58}, upgrades[i].icon);
        auto* title = UiKit::Text(e, row, "TextTitle", kTL, {78, -6}, {240, 30}, "", 20,
                                  TextAlign::MiddleLeft, Palette::gold);
        GameObject* bar =
            UiKit::Panel(e, row, "ProgressBox", kTL, {78, -44}, {236, 20}, Palette::panelLight, 8);
        // The fill has the bar's full size of 236 by 20, and progress is shown by how much of it
        // is drawn, not by resizing the rectangle.
        auto* fill = UiKit::Icon(e, bar, "Fill", kL, {0, 0}, {236, 20}, "rounded:8", Palette::accentAlt);
        // Otherwise the picture would keep its own proportions instead of stretching over the
        // long, flat bar.
        fill->preserveAspect = false;
        fill->fillMethod = zv::FillMethod::Horizontal;
        // The note covers 40 to 68 below the row's top and the bar 44 to 64, so they share one
        // strip. ButtonUpgradesItem holds references to both; moving one of them means looking at
        // the other.
        auto* note = UiKit::Text(e, row, "TextNote", kTL, {78, -40}, {236, 28}, "", 16, TextAlign::MiddleLeft,
                                 Palette::text, false);
        GameObject* cost = nullptr;
        // These rows get no ButtonDownItem and no open height, so the price button can be centred
        // on the right edge instead of being pinned to the top.
        PriceButton(e, row, Call(up, &ButtonUpgradesItem::ButtonClick), &cost, 56);
        up->textCost = cost;
        up->textNote = &note->gameObject();
        up->progressBox = bar;
        up->progressFill = &fill->gameObject();
        shop->labels.push_back({&title->gameObject(), upgrades[i].title, false});
        shop->rows.push_back(row);
    }
    // Matches the tab colours set above: the page starts on the items panel.
    ups->SetActive(false);
    // The page's own buttons: the menu button goes home through the page, the play button starts a run.
    if (GameObject* menu = bg->FindChild("ButtonMenu"))
        if (auto* b = menu->GetComponent<zv::Button>()) {
            // The handler the button came with is dropped first; otherwise one tap would run both
            // it and the shop's own.
            b->RemoveAllListeners();
            b->AddListener(Call(shop, &PageShopItems::ButtonGoHomeClick));
        }
    if (GameObject* play = bg->FindChild("ButtonPlay"))
        if (auto* b = play->GetComponent<zv::Button>()) {
            b->RemoveAllListeners();
            b->AddListener(Call(shop, &PageShopItems::ButtonPlayClick));
        }
}

// Builds the page from a stage, a full-screen tap area and a set of templates, and passes them to
// PageOpenMysteryBox. As in the shop, root must already have a "Background" child.
void MenuPagesBuilder::BuildOpenBox(zv::Engine& e, PageMainGame& page, GameObject* root) {
    GameObject* bg = root->FindChild("Background");
    // The box page is left by tapping through its boxes only.
    for (const char* name : {"ButtonMenu", "ButtonPlay"})
        if (GameObject* b = bg->FindChild(name)) b->SetActive(false);
    auto* box = root->AddComponent<PageOpenMysteryBox>();
    box->mainPage = &page;
    // Created before the page's other new widgets, so it lies beneath them among its siblings, and
    // it covers the background so that a tap need not hit the box itself.
    GameObject* tap = UiKit::Fill(e, bg, "TapArea");
    // Unseen, but it gives the button below an image to receive taps on.
    tap->AddComponent<zv::Image>()->color = glm::vec4(0.0f);
    tap->AddComponent<zv::Button>()->AddListener(Call(box, &PageOpenMysteryBox::TapScene));
    WalletLine(e, bg, -128, box->textCoin, box->textKey, nullptr);
    // Centred at 150 and 120 wide, the counter covers 90 to 210 of the wallet line, where the best
    // score would be. The key count ends at 70, so the two do not touch.
    GameObject* count = UiKit::Panel(e, bg, "PanelBoxes", kT, {150, -128}, {120, 50}, Palette::accent, 16);
    UiKit::Icon(e, count, "IconBox", kL, {8, 0}, {36, 36}, "mystery_box");
    box->textBox = &UiKit::Text(e, count, "TextBox", kR, {-12, 0}, {60, 40}, "0", 26, TextAlign::MiddleRight)
                        ->gameObject();
    // A point without size, 60 above the centre, under which boxes are placed. ContainItemBonus
    // further down has the same offset, so a reward appears where its box was.
    GameObject* stage = UiKit::Rect(e, bg, "ContainBox", kC, {0, 60}, {0, 0});
    box->containBox = stage;
    // Holder for the objects the page uses as patterns. It hangs under root, not the background,
    // and is switched off once it is filled.
    GameObject* templates = UiKit::Rect(e, root, "Templates", kC, {0, 0}, {0, 0});
    // The glow: a soft gold disc with rays, behind the box.
    GameObject* aura = UiKit::Rect(e, templates, "EffectAura", kC, {0, 0}, {270, 270});
    // The pivot is the point that rotation and scaling work around, so the glow needs it in the
    // middle. The box, stars and rewards below set it for the same reason.
    aura->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    UiKit::Icon(e, aura, "Disc", kC, {0, 0}, {270, 270}, "rounded:135", {1.0f, 0.9f, 0.45f, 0.3f})
        ->gameObject()
        .GetComponent<zv::RectTransform>()
        ->pivot = {0.5f, 0.5f};
    // Four bars through the centre, turned by 0, 45, 90 and 135 degrees. Each sticks out on both
    // sides, so together they look like eight rays.
    for (int i = 0; i < 4; ++i) {
        auto* ray = UiKit::Icon(e, aura, "Ray" + std::to_string(i), kC, {0, 0}, {30, 250}, "rounded:15",
                                {1.0f, 1.0f, 0.8f, 0.3f});
        ray->preserveAspect = false;
        auto* rrt = ray->gameObject().GetComponent<zv::RectTransform>();
        rrt->pivot = {0.5f, 0.5f};
        rrt->rotation = 45.0f * static_cast<float>(i);
    }
    auto* auraLook = aura->AddComponent<BoxLook>();
    auraLook->kind = BoxLook::Kind::glow;
    // BoxLook gets the rectangle and the canvas group of its own object, so its effect covers the
    // object with its children as one.
    auraLook->target = aura->GetComponent<zv::RectTransform>();
    auraLook->group = aura->AddComponent<zv::CanvasGroup>();
    aura->MakeTemplate();
    box->effectAura = aura;
    // The closed box.
    GameObject* closed = UiKit::Rect(e, templates, "MysteryBox", kC, {0, 0}, {220, 220});
    closed->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    UiKit::Icon(e, closed, "Icon", kC, {0, 0}, {220, 220}, "mystery_box")
        ->gameObject()
        .GetComponent<zv::RectTransform>()
        ->pivot = {0.5f, 0.5f};
    auto* boxLook = closed->AddComponent<BoxLook>();
    // kind is left at its default here, unlike the glow, burst and reward looks, which set theirs.
    boxLook->target = closed->GetComponent<zv::RectTransform>();
    boxLook->group = closed->AddComponent<zv::CanvasGroup>();
    closed->MakeTemplate();
    box->mysteryBox = closed;
    // The burst: stars thrown outwards.
    GameObject* burst = UiKit::Rect(e, templates, "EffectExplosion", kC, {0, 0}, {0, 0});
    // The twelve stars start on top of each other at the centre, even ones white and odd ones
    // gold. Spreading them is left to the burst kind of BoxLook.
    for (int i = 0; i < 12; ++i) {
        auto* star = UiKit::Icon(e, burst, "Star" + std::to_string(i), kC, {0, 0}, {34, 34}, "star",
                                 i % 2 ? Palette::gold : glm::vec4(1.0f));
        star->gameObject().GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    }
    auto* burstLook = burst->AddComponent<BoxLook>();
    burstLook->kind = BoxLook::Kind::burst;
    burstLook->target = burst->GetComponent<zv::RectTransform>();
    burstLook->group = burst->AddComponent<zv::CanvasGroup>();
    burst->AddComponent<DestroyParticle>()->timeMore = 1.0f;  // each opening's burst goes once it is over
    burst->MakeTemplate();
    box->effectExplosion = burst;
    // The rewards, kinds 0..4, with their amount ranges.
    struct Reward {
        const char* icon;
        // x is the smallest amount and y the largest.
        glm::vec2 range;
    };
    // The position in this array is the reward's kind: it becomes codeItem, indexInfo and the
    // index in listItemBonus, so these must stay in step. The numbers differ from the shop's
    // codes: 3 is the mystery box there and the head start here.
    const Reward rewards[] = {{"coin", {50.0f, 1500.0f}},
                              {"key", {1.0f, 3.0f}},
                              {"hoverboard", {1.0f, 3.0f}},
                              {"head_start", {1.0f, 2.0f}},
                              {"score_booster", {1.0f, 2.0f}}};
    for (int k = 0; k < 5; ++k) {
        GameObject* r = UiKit::Rect(e, templates, "ItemBonus" + std::to_string(k), kC, {0, 0}, {180, 180});
        r->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
        UiKit::Icon(e, r, "Icon", kC, {0, 0}, {180, 180}, rewards[k].icon)
            ->gameObject()
            .GetComponent<zv::RectTransform>()
            ->pivot = {0.5f, 0.5f};
        auto* info = r->AddComponent<ItemBonusInformation>();
        info->codeItem = k;
        info->indexInfo = k;
        info->valueItem = rewards[k].range;
        auto* look = r->AddComponent<BoxLook>();
        look->kind = BoxLook::Kind::reward;
        look->target = r->GetComponent<zv::RectTransform>();
        look->group = r->AddComponent<zv::CanvasGroup>();
        r->MakeTemplate();
        box->listItemBonus.push_back(r);
    }
    // Done after all templates are in place; with the parent off, none of them shows on the page.
    templates->SetActive(false);
    box->containItemBonus = UiKit::Rect(e, bg, "ContainItemBonus", kC, {0, 60}, {0, 0});
    // The reward's title sits on a pill that follows the length of its text.
    GameObject* pill =
        UiKit::Panel(e, bg, "TitleItemBack", kC, {0, -120}, {300, 60}, Palette::panelLight, 30);
    // Centred, so that a change of width moves both ends of the pill equally and the title stays
    // in the middle.
    pill->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    box->textTitleItem = &UiKit::Text(e, pill, "TextTitleItem", kC, {0, 0}, {280, 56}, "", 30,
                                      TextAlign::MiddleCenter, Palette::gold)
                              ->gameObject();
    box->textTitleItem->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
    box->titleItemBack = pill;
    // Goes on the label and resizes the pill behind it. textTitleItem must have been assigned by
    // now, as the component is added through that reference.
    auto* autoScale = box->textTitleItem->AddComponent<AutoScaleUILabel>();
    autoScale->background = pill;
    autoScale->widthStart = 44.0f;
    autoScale->widthPerUnit = 21.0f;
    // The title has to stay on one line: the pill adapts its width to the text, and a wrapped
    // title would need more height instead.
    box->textTitleItem->GetComponent<zv::Label>()->wrap = false;
    box->textNoteItem = &UiKit::Text(e, bg, "TextNoteItem", kC, {0, -190}, {420, 80}, "", 20,
                                     TextAlign::UpperCenter, Palette::textSoft, false)
                             ->gameObject();
    box->textStatus =
        &UiKit::Text(e, bg, "TextStatus", kB, {0, 70}, {440, 56}, "", 32, TextAlign::MiddleCenter)
             ->gameObject();
}

// Prepares the hero and board names first, then the tabs, the 3D preview and two panels of the
// same layout. Needs the same "Background" and "TextTitle" children as the shop.
void MenuPagesBuilder::BuildHero(zv::Engine& e, PageMainGame& page, GameObject* root) {
    GameObject* bg = root->FindChild("Background");
    auto* hero = root->AddComponent<PageConstructHero>();
    hero->mainPage = &page;
    // The source is there for sounds played on demand, so it must not start by itself when the
    // page becomes active.
    root->AddComponent<zv::AudioSource>()->playOnAwake = false;
    // Adds one sound and one name per hero code in the same pass, so index i means the same hero
    // in HeroCodes(), audioHero and heroNames.
    for (const std::string& code : HeroContent::HeroCodes()) {
        hero->audioHero.push_back(GameContent::Sounds().Find("voice_" + code));
        // The hero file is read only when models are being built. Without it, or when loading
        // yields nothing, the bare code serves as the name, so the lists keep equal length and the
        // page can be built without content.
        const auto file =
            GameContent::BuildModels() ? HeroContent::LoadHero(GameContent::Dir(), code) : std::nullopt;
        hero->heroNames.push_back(file ? file->info.displayName : code);
    }
    // Ten boards, named "#1" to "#10"; board index 0 has the name "#1".
    for (int i = 1; i <= 10; ++i) hero->skisNames.push_back("#" + std::to_string(i));
    hero->labels.push_back({bg->FindChild("TextTitle"), &AllLanguages::menuHero, false});
    if (GameObject* play = bg->FindDeep("TextPlay"))
        hero->labels.push_back({play, &AllLanguages::menuPlay, false});
    WalletLine(e, bg, -128, hero->textCoin, hero->textKey, &hero->textScore);
    UiKit::Button(e, bg, "ButtonRank", kTR, {-12, -30}, {64, 64}, Palette::accent, "", "",
                  Call(hero, &PageConstructHero::ButtonRankClick), "trophy");
    // Both tabs are created with an empty handler, because their methods take a bool and get their
    // listeners below.
    GameObject* tabHero = UiKit::Button(e, bg, "ButtonHeroPanel", kT, {-116, -188}, {224, 52},
                                        Palette::accentAlt, "", "TextHeroPanel", {}, "", 22);
    GameObject* tabSkis = UiKit::Button(e, bg, "ButtonSkisPanel", kT, {116, -188}, {224, 52},
                                        Palette::panelLight, "", "TextSkisPanel", {}, "", 22);
    // Shared by the tab and buy handlers. They copy it, so they stay valid after this function
    // returns.
    zv::Ref<PageConstructHero> ref = hero;
    tabHero->GetComponent<zv::Button>()->AddListener([ref] {
        if (auto* h = ref.Get()) h->ButtonBuyHeroClick(true);
    });
    tabSkis->GetComponent<zv::Button>()->AddListener([ref] {
        if (auto* h = ref.Get()) h->ButtonBuySkisClick(true);
    });
    hero->tabHero = tabHero;
    hero->tabSkis = tabSkis;
    hero->labels.push_back({tabHero->FindChild("TextHeroPanel"), &AllLanguages::heroCharacters, false});
    hero->labels.push_back({tabSkis->FindChild("TextSkisPanel"), &AllLanguages::heroHoverboard, false});
    // The preview's stage: a soft spot behind the model, and the camera that draws it there.
    GameObject* spot =
        UiKit::Panel(e, bg, "PreviewSpot", kT, {0, -246}, {300, 210}, Palette::panelLight, 105);
    // The stand is an ordinary scene object outside the UI, 1000 units up, which keeps the
    // previewed model away from anything near the origin.
    GameObject* stand = e.CreateObject("PreviewHero");
    stand->transform.SetPosition({0.0f, 1000.0f, 0.0f});
    hero->previewRoot = stand;
    GameObject* camObj = e.CreateObject("CameraPreviewHero");
    // Relative to the stand the camera is 1.3 higher and 6.6 back along z. Moving the stand means
    // moving the camera by the same amount.
    camObj->transform.SetPosition({0.0f, 1001.3f, -6.6f});
    camObj->transform.SetEulerAngles({2.0f, 0.0f, 0.0f});
    auto* cam = camObj->AddComponent<zv::Camera>();
    // Clears depth but keeps the colours already drawn, so the round spot remains visible behind
    // the model.
    cam->clear = zv::CameraClear::DepthOnly;
    cam->fieldOfView = 34.0f;
    cam->nearClip = 1.0f;
    cam->farClip = 30.0f;
    // The x of 90 is (480 - 300) / 2, which centres the 300 wide spot; 246 and the size repeat the
    // numbers used for PreviewSpot.
    cam->canvasRect = {90.0f, 246.0f, 300.0f, 210.0f};  // the spot at 480x800; it follows the spot
    spot->AddComponent<zv::CameraInRect>()->camera = cam;
    // The preview is a still display, so the bending and fog of the running world are turned off
    // for this camera.
    cam->bendWorld = false;
    cam->useFog = false;
    cam->depth = 5.0f;
    // Defines the layer only if the name is unknown and slot 12 is free, so an existing definition
    // is not overwritten and building the page again changes nothing.
    if (e.layers.NameToLayer("KLV-Hero") < 0 && e.layers.LayerToName(12).empty())
        e.layers.Define(12, "KLV-Hero");
    if (e.layers.NameToLayer(ChangeImageClick::kNightLayer) < 0 && e.layers.LayerToName(13).empty())
        e.layers.Define(13, ChangeImageClick::kNightLayer);  // the thumbnails' models while not chosen
    // Limits the camera to the hero layer: layer 12 gives the mask 1 << 12 = 4096. If the name
    // could not be defined the lookup is negative, and the test avoids shifting by it.
    if (int layer = e.layers.NameToLayer("KLV-Hero"); layer >= 0) cam->cullingMask = 1u << layer;
    // Starts switched off; the page holds it in previewCamera to turn it on when the preview is
    // needed.
    camObj->SetActive(false);
    hero->previewCamera = camObj;
    // One panel per list: its thumbnails, the description and the buy-or-select button.
    auto panel = [&](bool board) {
        // board chooses between the boards' panel and the heroes'. Both use the same positions, as
        // they take turns on the page. From the top, the spot ends at 456, the note covers 458 to
        // 522, the buy button 526 to 576 and the thumbnails 584 to 672.
        GameObject* p = UiKit::Fill(e, bg, board ? "PanelSkis" : "PanelHero");
        auto* note = UiKit::Text(e, p, board ? "TextNoteSkis" : "TextNoteHero", kT, {0, -458}, {440, 64}, "",
                                 13, TextAlign::MiddleCenter, Palette::textSoft, false);
        GameObject* buy =
            UiKit::Button(e, p, board ? "ButtonCoinSkis" : "ButtonCoinHero", kT, {0, -526}, {220, 50},
                          Palette::accent, "", board ? "TextCoinSkis" : "TextCoinHero", {}, "", 24);
        UiKit::Icon(e, buy, "IconCoin", kL, {12, 0}, {34, 34}, "coin");
        // Captures ref and board by value: board is a parameter of the enclosing lambda and is
        // gone by the time of a tap.
        buy->GetComponent<zv::Button>()->AddListener([ref, board] {
            if (auto* h = ref.Get()) board ? h->ButtonCoinSkisClick() : h->ButtonCoinHeroClick();
        });
        GameObject* view = UiKit::Fill(e, p, board ? "ListSkis" : "ListHero");
        // One row of thumbnails under the buy button, as tall on every screen (clear of PLAY at 480x800).
        view->GetComponent<zv::RectTransform>()->SetTopBand(584, 88, 12, 12);
        view->AddComponent<zv::Image>()->color = {0.0f, 0.0f, 0.0f, 0.15f};
        GameObject* content = e.CreateObject("Content", view);
        // The sideways counterpart of ScrollList: anchored to the left edge over the full height,
        // with the pivot on the left, so the width of 1000 extends to the right.
        auto* crt = content->AddComponent<zv::RectTransform>();
        crt->anchorMin = {0, 0};
        crt->anchorMax = {0, 1};
        crt->pivot = {0, 0.5f};
        crt->sizeDelta = {1000, 0};
        auto* scroll = view->AddComponent<zv::ScrollView>();
        scroll->content = crt;
        scroll->vertical = false;
        // The thumbnail template: a card with the name, the price or a mark.
        GameObject* item = UiKit::Button(e, root, board ? "ItemTempSkis" : "ItemTempHero", kL, {0, 0},
                                         {84, 74}, Palette::panelLight, "", "", {});
        // Cards are positioned by the middle of their left edge. The template itself sits under
        // root and not in the content, so it does not count among the list's cards.
        item->GetComponent<zv::RectTransform>()->pivot = {0, 0.5f};
        UiKit::Icon(e, item, "Icon", kT, {0, -4}, {34, 34}, board ? "hoverboard" : "star");
        // Over the picture, a soft starburst that turns while the card is the chosen one.
        GameObject* halo = UiKit::Rect(e, item, "Halo", kT, {0, -21}, {0, 0});
        // The halo's centre is the icon's centre: the icon starts 4 below the card's top and is 34
        // high, so 4 + 17 = 21.
        halo->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            auto* ray = UiKit::Icon(e, halo, "Ray" + std::to_string(i), kC, {0, 0}, {5, 66}, "rounded:2",
                                    {1.0f, 1.0f, 0.85f, 0.3f});
            ray->preserveAspect = false;
            // The rays lie over the card, so they must let taps through to its button.
            ray->raycastTarget = false;
            auto* rrt = ray->gameObject().GetComponent<zv::RectTransform>();
            rrt->pivot = {0.5f, 0.5f};
            // Gives 22.5, 67.5, 112.5 and 157.5 degrees: eight evenly spaced rays with none
            // exactly upright or level.
            rrt->rotation = 22.5f + 45.0f * static_cast<float>(i);
        }
        // Sits on the parent of the rays, so they turn together and keep their spacing.
        halo->AddComponent<RotateZModels>()->speedRotate = 90.0f;
        auto* look = item->AddComponent<ChangeImageClick>();
        // The two colours ChangeImageClick works with; the origin colour equals the one the card
        // was built with, so an unchosen card looks like the template.
        look->colorFontButton = Palette::accent;
        look->colorOriginButton = Palette::panelLight;
        UiKit::Text(e, item, "Name", kB, {0, 18}, {80, 20}, "", 13, TextAlign::MiddleCenter);
        UiKit::Text(e, item, "Price", kB, {0, 1}, {80, 18}, "", 12, TextAlign::MiddleCenter, Palette::gold,
                    false);
        // The template carries both the lock and the chosen mark in opposite corners; which of
        // them a card shows is not decided here.
        UiKit::Icon(e, item, "IconLock", kTR, {-2, -2}, {20, 20}, "lock");
        UiKit::Icon(e, item, "IconSelected", kTL, {2, -2}, {20, 20}, "star", Palette::gold);
        // Comes after the children and components have been added, so the template is complete
        // when it is marked.
        item->MakeTemplate();
        // Stores the same six objects in the board fields or the hero fields. The caption is found
        // by the name given to the buy button above, so both must change together.
        if (board) {
            hero->panelSkis = p, hero->textNoteSkis = &note->gameObject(), hero->buttonCoinSkis = buy;
            hero->textCoinSkis = buy->FindChild("TextCoinSkis"), hero->contentSkis = content,
            hero->itemTempSkis = item;
        } else {
            hero->panelHero = p, hero->textNoteHero = &note->gameObject(), hero->buttonCoinHero = buy;
            hero->textCoinHero = buy->FindChild("TextCoinHero"), hero->contentHero = content,
            hero->itemTempHero = item;
        }
    };
    panel(false);
    panel(true);
    // Possible only after panel(true), which fills panelSkis. It leaves the hero panel visible, in
    // line with the tab colours.
    hero->panelSkis->SetActive(false);
    // Replaces the handlers the two buttons came with by the hero page's own, so a tap does not
    // run both. A button that is absent is skipped.
    for (const auto& [name, fn] : {std::pair{"ButtonMenu", &PageConstructHero::ButtonGoHomeClick},
                                   std::pair{"ButtonPlay", &PageConstructHero::ButtonPlayClick}})
        if (GameObject* b = bg->FindChild(name))
            if (auto* button = b->GetComponent<zv::Button>()) {
                button->RemoveAllListeners();
                button->AddListener(Call(hero, fn));
            }
}

// Builds the settings dialog and the language list that opens from it. page.mesPauseGame is read
// here for the list, so it has to be filled beforehand.
void MenuPagesBuilder::BuildSettings(zv::Engine& e, PageMainGame& page, GameObject* layer) {
    // The plain dialogs of these names give way to the real ones.
    for (zv::Ref<GameObject>* old : {&page.mesSetting, &page.listLanguageBox})
        if (GameObject* o = old->Get()) e.Destroy(o);
    GameObject* dialog = UiKit::Dialog(e, layer, "MesSetting", {440, 700}, "");
    GameObject* w = dialog->FindChild("Window");
    auto* set = dialog->AddComponent<MessageSetting>();
    set->mainPage = &page;
    auto* title = UiKit::Text(e, w, "TextTitle", kT, {0, -14}, {340, 50}, "", 32, TextAlign::MiddleCenter,
                              Palette::gold);
    set->labels.push_back({&title->gameObject(), &AllLanguages::menuSetting, false});
    GameObject* close = UiKit::Button(e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                                      Call(set, &MessageSetting::ButtonCloseMessage), "close");
    (void)close;
    struct RowDef {
        const char* name;
        const Texts* title;
        // Null means the value is shown but cannot be tapped.
        void (MessageSetting::*fn)();
        // Names the MessageSetting field that receives the value label. Null selects the slider
        // instead of a value button.
        zv::Ref<GameObject> MessageSetting::*value;
    };
    // Rows appear in this order. SkyEffect has a value but no method, so its button is disabled;
    // Sensitivity has neither and becomes the slider.
    const RowDef rows[] = {
        {"Language", &AllLanguages::menuLanguage, &MessageSetting::ButtonLanguageClick,
         &MessageSetting::valueLanguage},
        {"VolumeBG", &AllLanguages::menuBGMusic, &MessageSetting::ButtonVolumeBGClick,
         &MessageSetting::valueVolumeBG},
        {"VolumeAT", &AllLanguages::menuActionSound, &MessageSetting::ButtonVolumeATClick,
         &MessageSetting::valueVolumeAT},
        {"ReducedEffects", &AllLanguages::menuLevelEffect, &MessageSetting::ButtonReducedEffects,
         &MessageSetting::valueReducedEffect},
        {"SkyEffect", &AllLanguages::menuSkyEffect, nullptr, &MessageSetting::valueSkyEffect},
        {"Sensitivity", &AllLanguages::menuSensitivity, nullptr, nullptr},
        {"CountryEnemy", &AllLanguages::menuCompititor, &MessageSetting::ButtonCountryEnemy,
         &MessageSetting::valueCountryEnemy},
        {"CurvedWorld", &AllLanguages::menuCurvedWorld, &MessageSetting::ButtonCurvedWorld,
         &MessageSetting::valueCurvedWorld},
        {"ShowFps", &AllLanguages::menuShowFps, &MessageSetting::ButtonShowFps,
         &MessageSetting::valueShowFps},
    };
    // Running position from the window's top. Nine rows of 48 with gaps of 5 take it from -74 to
    // -74 - 9 * 53 = -551, where the wide buttons go on. The last of those ends at 611 + 52 = 663,
    // inside the 700 high window.
    float y = -74;
    for (const RowDef& r : rows) {
        GameObject* row =
            UiKit::Panel(e, w, std::string("Row") + r.name, kT, {0, y}, {408, 48}, Palette::panelLight, 14);
        auto* t = UiKit::Text(e, row, "TextTitle", kL, {12, 0}, {220, 48}, "", 16, TextAlign::MiddleLeft);
        set->labels.push_back({&t->gameObject(), r.title, false});
        if (r.value) {
            // The missing method must be tested here: Call would accept a null method pointer and
            // the handler would then call through it. Such a row gets an empty handler and a
            // duller colour.
            GameObject* b = UiKit::Button(e, row, std::string("Button") + r.name, kR, {-8, 0}, {150, 40},
                                          r.fn ? Palette::accentAlt : Palette::panel, "", "Value",
                                          r.fn ? Call(set, r.fn) : std::function<void()>{}, "", 18);
            // Writes through the member pointer, so one loop fills a different field per row. The
            // same label also goes into valueLabels, for handling the values as a group.
            set->*r.value = b->FindChild("Value");
            set->valueLabels.push_back(b->FindChild("Value"));
            // Converted to std::string so that the characters are compared and not the pointers.
            if (std::string(r.name) == "Language") {
                set->iconFlag = &UiKit::Icon(e, b, "IconFlag", kL, {8, 0}, {36, 26}, "flag_en")->gameObject();
            }
            if (!r.fn) b->GetComponent<zv::Button>()->interactable = false;
        } else {
            // The sensitivity slider: a track, a fill and a knob.
            GameObject* sl =
                UiKit::Panel(e, row, "SliderSensitivity", kR, {-12, 0}, {170, 14}, Palette::panel, 7);
            GameObject* area = UiKit::Fill(e, sl, "FillArea");
            // Starts with no width; the slider stretches it through fillRect.
            GameObject* fill = UiKit::Panel(e, area, "Fill", kL, {0, 0}, {0, 14}, Palette::accentAlt, 7);
            GameObject* knob = UiKit::Panel(e, sl, "Handle", kL, {0, 0}, {28, 28}, Palette::gold, 14);
            // Centred, so the middle of the knob marks the value, also at both ends of the track.
            knob->GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
            auto* slider = sl->AddComponent<zv::Slider>();
            slider->fillRect = fill->GetComponent<zv::RectTransform>();
            slider->handleRect = knob->GetComponent<zv::RectTransform>();
            zv::Ref<MessageSetting> ref = set;
            // The new value is not passed on; the method gets no argument and is just told that
            // the slider moved.
            slider->onValueChanged.push_back([ref](float) {
                if (auto* m = ref.Get()) m->SliderSensitivity();
            });
            set->sliderSensitivity = sl;
        }
        y -= 53;
    }
    // Captures y by reference and moves it on after each button, so the order of the calls is the
    // order on screen. The step of 60 is the height of 52 plus a gap of 8.
    auto wide = [&](const char* name, const Texts* text, void (MessageSetting::*fn)(), glm::vec4 colour) {
        GameObject* b =
            UiKit::Button(e, w, name, kT, {0, y}, {408, 52}, colour, "", "Text", Call(set, fn), "", 20);
        set->labels.push_back({b->FindChild("Text"), text, false});
        y -= 60;
    };
    wide("ButtonPrivacyPolicy", &AllLanguages::menuPrivacyPolicy, &MessageSetting::ButtonPrivacyPolicy,
         Palette::accent);
    wide("ButtonQuitGame", &AllLanguages::menuQuitGame, &MessageSetting::ButtonQuitGame, Palette::danger);
    // Looked up by name once, while building, so the object has to exist by now to be found.
    set->curvedWorld = e.Find("CurvedWorld");
    // Takes the place of the dialog destroyed at the start, so users of the page's field reach the
    // new one.
    page.mesSetting = dialog;

    // The language list: a template row "Item" (flag and name) in a scrolling list.
    GameObject* list = UiKit::Dialog(e, layer, "ListLanguageBox", {400, 680}, "");
    GameObject* lw = list->FindChild("Window");
    auto* languages = list->AddComponent<MessageListLanguage>();
    languages->textTitle = &UiKit::Text(e, lw, "TextTitle", kT, {0, -14}, {300, 50}, "", 32,
                                        TextAlign::MiddleCenter, Palette::gold)
                                ->gameObject();
    UiKit::Button(e, lw, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                  Call(languages, &MessageListLanguage::CloseListLanguage), "close");
    // Room for eleven rows at a step of 52, a 46 high row and a gap of 6: 572 in all.
    GameObject* content = ScrollList(e, lw, "ListLanguages", 76, 16, 11 * 52.0f);
    GameObject* item =
        UiKit::Button(e, content, "Item", kT, {0, 0}, {360, 46}, Palette::panelLight, "", "", {});
    // The flag and name children are what tells one language row from another; the flag set here
    // is a placeholder picture.
    UiKit::Icon(e, item, "Avatar", kL, {10, 0}, {44, 30}, "flag_en");
    UiKit::Text(e, item, "Name", kL, {70, 0}, {270, 40}, "", 22, TextAlign::MiddleLeft);
    languages->contentList = content;
    // The list knows both dialogs it can belong to, settings and pause, while settings holds the
    // list in turn. This is why the dialog is built first and its listLanguages is set last.
    languages->settingBox = dialog;
    languages->pauseBox = page.mesPauseGame;
    // The page component sits on the main camera, so its own object is the camera object.
    languages->mainCamera = &page.gameObject();
    set->listLanguages = list;
    page.listLanguageBox = list;
}
