/*
 * Drives the room browser on top of the network manager. Opening fills both inputs from the stored
 * names, connects, and refreshes the list at once and then from a repeating timer; the manager
 * also asks for a refresh when the service reports a new list. The create and join buttons check
 * and save names before they request a room. A request refused on the spot shows a quick message
 * here, a later refusal reaches the same message strip through the manager's callbacks, and
 * entering a room from here makes the manager close the browser.
 */
#include "online/MessageNetwork.h"

#include <vector>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "online/NetworkMagnager.h"
#include "progress/SaveLoadData.h"

namespace {

zv::TextInput* InputOf(zv::GameObject* o) {
    return o ? o->GetComponent<zv::TextInput>() : nullptr;
}

// The colour shown by an input: its placeholder's (and its text's while flashing).
void Tint(zv::GameObject* input, const glm::vec4& placeholder, const glm::vec4& text) {
    zv::TextInput* in = InputOf(input);
    if (!in) return;
    if (zv::Graphic* p = in->placeholder.Get()) p->color = placeholder;
    if (zv::Label* l = in->textLabel.Get()) l->color = text;
}

// Falls back to white when the input or its placeholder is missing, so there is always a colour to
// restore.
glm::vec4 PlaceholderColour(zv::GameObject* input) {
    zv::TextInput* in = InputOf(input);
    zv::Graphic* p = in ? in->placeholder.Get() : nullptr;
    return p ? p->color : glm::vec4(1.0f);
}

}  // namespace

std::string MessageNetwork::Trim(const std::string& text) {
    const char* ws = " \t\r\n\v\f";
    const size_t a = text.find_first_not_of(ws);
    // Text of white space alone has to stop here, because substr would throw for a start of npos.
    if (a == std::string::npos) return "";
    // Both ends are inclusive, hence the + 1: "  ab " gives a = 2 and a last index of 3, so two
    // characters are kept.
    return text.substr(a, text.find_last_not_of(ws) - a + 1);
}

bool MessageNetwork::NameIsSavable(const std::string& trimmed) {
    if (trimmed.empty()) return false;
    // The ";" is tested on its own because the room's name list is joined and split with it: "a;b"
    // would come back as two players.
    for (char c : trimmed)
        if (c == ';' || SaveLoadData::banKyTu.find(c) == std::string::npos) return false;
    return true;
}

void MessageNetwork::OnEnable() {
    CallStart();
}

void MessageNetwork::CallStart() {
    if (auto* in = InputOf(inputNamePlay.Get())) in->SetText(Modules.namePlayOnline);
    if (auto* in = InputOf(inputNameRoom.Get())) in->SetText(Modules.nameRoomOnline);
    // Read at opening, before any check of this session can flash the inputs; the ReturnColor
    // methods put these values back.
    originColorPlay = PlaceholderColour(inputNamePlay.Get());
    originColorRoom = PlaceholderColour(inputNameRoom.Get());
    UiHooks::Show(contentFullA.Get(), false);
    UiHooks::Show(loadingTextA.Get(), true);
    UiHooks::Show(quickMessageBox.Get(), false);
    if (zv::GameObject* o = Modules.networkManager.Get())
        if (auto* m = o->GetComponent<NetworkMagnager>()) m->Connect();
    // Opening again must not leave two repeating timers. The direct call below fills the list at
    // once, since the timer first fires after 3 seconds.
    CancelInvoke("UpdateRooms");
    UpdateRooms();
    InvokeRepeating("UpdateRooms", 3.0f, 3.0f, [this] { UpdateRooms(); });
}

void MessageNetwork::UpdateRooms() {
    zv::GameObject* mo = Modules.networkManager.Get();
    NetworkMagnager* m = mo ? mo->GetComponent<NetworkMagnager>() : nullptr;
    // While there is no connection the loading text stays up, and the next tick tries again.
    if (!m || !m->Rooms().IsConnected()) return;
    if (UiHooks::Shown(loadingTextA.Get())) {
        UiHooks::Show(contentFullA.Get(), true);
        UiHooks::Show(loadingTextA.Get(), false);
    }
    zv::GameObject* list = contentListRoom.Get();
    if (!list || m->Rooms().InRoom()) return;
    zv::GameObject* item = list->FindChild("Item");
    if (!item) return;
    // The template is active only while rows are cloned from it and is hidden again at the end, so
    // it does not show up as a room itself.
    item->SetActive(true);
    // Old rows are collected first and destroyed afterwards, so the index loop never walks a child
    // list that is being changed.
    std::vector<zv::GameObject*> old;
    for (size_t i = 0; i < list->ChildCount(); ++i)
        if (list->Child(i) != item) old.push_back(list->Child(i));
    for (zv::GameObject* o : old) engine().Destroy(o);
    const auto& rooms = m->Rooms().RoomList();
    const int shown = std::min<int>(kMaxRooms, static_cast<int>(rooms.size()));
    // The row listeners keep this reference and test it on each click instead of relying on a raw
    // this.
    zv::Ref<MessageNetwork> self = this;
    for (int i = 0; i < shown; ++i) {
        const zv::RoomInfo& r = rooms[static_cast<size_t>(i)];
        zv::GameObject* row = engine().Instantiate(*item, list);
        row->SetActive(true);
        if (auto* rt = row->GetComponent<zv::RectTransform>()) {
            const auto* t = item->GetComponent<zv::RectTransform>();
            // Rows hang below the template in steps of 40: row 0 lies on its position, row 2 is 80
            // lower.
            if (t)
                rt->anchoredPosition = t->anchoredPosition - glm::vec2(0.0f, 40.0f * static_cast<float>(i));
        }
        UiHooks::SetText(row->FindChild("Member"),
                         std::to_string(r.playerCount) + "/" + std::to_string(r.maxPlayers));
        UiHooks::SetText(row->FindChild("Name"), r.name);
        if (auto* b = row->GetComponent<zv::Button>()) {
            b->RemoveAllListeners();
            // Copied for the listener, because r refers into the service's list, which may have
            // changed by the time of the click.
            const std::string name = r.name;
            b->AddListener([self, name] {
                if (MessageNetwork* n = self.Get()) n->ButtonJoinSelect(name);
            });
        }
    }
    item->SetActive(false);
    UiHooks::Show(list->FindChild("TextNoRooms"), shown == 0);
}

