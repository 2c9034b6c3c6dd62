/*
 * Runs the shop page for characters and hoverboards, where one set of methods serves both panels
 * and a bool named board picks the fields to use. Opening the page or switching panel empties that
 * panel's thumbnail list, which FixedUpdate refills one item per step, and builds the preview at
 * once. A tap on a thumbnail changes only the chosen code, the preview and the highlight; buying
 * or selecting goes through BuyOrSelect, which leaves the decision to ShopRules. The chosen codes
 * link it all: list, preview, highlight and button each read them, so a code must be set before
 * those are refreshed.
 */
#include "pages/PageConstructHero.h"

#include <algorithm>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "effects/ChangeImageClick.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/util/Log.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hud/EffectUpScore.h"
#include "locale/AllLanguages.h"
#include "pages/ShopCatalogue.h"
#include "pages/ShopRules.h"
#include "scene/UiKit.h"

namespace {

// AddListItem places items by this step and LoadList sizes the container by it, so both follow
// when it changes.
constexpr float kItemStep = 92.0f;  // canvas units from one thumbnail to the next
constexpr const char* kPreviewLayer = "KLV-Hero";

// A board is known by its object's name, a character by the idHero of its HeroController. A
// missing object or controller gives an empty code.
std::string CodeOf(const zv::GameObject* t, bool board) {
    if (!t) return {};
    if (board) return t->name;
    const auto* hc = t->GetComponent<HeroController>();
    return hc ? hc->idHero : std::string();
}

const std::vector<zv::Ref<zv::GameObject>>& Catalogue(bool board) {
    return board ? Modules.listSkisUse : Modules.listHeroUse;
}

// Gives the position in the catalogue, or -1 for an unknown code. The same position also indexes
// the names, descriptions and voice clips, so those tables must keep the catalogue's order.
int IndexOf(bool board, const std::string& code) {
    const auto& list = Catalogue(board);
    for (size_t i = 0; i < list.size(); ++i)
        if (CodeOf(list[i].Get(), board) == code) return static_cast<int>(i);
    return -1;
}

// A description of several lines reads as one line under the preview.
std::string OneLine(std::string text) {
    // Searching on from the replaced spot is enough, since the inserted ", " holds no line break.
    // "Name: Max\nAge: 9" becomes "Name: Max, Age: 9".
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, ", ");
    return text;
}

// The name a character's description gives in its first line ("Name: Max"), or "".
std::string NameInDescription(const std::string& text) {
    const std::string first = text.substr(0, text.find('\n'));
    // An ASCII colon, or the full-width one of the East Asian tables.
    size_t colon = first.find(':'), width = 1;
    // The full-width colon takes three bytes in UTF-8, hence the width of 3. It wins only when it
    // comes before any ASCII colon; npos is the largest value, so it also wins when there is no
    // ASCII one.
    if (const size_t wide = first.find("\xEF\xBC\x9A"); wide != std::string::npos && wide < colon)
        colon = wide, width = 3;
    if (colon == std::string::npos) return {};
    // For "Name: Max" the colon is at 5, so the scan starts at 6, skips the space and returns
    // "Max" from 7. A line that ends at its colon gives "".
    size_t from = colon + width;
    while (from < first.size() && first[from] == ' ') ++from;
    return first.substr(from);
}

// An empty result means the catalogue has no price for the code, which is not the same as a price
// of zero.
std::optional<int> PriceOf(bool board, const std::string& code) {
    const ShopCatalogue& c = ShopCatalogue::Get();
    return board ? c.BoardPrice(code) : c.HeroPrice(code);
}

void SetLabelColour(zv::GameObject* o, const glm::vec4& c) {
    if (auto* l = o ? o->GetComponent<zv::Label>() : nullptr) l->color = c;
}

