/*
 * Builds the three online dialogs and the room manager as object trees in code and connects them.
 * BuildParts makes the manager object first, because each dialog component keeps a reference to
 * it, then the browser, which the find-opponent dialog's rooms button opens, and last the manager
 * component that points back at all three. Build does this for the real game and hands the dialogs
 * to the main page. Button handlers look their target up through a Ref at every tap, so a target
 * that is gone makes the tap do nothing. Many objects are found again by name, so the name strings
 * are part of the contract.
 */
#include "online/OnlineUiBuilder.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "locale/AllLanguages.h"
#include "online/ButtonStatus.h"
#include "online/MessageFindOpponent.h"
#include "online/MessageNetwork.h"
#include "online/MessageRoom.h"
#include "online/NetworkMagnager.h"
#include "online/SendViewEnemyNew.h"
#include "scene/UiKit.h"

using zv::GameObject;
using zv::TextAlign;

namespace {

// Anchors are fractions of the parent with y pointing up, so {1, 1} is the top right corner.
// Offsets from a top anchor are therefore negative to go down, as in {0, -72}, and offsets from a
// bottom anchor positive to go up.
constexpr glm::vec2 kTR{1, 1}, kC{0.5f, 0.5f}, kT{0.5f, 1}, kB{0.5f, 0}, kL{0, 0.5f}, kR{1, 0.5f};

// A label whose text follows the language each time its dialog is shown.
zv::Label* Localised(zv::Engine& e, GameObject* parent, const std::string& name, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, const OnlineText& text, float fontSize,
                     glm::vec4 colour = Palette::text, bool bold = true) {
    // The English entry is only the starting text; OnlineLabel::OnEnable replaces it with the
    // current language.
    zv::Label* l = UiKit::Text(e, parent, name, anchor, pos, size, text[0], fontSize, TextAlign::MiddleCenter,
                               colour, bold);
    auto* ol = l->gameObject().AddComponent<OnlineLabel>();
    // Stores the address, not a copy, so text must outlive the label. The OnlineTexts constants
    // do; a temporary would not.
    ol->text = &text;
    ol->bold = bold;
    return l;
}

// Sets an online label of a button made by UiKit::Button (its label child is labelName).
void LocaliseButton(GameObject* button, const std::string& labelName, const OnlineText& text) {
    // labelName must equal the label name given to UiKit::Button. With another name nothing is
    // found, and the button silently keeps its English text.
    GameObject* l = button ? button->FindChild(labelName) : nullptr;
    if (!l) return;
    auto* ol = l->AddComponent<OnlineLabel>();
    // Only the text is set here, so bold keeps the default of OnlineLabel.
    ol->text = &text;
}

// A text input: a rounded field, a placeholder label and a text label.
GameObject* Input(zv::Engine& e, GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                  const OnlineText& placeholder) {
    GameObject* field = UiKit::Panel(e, parent, name, kT, pos, size, Palette::panelLight, 12);
    auto* input = field->AddComponent<zv::TextInput>();
    // Limits what can be typed into either name field, player or room.
    input->characterLimit = 24;
    // Hint and typed text share one rectangle, 24 narrower than the field: a field 400 wide gives
    // both 376. Localised centres its labels, so the alignment is changed afterwards to match the
    // typed text.
    zv::Label* hint = Localised(e, field, "Placeholder", kC, {0, 0}, {size.x - 24, size.y}, placeholder, 22,
                                Palette::textSoft, false);
    hint->alignment = TextAlign::MiddleLeft;
    zv::Label* text =
        UiKit::Text(e, field, "Text", kC, {0, 0}, {size.x - 24, size.y}, "", 24, TextAlign::MiddleLeft);
    input->placeholder = hint;
    input->textLabel = text;
    return field;
}

// Turns a component's method into a click handler. The handler keeps a Ref instead of the raw
// pointer and tests it at each call, so it may outlive the component.
template <class C>
std::function<void()> Call(C* component, void (C::*fn)()) {
    zv::Ref<C> ref = component;
    return [ref, fn] {
        if (C* c = ref.Get()) (c->*fn)();
    };
}

GameObject* BuildFindOpponent(zv::Engine& e, GameObject* layer, GameObject* browser, GameObject* manager) {
    // This title is read once, in the language set at build time. It carries no OnlineLabel; Build
    // passes the title object to the page instead.
    GameObject* d = UiKit::Dialog(e, layer, "FindOpponentsBox", {440, 440},
                                  AllLanguages::menuFindOpponents[Modules.indexLanguage]);
    GameObject* w = d->FindChild("Window");
    // Modal: a tap beside the window (also while it pops in) must not reach the menu and start a
    // solo run in the middle of matchmaking.
    d->AddComponent<zv::Button>();
    auto* find = d->AddComponent<MessageFindOpponent>();
    find->networkManager = manager;
    UiKit::Button(e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                  Call(find, &MessageFindOpponent::ButtonCloseBox), "close");
    // Side 0 is this player, left at x = -110, and side 1 the opponent, right at +110, with "VS"
    // between them at 0. Only the two avatar objects are stored in the component; the name labels
    // start empty and can be reached by their object names.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -110.0f : 110.0f;
        GameObject* frame = UiKit::Panel(e, w, side == 0 ? "FrameMine" : "FrameEnemy", kC, {x, 40},
                                         {136, 136}, Palette::panelLight, 20);
        zv::Image* avatar = UiKit::Icon(e, frame, side == 0 ? "MyAvatar" : "EnemyAvatar", kC, {0, 0},
                                        {112, 112}, "star", side == 0 ? Palette::gold : Palette::textSoft);
        (side == 0 ? find->myAvatar : find->enemyAvatar) = &avatar->gameObject();
        UiKit::Text(e, w, side == 0 ? "NameMine" : "NameEnemy", kC, {x, -50}, {180, 36}, "", 22,
                    TextAlign::MiddleCenter, Palette::text, false);
    }
    UiKit::Text(e, w, "TextVersus", kC, {0, 40}, {80, 60}, "VS", 34, TextAlign::MiddleCenter,
                Palette::accent);
    // Despite its name this object is a text label. It occupies the same area as the countdown
    // below, so the dialog starts with this one visible and the countdown hidden.
    zv::Label* searching = Localised(e, w, "IconLoading", kB, {0, 96}, {380, 44}, OnlineTexts::searching, 24,
                                     Palette::textSoft, false);
    find->iconLoading = &searching->gameObject();
    // OnlinePose::Step finds this label by the name "NumLoading" and waits for the text "2", so a
    // change to the name or to the number format breaks that staging.
    zv::Label* count = UiKit::Text(e, w, "NumLoading", kB, {0, 76}, {200, 84}, "3", 72,
                                   TextAlign::MiddleCenter, Palette::gold);
    find->numLoading = &count->gameObject();
    count->gameObject().SetActive(false);
    // The room browser: the other way to meet someone.
    zv::Ref<MessageFindOpponent> fr = find;
    // The browser has to exist by now, which is why BuildParts builds it before this dialog.
    zv::Ref<GameObject> br = browser;
    GameObject* rooms = UiKit::Button(e, w, "ButtonRooms", kB, {0, 20}, {200, 56}, Palette::accentAlt,
                                      "ROOMS", "TextButRooms", [fr, br] {
                                          // Closes first and opens second, so the close handling
                                          // of this dialog has run before the browser appears. If
                                          // the dialog component is gone, the browser is still
                                          // opened.
                                          if (MessageFindOpponent* f = fr.Get()) f->ButtonCloseBox();
                                          UiHooks::Open(br.Get());
                                      });
    LocaliseButton(rooms, "TextButRooms", OnlineTexts::rooms);
    return d;
}

