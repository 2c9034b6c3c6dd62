/*
 * Runs a matchmaking dialog from two one-shot timers. The polling step waits for the lobby, asks
 * for a random join and re-arms itself each second; once the room counts two players it sends the
 * avatar and hands over to the countdown step, whose end lets the master start the game. The
 * network manager calls back in for a failed random join, a received avatar and timer
 * cancellation. Opening resets the flags of the attempt, and closing sets isClose, which the
 * manager reads to give up a room that arrives late.
 */
#include "online/MessageFindOpponent.h"

#include <string>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/ui/Image.h"
#include "online/NetworkMagnager.h"

// The dialog's own reference wins; the global one set in NetworkMagnager::Awake is the fallback.
// Null when there is no object or it lacks the component, so callers test the result.
NetworkMagnager* MessageFindOpponent::Manager() const {
    zv::GameObject* o = networkManager.Get() ? networkManager.Get() : Modules.networkManager.Get();
    return o ? o->GetComponent<NetworkMagnager>() : nullptr;
}

void MessageFindOpponent::OnEnable() {
    CallStart();
}

void MessageFindOpponent::UpdateNames() {
    UiHooks::SetText(gameObject().FindDeep("NameMine"), Modules.namePlayOnline);
    // The room lists the master first: the opponent is the other place, whatever the names (two players
    // may well have chosen the same one).
    std::string other;
    const std::vector<std::string>& names = Modules.listNamePlayer;
    if (names.size() >= 2) {
        NetworkMagnager* m = Manager();
        other = m && m->Rooms().InRoom() && !m->Rooms().IsMasterClient() ? names[0] : names[1];
    }
    UiHooks::SetText(gameObject().FindDeep("NameEnemy"), other);
}

void MessageFindOpponent::CallStart() {
    NetworkMagnager* m = Manager();
    if (!m) return;
    // A countdown still pending from an earlier opening would otherwise run beside the new search.
    CancelTimers();
    m->Connect();
    Modules.fbEnemyAvatar.clear();
    m->enemyPicture.reset();
    if (auto* img = myAvatar.Get() ? myAvatar->GetComponent<zv::Image>() : nullptr)
        img->spriteId = Modules.fbMyAvatar.empty() ? Modules.iconAvatarNull : Modules.fbMyAvatar;
    UpdateAvatarEnemy();
    UiHooks::Show(iconLoading.Get(), true);
    UiHooks::Show(numLoading.Get(), false);
    randomRoom = false;
    isClose = false;
    countTime = 3;
    UpdateNames();
    CheckRooms();
}

void MessageFindOpponent::CancelTimers() {
    CancelInvoke("CheckRooms");
    CancelInvoke("RunCountTime");
}

void MessageFindOpponent::CheckRooms() {
    NetworkMagnager* m = Manager();
    if (!m) return;
    zv::Rooms& rooms = m->Rooms();
    UpdateNames();
    if (rooms.InRoom()) {
        // A room with one player falls through to the re-arm at the bottom, so its creator keeps
        // polling until someone joins.
        if (rooms.PlayerCount() == 2) {
            m->SyncAvatar();
            UiHooks::Show(iconLoading.Get(), false);
            UiHooks::Show(numLoading.Get(), true);
            UiHooks::SetText(numLoading.Get(), std::to_string(countTime));
            Invoke("RunCountTime", 1.0f, [this] { RunCountTime(); });
            return;
        }
    } else if (rooms.InLobby() && !randomRoom) {
        // The flag is set only when the request was accepted; a refused one is tried again a
        // second later.
        if (m->RequestJoinRandom(RoomFlow::findOpponent)) randomRoom = true;
    }
    Invoke("CheckRooms", 1.0f, [this] { CheckRooms(); });
}

void MessageFindOpponent::RunCountTime() {
    // CheckRooms has already shown 3, so the steps show 2, 1 and 0, and the start comes about
    // three seconds after the second player was seen.
    --countTime;
    UpdateNames();
    UiHooks::SetText(numLoading.Get(), std::to_string(countTime));
    if (countTime > 0) {
        Invoke("RunCountTime", 1.0f, [this] { RunCountTime(); });
        return;
    }
    CancelTimers();
    // The race starts only from a room that still holds both players.
    NetworkMagnager* m = Manager();
    if (m && m->Rooms().InRoom() && m->Rooms().PlayerCount() == 2 && m->Rooms().IsMasterClient())
        m->StartGame();
}

void MessageFindOpponent::UpdateAvatarEnemy() {
    auto* img = enemyAvatar.Get() ? enemyAvatar->GetComponent<zv::Image>() : nullptr;
    if (!img) return;
    NetworkMagnager* m = Manager();
    if (!Modules.fbEnemyAvatar.empty() && m && m->enemyPicture) {
        img->picture = m->enemyPicture;
    } else {
        img->picture.reset();
        img->spriteId = Modules.iconAvatarNull;
    }
}

void MessageFindOpponent::OnRandomJoinFailed() {
    // A refusal that arrives after closing must not create a room nobody waits in.
    if (isClose) return;
    if (NetworkMagnager* m = Manager()) m->RequestCreate("", RoomFlow::findOpponent);
}

void MessageFindOpponent::ButtonCloseBox() {
    CancelTimers();
    UiHooks::Close(&gameObject());
    if (NetworkMagnager* m = Manager()) m->CancelRoom();
    DialogRoutines::PlayButtonSound();
    // Stays set until the next CallStart, so a room granted after closing is left again by the
    // manager.
    isClose = true;
}