// Destroys the children of parent except keep; a null keep spares none. The pointers are gathered
// first, so the index loop does not depend on what Destroy does to the child list.
void ClearChildren(zv::Engine& e, zv::GameObject* parent, const zv::GameObject* keep) {
    if (!parent) return;
    std::vector<zv::GameObject*> children;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (parent->Child(i) != keep) children.push_back(parent->Child(i));
    for (zv::GameObject* c : children) e.Destroy(c);
}

}  // namespace

// Hands the visitor each Ref the page holds, including those inside the labels vector. A Ref added
// to the struct belongs here as well.
void PageConstructHero::VisitRefs(zv::RefVisitor& v) {
    v(panelHero)(panelSkis)(tabHero)(tabSkis)(contentHero)(contentSkis)(itemTempHero)(itemTempSkis);
    v(buttonCoinHero)(buttonCoinSkis)(textCoinHero)(textCoinSkis)(textNoteHero)(textNoteSkis)(textCoin);
    v(textKey)(textScore)(previewRoot)(previewCamera)(mainPage)(heroChooseShow);
    for (LocalLabel& l : labels) v(l.label);
}

void PageConstructHero::OnEnable() {
    CallStart();
}

// Stopping both builds keeps a half-built list from going on; the next LoadList clears it and
// counts from zero again.
void PageConstructHero::OnDisable() {
    if (zv::GameObject* old = heroChooseShow.Get()) engine().Destroy(old);
    heroChooseShow = {};
    UiHooks::Show(previewCamera.Get(), false);
    runLoadListHero = runLoadListSkis = false;
}

void PageConstructHero::CallStart() {
    PageRoutines::ApplyLanguage(labels);
    // The labels' colours at rest are read here so that the timer in BuyOrSelect can put them back
    // after an error.
    if (auto* l = textCoinHero.Get() ? textCoinHero->GetComponent<zv::Label>() : nullptr)
        colorOriginButBuyHero = l->color;
    if (auto* l = textCoinSkis.Get() ? textCoinSkis->GetComponent<zv::Label>() : nullptr)
        colorOriginButBuySkis = l->color;
    PageRoutines::ShowWallet(textCoin.Get(), textKey.Get());
    // The preview starts from the codes in use, so an item that was only looked at on an earlier
    // visit is forgotten.
    codeHeroChoose = Modules.codeHeroUse;
    codeSkisChoose = Modules.codeSkisUse;
    if (zv::GameObject* score = textScore.Get())
        if (auto* effect = score->GetComponent<EffectUpScore>()) effect->StartEffect(Modules.totalScore);
    UiHooks::Show(previewCamera.Get(), true);
    ButtonBuyHeroClick(false);
}

// Opening the page comes through here too, with playAudio false so that no click is heard.
// LoadHeroChoose makes a new model each time, which also drops the board, the tilt and the hidden
// parts that the hoverboard panel gave the old one.
void PageConstructHero::ButtonBuyHeroClick(bool playAudio) {
    if (playAudio) DialogRoutines::PlayButtonSound();
    UiHooks::Show(panelHero.Get(), true);
    UiHooks::Show(panelSkis.Get(), false);
    UiHooks::SetImageEnabled(tabHero.Get(), true);
    if (auto* img = tabHero.Get() ? tabHero->GetComponent<zv::Image>() : nullptr)
        img->color = Palette::accentAlt;
    if (auto* img = tabSkis.Get() ? tabSkis->GetComponent<zv::Image>() : nullptr)
        img->color = Palette::panelLight;
    LoadList(false);
    LoadHeroChoose();
}

void PageConstructHero::ButtonBuySkisClick(bool playAudio) {
    if (playAudio) DialogRoutines::PlayButtonSound();
    UiHooks::Show(panelHero.Get(), false);
    UiHooks::Show(panelSkis.Get(), true);
    if (auto* img = tabHero.Get() ? tabHero->GetComponent<zv::Image>() : nullptr)
        img->color = Palette::panelLight;
    if (auto* img = tabSkis.Get() ? tabSkis->GetComponent<zv::Image>() : nullptr)
        img->color = Palette::accentAlt;
    LoadList(true);
    LoadSkisChoose();
}