GameObject* BuildBrowser(zv::Engine& e, GameObject* layer, GameObject* manager) {
    GameObject* d =
        UiKit::Dialog(e, layer, "NetworkBox", {460, 720}, AllLanguages::menuOnline[Modules.indexLanguage]);
    GameObject* w = d->FindChild("Window");
    auto* net = d->AddComponent<MessageNetwork>();
    net->networkManager = manager;
    UiKit::Button(e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                  Call(net, &MessageNetwork::ButtonCloseBox), "close");
    // The component receives the field objects, not their TextInput components.
    net->inputNamePlay = Input(e, w, "InputNamePlay", {0, -72}, {400, 48}, OnlineTexts::yourName);
    net->inputNameRoom = Input(e, w, "InputNameRoom", {0, -128}, {400, 48}, OnlineTexts::roomName);
    GameObject* create =
        UiKit::Button(e, w, "ButtonCreateRoom", kT, {-102, -186}, {196, 52}, Palette::accent, "CREATE",
                      "TextButCreate", Call(net, &MessageNetwork::ButtonCreateRoom), "", 22);
    LocaliseButton(create, "TextButCreate", OnlineTexts::create);
    GameObject* random =
        UiKit::Button(e, w, "ButtonJoinRandom", kT, {102, -186}, {196, 52}, Palette::accentAlt, "RANDOM",
                      "TextButRandom", Call(net, &MessageNetwork::ButtonJoinRandom), "", 22);
    LocaliseButton(random, "TextButRandom", OnlineTexts::random);

    // Starts visible while the panel with the room list starts hidden, so a freshly built browser
    // shows the connecting text until the two are switched.
    zv::Label* loading = Localised(e, w, "LoadingTextA", kC, {0, -40}, {380, 50}, OnlineTexts::loading, 26,
                                   Palette::textSoft, false);
    net->loadingTextA = &loading->gameObject();
    GameObject* full = UiKit::Panel(e, w, "ContentFullA", kT, {0, -252}, {420, 412}, Palette::panelLight, 16);
    net->contentFullA = full;
    GameObject* list = UiKit::Rect(e, full, "ContentListRoom", kT, {0, -6}, {408, 400});
    net->contentListRoom = list;
    // Template of a room row, kept inactive so that it never shows itself. Its click handler is
    // empty, so a copy needs its own. Copies are expected to be called "Item(Clone)", the name
    // OnlinePose::Step counts; the children "Name" and "Member" hold the texts of a row.
    GameObject* item =
        UiKit::Button(e, list, "Item", kT, {0, 0}, {404, 36}, Palette::panel, "", "", {}, "", 20);
    zv::Label* name = UiKit::Text(e, item, "Name", kL, {14, 0}, {270, 32}, "Room1", 20, TextAlign::MiddleLeft,
                                  Palette::text, false);
    // Moves the pivot to the left edge, so the offset of 14 is the gap between the row's edge and
    // the start of the name. The label then covers 14 to 284 of the 404 wide row.
    name->gameObject().GetComponent<zv::RectTransform>()->pivot = {0, 0.5f};
    UiKit::Text(e, item, "Member", kR, {-14, 0}, {90, 32}, "1/2", 20, TextAlign::MiddleRight, Palette::gold);
    item->SetActive(false);
    // Lies in the list beside the rows, so the list's child count is not the number of rooms: with
    // no room it already has two children, the template and this label.
    Localised(e, list, "TextNoRooms", kT, {0, -160}, {380, 40}, OnlineTexts::noRooms, 22, Palette::textSoft,
              false);
    full->SetActive(false);

    GameObject* strip = UiKit::Panel(e, w, "QuickMessageBox", kB, {0, 12}, {430, 34}, Palette::danger, 10);
    zv::Label* msg = UiKit::Text(e, strip, "TextContentMessage", kC, {0, 0}, {420, 30}, "", 16,
                                 TextAlign::MiddleCenter, Palette::text, false);
    net->quickMessageBox = strip;
    net->textContentMessage = &msg->gameObject();
    // Hidden at first, as its message is still empty.
    strip->SetActive(false);
    return d;
}