// On success out gets the trimmed name; on refusal it is left alone and the input flashes.
// restoreName is both the timer's key and the choice of which input is restored.
bool MessageNetwork::CheckName(zv::GameObject* input, const glm::vec4& origin, const char* restoreName,
                               std::string& out) {
    zv::TextInput* in = InputOf(input);
    const std::string trimmed = Trim(in ? in->Text() : std::string());
    if (!NameIsSavable(trimmed)) {
        (void)origin;
        Tint(input, flashColor, flashColor);
        const bool play = std::string(restoreName) == "ReturnColorPlay";
        // A second refusal during a flash restarts the full second, where the older timer would
        // end it early.
        CancelInvoke(restoreName);
        Invoke(restoreName, 1.0f, [this, play] { play ? ReturnColorPlay() : ReturnColorRoom(); });
        return false;
    }
    out = trimmed;
    return true;
}

bool MessageNetwork::CheckAndSavePlay() {
    std::string name;
    if (!CheckName(inputNamePlay.Get(), originColorPlay, "ReturnColorPlay", name)) return false;
    Modules.namePlayOnline = name;
    Modules.SaveNetworkNamePlay();
    return true;
}

bool MessageNetwork::CheckAndSaveRoom() {
    std::string name;
    if (!CheckName(inputNameRoom.Get(), originColorRoom, "ReturnColorRoom", name)) return false;
    Modules.nameRoomOnline = name;
    Modules.SaveNetworkNameRoom();
    return true;
}

void MessageNetwork::ReturnColorPlay() {
    Tint(inputNamePlay.Get(), originColorPlay, glm::vec4(1.0f));
}
void MessageNetwork::ReturnColorRoom() {
    Tint(inputNameRoom.Get(), originColorRoom, glm::vec4(1.0f));
}

void MessageNetwork::ButtonCreateRoom() {
    DialogRoutines::PlayButtonSound();
    // The || stops at the first refusal: with a bad player name the room name is not checked and
    // only one input flashes. A good player name stays saved even if the room name is then
    // refused.
    if (!CheckAndSavePlay() || !CheckAndSaveRoom()) return;
    zv::GameObject* mo = Modules.networkManager.Get();
    auto* m = mo ? mo->GetComponent<NetworkMagnager>() : nullptr;
    zv::TextInput* in = InputOf(inputNameRoom.Get());
    // The room carries the name as typed; the saved name is the trimmed one.
    if (m && in && !m->RequestCreate(in->Text(), RoomFlow::browser))
        ShowQuickMessage("Room name already exists, please enter another name!", 1.0f);
}

void MessageNetwork::ButtonJoinRandom() {
    DialogRoutines::PlayButtonSound();
    if (!CheckAndSavePlay()) return;
    zv::GameObject* mo = Modules.networkManager.Get();
    auto* m = mo ? mo->GetComponent<NetworkMagnager>() : nullptr;
    if (m && !m->RequestJoinRandom(RoomFlow::browser))
        ShowQuickMessage("No room is found at this time, please create a new room!", 1.0f);
}

void MessageNetwork::ButtonJoinSelect(const std::string& nameRoom) {
    DialogRoutines::PlayButtonSound();
    if (!CheckAndSavePlay()) return;
    zv::GameObject* mo = Modules.networkManager.Get();
    auto* m = mo ? mo->GetComponent<NetworkMagnager>() : nullptr;
    if (m && !m->RequestJoin(nameRoom, RoomFlow::browser))
        ShowQuickMessage("The race was started in this room, please choose another room!", 1.0f);
}

void MessageNetwork::ButtonCloseBox() {
    // The manager also calls this on entering a room, so the room must not be left here. The
    // message timer goes too, as its strip is hidden at once.
    CancelInvoke("UpdateRooms");
    CancelInvoke("HideQuickMessage");
    UiHooks::Show(quickMessageBox.Get(), false);
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

void MessageNetwork::ShowQuickMessage(const std::string& text, float seconds) {
    // The hide timer of an earlier message would cut the new one short.
    CancelInvoke("HideQuickMessage");
    UiHooks::Show(quickMessageBox.Get(), true);
    UiHooks::SetText(textContentMessage.Get(), text);
    Invoke("HideQuickMessage", seconds, [this] { HideQuickMessage(); });
}

void MessageNetwork::HideQuickMessage() {
    UiHooks::Show(quickMessageBox.Get(), false);
}