// ---- Thumbnail lists, one item per fixed step ----

void PageConstructHero::LoadList(bool board) {
    // Only prepares the list: the old items go, the counter returns to zero and the flag lets
    // FixedUpdate add the new ones. The width is set for the full list at once, so five entries
    // give 92 * 5 + 10 = 470 units before the first item exists.
    zv::GameObject* content = (board ? contentSkis : contentHero).Get();
    ClearChildren(engine(), content, nullptr);
    (board ? runLoadListSkis : runLoadListHero) = true;
    (board ? mesLoadListSkis : mesLoadListHero) = 0;
    if (auto* rt = content ? content->GetComponent<zv::RectTransform>() : nullptr)
        rt->sizeDelta.x = kItemStep * static_cast<float>(Catalogue(board).size()) + 10.0f;
}

void PageConstructHero::FixedUpdate() {
    // Both lists are served in each step, because switching panels does not stop a build already
    // under way in the other one.
    for (bool board : {false, true}) {
        bool& running = board ? runLoadListSkis : runLoadListHero;
        int& count = board ? mesLoadListSkis : mesLoadListHero;
        if (!running) continue;
        if (count < static_cast<int>(Catalogue(board).size())) {
            AddListItem(board, count);
            ++count;
        }
        // Tested after adding, so the last item and FinishList fall in the same step. With an
        // empty catalogue nothing is added and the list finishes on its first step.
        if (count >= static_cast<int>(Catalogue(board).size())) FinishList(board);
    }
}

void PageConstructHero::AddListItem(bool board, int index) {
    const zv::GameObject* source = Catalogue(board)[static_cast<size_t>(index)].Get();
    const zv::GameObject* temp = (board ? itemTempSkis : itemTempHero).Get();
    zv::GameObject* content = (board ? contentSkis : contentHero).Get();
    // FixedUpdate counts this entry as done even when nothing is built, so a missing source leaves
    // a gap and later items keep their positions.
    if (!source || !temp || !content) return;
    const std::string code = CodeOf(source, board);
    zv::GameObject* item = engine().Instantiate(*temp, content);
    // The name is a four-letter prefix plus the code, such as "Hero001". Highlight compares it
    // whole and BuyOrSelect cuts off four characters, so both prefixes must keep that length.
    item->name = (board ? "Skis" : "Hero") + code;
    item->SetActive(true);
    if (auto* rt = item->GetComponent<zv::RectTransform>())
        rt->anchoredPosition = {10.0f + kItemStep * index, 0.0f};
    // The price goes along with the code because the state depends on both. Reading *price below
    // relies on ShopRules answering forSale only when there is a price; an item already owned
    // shows no text there.
    const auto price = PriceOf(board, code);
    const auto state = board ? ShopRules::BoardState(code, price) : ShopRules::HeroState(code, price);
    std::string note;
    if (state == ShopRules::OwnState::forSale) note = std::to_string(*price);
    if (state == ShopRules::OwnState::notSold) note = "-";
    UiHooks::SetText(item->FindChild("Price"), note);
    // The name the description gives, in the current language; else the content's own name.
    const auto& names = board ? skisNames : heroNames;
    // The name is chosen in three stages: the code, replaced by the entry in the names list if
    // that is long enough, and for characters replaced again by the name found in the description,
    // if any.
    std::string name = index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : code;
    if (!board && index < AllLanguages::heroInfoHero.Size())
        if (std::string told = NameInDescription(AllLanguages::heroInfoHero[index][Modules.indexLanguage]);
            !told.empty())
            name = told;
    UiHooks::SetText(item->FindChild("Name"), name);
    UiHooks::Show(item->FindChild("IconLock"),
                  state == ShopRules::OwnState::forSale || state == ShopRules::OwnState::notSold);
    UiHooks::Show(item->FindChild("IconSelected"), state == ShopRules::OwnState::selected);
    // The callbacks hold Refs instead of plain pointers and test them at each tap, since the page
    // or the item may be gone by then.
    zv::Ref<PageConstructHero> self = this;
    auto* look = item->GetComponent<ChangeImageClick>();
    if (look) {
        look->codeObject = code;
        look->onClick = [self, board](const std::string& c) {
            if (auto* p = self.Get()) board ? p->ButtonSkisClick(c) : p->ButtonHeroClick(c);
        };
    }
    if (auto* b = item->GetComponent<zv::Button>()) {
        b->RemoveAllListeners();
        // With a ChangeImageClick on the item, the button only forwards to its ButtonClick, and
        // the page's handler sits in its onClick. Without one, the button calls the page itself.
        zv::Ref<ChangeImageClick> lookRef = look;
        b->AddListener([self, lookRef, board, code] {
            if (auto* l = lookRef.Get()) return l->ButtonClick();
            if (auto* p = self.Get()) board ? p->ButtonSkisClick(code) : p->ButtonHeroClick(code);
        });
    }
    // Run after each item, so the chosen thumbnail is lit as soon as it is built and not only when
    // the list is complete.
    Highlight(board);
}