GameObject* BuildLobby(zv::Engine& e, GameObject* layer, GameObject* manager) {
    // The dialog's own title stays empty because the lobby shows its heading in TextTitleMessage,
    // which the component can reach.
    GameObject* d = UiKit::Dialog(e, layer, "RoomBox", {420, 360}, "");
    GameObject* w = d->FindChild("Window");
    auto* room = d->AddComponent<MessageRoom>();
    room->networkManager = manager;
    UiKit::Button(e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                  Call(room, &MessageRoom::ButtonClose), "close");
    room->textTitleMessage = &UiKit::Text(e, w, "TextTitleMessage", kT, {0, -22}, {320, 50}, "", 28,
                                          TextAlign::MiddleCenter, Palette::gold)
                                  ->gameObject();
    UiKit::Icon(e, w, "IconCompetitor", kC, {0, 50}, {72, 72}, "star", Palette::textSoft);
    room->nameCompetitor = &UiKit::Text(e, w, "NameCompetitor", kC, {0, -14}, {360, 44}, "COMPETITOR", 26,
                                        TextAlign::MiddleCenter)
                                ->gameObject();
    // Gives a button its on and off look and starts it disabled. The fields are filled before
    // Disable() is called, so that call already has the background, text and colour. labelName
    // must again match the button's label.
    auto status = [](GameObject* b, const std::string& labelName, glm::vec4 on) {
        auto* s = b->AddComponent<ButtonStatus>();
        s->myBackground = b;
        s->myText = b->FindChild(labelName);
        s->enableColorBackground = on;
        s->Disable();
    };
    GameObject* kick = UiKit::Button(e, w, "ButKick", kB, {-96, 26}, {176, 60}, Palette::danger, "KICK",
                                     "TextButKick", Call(room, &MessageRoom::ButtonKick), "", 24);
    // Must use the same label name as the button above and the status call below; all three refer
    // to one child object.
    LocaliseButton(kick, "TextButKick", OnlineTexts::kick);
    status(kick, "TextButKick", Palette::danger);
    GameObject* start = UiKit::Button(e, w, "ButStart", kB, {96, 26}, {176, 60}, Palette::accent, "START",
                                      "TextButStart", Call(room, &MessageRoom::ButtonStart), "", 24);
    LocaliseButton(start, "TextButStart", OnlineTexts::start);
    status(start, "TextButStart", Palette::accent);
    room->butKick = kick;
    room->butStart = start;
    return d;
}

}  // namespace

