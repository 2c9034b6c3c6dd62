/*
 * Shows the state of a two-player room from the network manager and the shared name list. The
 * manager opens it through CallStart and calls UpdateStatus when the names change while it is
 * visible. The buttons only pass requests to the manager; their outcome comes back through its
 * callbacks.
 */
#include "online/MessageRoom.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "online/ButtonStatus.h"
#include "online/NetworkMagnager.h"

namespace {

NetworkMagnager* ManagerOf(const zv::Ref<zv::GameObject>& ref) {
    zv::GameObject* o = ref.Get() ? ref.Get() : Modules.networkManager.Get();
    return o ? o->GetComponent<NetworkMagnager>() : nullptr;
}

// A missing button, or one without ButtonStatus, is skipped.
void SetButtonOn(const zv::Ref<zv::GameObject>& button, bool on) {
    if (auto* s = button.Get() ? button->GetComponent<ButtonStatus>() : nullptr)
        on ? s->Enable() : s->Disable();
}

}  // namespace

void MessageRoom::ResetDefault() {
    NetworkMagnager* m = ManagerOf(networkManager);
    const std::string room = m ? m->Rooms().RoomName() : std::string();
    UiHooks::SetText(textTitleMessage.Get(), room + " (1/2)");
    UiHooks::SetText(nameCompetitor.Get(), "COMPETITOR");
    SetButtonOn(butKick, false);
    SetButtonOn(butStart, false);
}

void MessageRoom::UpdateStatus() {
    // One name or none means there is no opponent yet; past this line indexes 0 and 1 both exist.
    if (Modules.listNamePlayer.size() <= 1) return ResetDefault();
    NetworkMagnager* m = ManagerOf(networkManager);
    if (!m) return;
    UiHooks::SetText(textTitleMessage.Get(), m->Rooms().RoomName() + " (2/2)");
    if (m->Rooms().IsMasterClient()) {
        // The master's name comes first in the list, so the master reads its guest at index 1 and
        // the guest reads the master at index 0.
        UiHooks::SetText(nameCompetitor.Get(), Modules.listNamePlayer[1]);
        SetButtonOn(butKick, true);
        SetButtonOn(butStart, true);
    } else {
        UiHooks::SetText(nameCompetitor.Get(), Modules.listNamePlayer[0]);
    }
}

void MessageRoom::ButtonKick() {
    if (NetworkMagnager* m = ManagerOf(networkManager)) m->KickPlayer();
    DialogRoutines::PlayButtonSound();
}

void MessageRoom::ButtonStart() {
    NetworkMagnager* m = ManagerOf(networkManager);
    // This only begins the handshake; the dialog is hidden later, when SendStartGame arrives.
    if (m && m->Rooms().IsMasterClient()) m->StartGame();
}

void MessageRoom::ButtonClose() {
    if (NetworkMagnager* m = ManagerOf(networkManager)) m->CancelRoom();
    DialogRoutines::PlayButtonSound();
    UiHooks::Close(&gameObject());
}