void PageConstructHero::FinishList(bool board) {
    (board ? runLoadListSkis : runLoadListHero) = false;
    zv::GameObject* content = (board ? contentSkis : contentHero).Get();
    zv::GameObject* view = content ? content->Parent() : nullptr;
    auto* scroll = view ? view->GetComponent<zv::ScrollView>() : nullptr;
    const int n = static_cast<int>(Catalogue(board).size());
    // A code that is not in the catalogue gives -1, which becomes 0 and scrolls to the start.
    const int at = std::max(IndexOf(board, board ? codeSkisChoose : codeHeroChoose), 0);
    // The position runs from 0 for the first item to 1 for the last, so index 3 of 7 gives 3 / 6 =
    // 0.5. A single item would divide by zero and needs no scrolling anyway. The vertical position
    // is kept.
    if (scroll && n > 1) {
        const glm::vec2 pos = scroll->NormalizedPosition();
        scroll->SetNormalizedPosition({static_cast<float>(at) / static_cast<float>(n - 1), pos.y});
    }
}

void PageConstructHero::Highlight(bool board) {
    zv::GameObject* content = (board ? contentSkis : contentHero).Get();
    if (!content) return;
    const std::string shown = (board ? "Skis" : "Hero") + (board ? codeSkisChoose : codeHeroChoose);
    // All items are set, lit or not, so the one chosen before loses its mark in the same pass.
    // Items without a ChangeImageClick show the choice through their image colour instead.
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        zv::GameObject* item = content->Child(i);
        const bool lit = item->name == shown;
        UiHooks::Show(item->FindChild("Halo"), lit);
        if (auto* look = item->GetComponent<ChangeImageClick>())
            lit ? look->OpenImageFront() : look->CloseImageFront();
        else if (auto* img = item->GetComponent<zv::Image>())
            img->color = lit ? Palette::accent : Palette::panelLight;
        SetLabelColour(item->FindChild("Price"), lit ? Palette::text : Palette::gold);
    }
}

// ---- Preview ----