// Runs at each enabling, so a language change made while the dialog was closed appears when it is
// shown next. One made while the label stays enabled is not picked up here.
void OnlineLabel::OnEnable() {
    auto* l = gameObject().GetComponent<zv::Label>();
    // text is assigned only after AddComponent returns, so an enabling before that finds it null
    // and leaves the label as it was built.
    if (!l || !text) return;
    l->text = OnlineTexts::Get(*text, Modules.indexLanguage);
    // The font is chosen together with the text, because the languages use different scripts:
    // index 7 needs Japanese glyphs, index 6 Arabic ones.
    l->fontId = UiKit::FontFor(Modules.indexLanguage, bold);
}

OnlineParts OnlineUiBuilder::BuildParts(zv::Engine& e, GameObject* layer, GameObject* pauseButton,
                                        std::function<void()> startRun) {
    OnlineParts parts;
    GameObject* managerObject = e.CreateObject("NetworkManager");
    // The two stream templates of the race; only their names travel.
    GameObject* server = e.CreateObject("PreSyncServer", managerObject);
    GameObject* client = e.CreateObject("PreSyncClient", managerObject);
    server->AddComponent<SendViewEnemyNew>();
    client->AddComponent<SendViewEnemyNew>();
    // Both are templates and stay inactive; the stream objects of a race are copies of them.
    server->SetActive(false);
    client->SetActive(false);
    parts.manager = managerObject;
    // The dialogs get the manager object while it has no NetworkMagnager component yet, so nothing
    // in these three calls may look that component up.
    parts.network = BuildBrowser(e, layer, managerObject);
    parts.findOpponent = BuildFindOpponent(e, layer, parts.network, managerObject);
    parts.room = BuildLobby(e, layer, managerObject);

    // Added once the dialogs exist, so all its references can be filled at once. The callbacks for
    // the opponent-view panel are not set here and remain empty, which the manager's header
    // defines as having no panel.
    auto* m = managerObject->AddComponent<NetworkMagnager>();
    m->messageFindBox = parts.findOpponent;
    m->messageNetwork = parts.network;
    m->messageRoom = parts.room;
    m->tranSyncServer = server;
    m->tranSyncClient = client;
    m->buttonPause = pauseButton;
    m->startRun = std::move(startRun);
    return parts;
}

void OnlineUiBuilder::Build(zv::Engine& e, PageMainGame& page, GameObject* layer) {
    // The start callback is stored in the manager and may be called after the page is gone, hence
    // a Ref and not the page reference itself.
    zv::Ref<PageMainGame> pr = &page;
    const OnlineParts parts = BuildParts(e, layer, page.buttonPause.Get(), [pr] {
        if (PageMainGame* p = pr.Get()) p->ClickPlayGame(false);
    });
    // From here on the page opens the dialogs through these fields, and OnlinePose reads
    // findOpponentsBox and networkBox too. The manager object is not handed to the page.
    page.findOpponentsBox = parts.findOpponent;
    page.textFindOpponents = parts.findOpponent->FindDeep("TextTitle");
    page.networkBox = parts.network;
    page.roomBox = parts.room;
}