void PageConstructHero::LoadHeroChoose() {
    // The old model is destroyed and its Ref cleared before the lookup, so an unknown code leaves
    // an empty stand instead of the previous character.
    if (zv::GameObject* old = heroChooseShow.Get()) engine().Destroy(old);
    heroChooseShow = {};
    const int index = IndexOf(false, codeHeroChoose);
    zv::GameObject* stand = previewRoot.Get();
    if (index < 0 || !stand) return;  // not in the catalogue: no preview, the button keeps its text
    indexChooseHero = index;
    const zv::GameObject* source = Modules.listHeroUse[static_cast<size_t>(index)].Get();
    zv::GameObject* show = engine().Instantiate(*source, stand);
    if (auto* hc = show->GetComponent<HeroController>()) hc->SetupShowMenu(2);
    show->transform.SetLocalPosition(glm::vec3(0.0f));
    // This half turn belongs to the model alone. Update turns the stand above it, so the two
    // rotations add up and neither overwrites the other.
    show->transform.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // Layer and active state are set on the copy; the catalogue's own object is const here and
    // stays as it is.
    HeroAttach::SetLayer(*show, kPreviewLayer, true);
    show->SetActive(true);
    if (auto* hc = show->GetComponent<HeroController>()) hc->CallAniMenu(hc->aniIdleMenu, 1.0f, true);
    heroChooseShow = show;
    const int lang = Modules.indexLanguage;
    if (index < AllLanguages::heroInfoHero.Size()) {
        UiHooks::SetText(textNoteHero.Get(), OneLine(AllLanguages::heroInfoHero[index][lang]));
        UiHooks::SetLanguageFont(textNoteHero.Get(), true);
    }
    ShowButton(false);
    // The character's own voice, on the page's sound player.
    if (index < static_cast<int>(audioHero.size()) && audioHero[static_cast<size_t>(index)] &&
        Modules.volumeAction > 0)
        if (auto* source2 = gameObject().GetComponent<zv::AudioSource>()) {
            // Reached only if this position has a clip and the action volume is above zero.
            // LoadSkisChoose relies on that volume test to bring in the character without its
            // voice.
            source2->clip = audioHero[static_cast<size_t>(index)];
            source2->loop = false;
            source2->Play();
            ++voicesPlayed;
        }
}

void PageConstructHero::LoadSkisChoose() {
    // A preview that is already there is reused and only its board changes. The character is built
    // here just when the stand is empty, and the real volume must be put back straight after,
    // since Modules is shared with the rest of the game.
    if (!heroChooseShow.Get()) {
        const int keepVoices = voicesPlayed;
        const int volume = Modules.volumeAction;
        Modules.volumeAction = 0;  // the character comes along silently
        LoadHeroChoose();
        Modules.volumeAction = volume;
        voicesPlayed = keepVoices;
    }
    const int index = IndexOf(true, codeSkisChoose);
    // Still null when the character's code is not in the catalogue. The steps on the model are
    // then skipped, while the description and the button are filled in all the same.
    zv::GameObject* show = heroChooseShow.Get();
    if (index < 0) return;  // not in the catalogue: the button keeps its text
    indexChooseSkis = index;
    const zv::GameObject* board = Modules.listSkisUse[static_cast<size_t>(index)].Get();
    if (show) show->transform.SetLocalEulerAngles({10.0f, 180.0f, 0.0f});
    if (auto* hc = show ? show->GetComponent<HeroController>() : nullptr) {
        // The previous board comes off first, otherwise each tapped board would be added to the
        // ones before. If the catalogue slot is empty, the character is left without a board.
        HeroAttach::RemoveModelUseItem(*show, "Skis");
        if (board) {
            // The board is attached after LoadHeroChoose set the character's layer, so it needs
            // the preview layer set on its own.
            if (zv::GameObject* on = HeroAttach::SetModelUseItem(*show, hc->codeBody, *board, "Skis", true))
                HeroAttach::SetLayer(*on, kPreviewLayer, true);
        }
        hc->CallAniMenu(hc->aniRunSkis, 1.0f, true);
        // Nothing here shows these objects again; they return when LoadHeroChoose makes a new
        // model from the catalogue.
        for (auto& o : hc->listObjectHide)
            if (zv::GameObject* g = o.Get()) g->SetActive(false);
    }
    const int lang = Modules.indexLanguage;
    if (index < AllLanguages::heroInfoHoverboard.Size()) {
        UiHooks::SetText(textNoteSkis.Get(), OneLine(AllLanguages::heroInfoHoverboard[index][lang]));
        UiHooks::SetLanguageFont(textNoteSkis.Get(), true);
    }
    ShowButton(true);
}

// Needs no page object, only the code, its price and the current language. An item that is not
// sold leaves the switch and reads "-".
std::string PageConstructHero::ButtonText(bool board, const std::string& code) {
    const int lang = Modules.indexLanguage;
    const auto price = PriceOf(board, code);
    switch (board ? ShopRules::BoardState(code, price) : ShopRules::HeroState(code, price)) {
        case ShopRules::OwnState::selected:
            return AllLanguages::heroSelected[lang];
        case ShopRules::OwnState::unlocked:
            return AllLanguages::heroUnlocked[lang];
        case ShopRules::OwnState::forSale:
            return std::to_string(*price);
        case ShopRules::OwnState::notSold:
            break;
    }
    return "-";
}

void PageConstructHero::ShowButton(bool board) {
    const std::string& code = board ? codeSkisChoose : codeHeroChoose;
    zv::GameObject* label = (board ? textCoinSkis : textCoinHero).Get();
    // The text is also stored as the one to restore. If another item is tapped while an error
    // shows, the timer in BuyOrSelect therefore writes the new item's text and not the old one's.
    const std::string text = ButtonText(board, code);
    UiHooks::SetText(label, text);
    UiHooks::SetLanguageFont(label);
    (board ? valueOriginButBuySkis : valueOriginButBuyHero) = text;
    // The button works for anything with a price, and also for a code without one if ShopRules
    // reports it as other than notSold. An unlocked item missing from the price list can thus
    // still be selected.
    const bool sold = PriceOf(board, code).has_value() ||
                      (board ? ShopRules::BoardState(code, std::nullopt)
                             : ShopRules::HeroState(code, std::nullopt)) != ShopRules::OwnState::notSold;
    zv::GameObject* button = (board ? buttonCoinSkis : buttonCoinHero).Get();
    if (auto* b = button ? button->GetComponent<zv::Button>() : nullptr) b->interactable = sold;
    if (auto* img = button ? button->GetComponent<zv::Image>() : nullptr)
        img->color = sold ? Palette::accent : Palette::panelLight;
    // The coin icon goes only with a number on the label; for an unlocked or selected item it is
    // hidden although the button still works.
    UiHooks::Show(
        button ? button->FindChild("IconCoin") : nullptr,
        sold && (board ? ShopRules::BoardState(code, PriceOf(board, code))
                       : ShopRules::HeroState(code, PriceOf(board, code))) == ShopRules::OwnState::forSale);
}

void PageConstructHero::ButtonHeroClick(const std::string& codeHero) {
    DialogRoutines::PlayButtonSound();
    // The code must be set first, because LoadHeroChoose and Highlight take no argument and read
    // it from the field. Nothing is bought or selected here.
    codeHeroChoose = codeHero;
    LoadHeroChoose();
    Highlight(false);
}

void PageConstructHero::ButtonSkisClick(const std::string& codeSkis) {
    DialogRoutines::PlayButtonSound();
    codeSkisChoose = codeSkis;
    LoadSkisChoose();
    Highlight(true);
}

// ---- Buy or select ----

void PageConstructHero::BuyOrSelect(bool board) {
    // Each panel has its own flag. While its error is showing, further presses do nothing, so the
    // error text is not renewed and no second timer starts.
    bool& error = board ? showErrorSkis : showErrorHero;
    if (error) return;
    const std::string code = board ? codeSkisChoose : codeHeroChoose;
    if (IndexOf(board, code) < 0) return;  // nothing shown
    DialogRoutines::PlayButtonSound();
    const auto price = PriceOf(board, code);
    const BuyResult r =
        board ? ShopRules::BuyOrSelectBoard(code, price) : ShopRules::BuyOrSelectHero(code, price);
    zv::GameObject* label = (board ? textCoinSkis : textCoinHero).Get();
    if (r == BuyResult::notEnough) {
        error = true;
        UiHooks::SetText(label, AllLanguages::heroNotEnough[Modules.indexLanguage]);
        SetLabelColour(label, colorError);
        // After kErrorSeconds this puts back the text stored by ShowButton and the colour read in
        // CallStart, then clears the flag so the button answers again. Each panel has its own
        // timer name.
        Invoke(board ? "RestoreSkis" : "RestoreHero", kErrorSeconds, [this, board] {
            zv::GameObject* l = (board ? textCoinSkis : textCoinHero).Get();
            UiHooks::SetText(l, board ? valueOriginButBuySkis : valueOriginButBuyHero);
            SetLabelColour(l, board ? colorOriginButBuySkis : colorOriginButBuyHero);
            (board ? showErrorSkis : showErrorHero) = false;
        });
        return;
    }
    // Only a result of bought refreshes the wallet, the button and the thumbnails; with any other
    // result they stay as they are.
    if (r != BuyResult::bought) return;
    PageRoutines::ShowWallet(textCoin.Get(), textKey.Get());
    ShowButton(board);
    // Refresh the thumbnails' marks in place.
    zv::GameObject* content = (board ? contentSkis : contentHero).Get();
    // Each item is gone through, not just the chosen one, since a new selection can change another
    // item's mark. Updating in place keeps the scroll position and avoids a rebuild over many
    // steps. A null container ends the loop at once.
    for (size_t i = 0; content && i < content->ChildCount(); ++i) {
        zv::GameObject* item = content->Child(i);
        // Cuts the prefix given in AddListItem, so "Skis002" gives "002".
        const std::string c = item->name.substr(4);
        const auto p = PriceOf(board, c);
        const auto s = board ? ShopRules::BoardState(c, p) : ShopRules::HeroState(c, p);
        UiHooks::SetText(item->FindChild("Price"), s == ShopRules::OwnState::forSale   ? std::to_string(*p)
                                                   : s == ShopRules::OwnState::notSold ? "-"
                                                                                       : "");
        UiHooks::Show(item->FindChild("IconLock"),
                      s == ShopRules::OwnState::forSale || s == ShopRules::OwnState::notSold);
        UiHooks::Show(item->FindChild("IconSelected"), s == ShopRules::OwnState::selected);
    }
}

void PageConstructHero::ButtonCoinHeroClick() {
    BuyOrSelect(false);
}

void PageConstructHero::ButtonCoinSkisClick() {
    BuyOrSelect(true);
}

void PageConstructHero::ButtonRankClick() {
    PageRoutines::OpenRanking(&gameObject());
}

void PageConstructHero::ButtonGoHomeClick() {
    PageRoutines::ReturnToMenu(mainPage.Get(), false);
}

void PageConstructHero::ButtonPlayClick() {
    PageRoutines::ReturnToMenu(mainPage.Get(), true);
}

void PageConstructHero::Update() {
    if (zv::GameObject* stand = previewRoot.Get()) {
        // Unscaled time keeps the preview turning even when the game's time scale is zero. At 35
        // degrees a second a full turn takes about 10.3 seconds.
        turnAngle += kTurnSpeed * engine().time.unscaledDeltaTime;
        // Subtracting, rather than setting zero, keeps the remainder: 360.4 becomes 0.4, so the
        // turn shows no jerk.
        if (turnAngle > 360.0f) turnAngle -= 360.0f;
        stand->transform.SetLocalEulerAngles({0.0f, turnAngle, 0.0f});
    }
    // The pending check keeps a second press of Back from queueing another return while the first
    // is still waiting to run.
    if (PageRoutines::BackPressed(engine()) && !IsInvoking("GoHome"))
        Invoke("GoHome", 0.0f, [this] { ButtonGoHomeClick(); });
}
