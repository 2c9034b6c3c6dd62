#pragma once
// The find-opponent dialog: opened by the menu's online button, it connects, joins a random room or
// creates one when none is found, waits for a second player, exchanges avatars, counts "3", "2", "1",
// "0" and lets the master start the race. Closing it (or a room clean-up) cancels every timer it has.
// Main thread only.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class NetworkMagnager;

/// The find-opponent dialog component.
class MessageFindOpponent : public zv::ComponentT<MessageFindOpponent> {
  public:
    zv::Ref<zv::GameObject> myAvatar, enemyAvatar;  ///< avatar pictures
    zv::Ref<zv::GameObject> iconLoading;            ///< searching indicator
    zv::Ref<zv::GameObject> numLoading;             ///< countdown text
    zv::Ref<zv::GameObject> networkManager;         ///< the object with NetworkMagnager
    bool randomRoom = false;                        ///< a random join was already asked for in this attempt
    int countTime = 3;                              ///< countdown value
    bool isClose = false;                           ///< the player closed the dialog

    /// Runs each time the dialog is shown: CallStart.
    void OnEnable() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(myAvatar)(enemyAvatar)(iconLoading)(numLoading)(networkManager);
    }

    /// Opening: connect, show the avatars, start checking for rooms.
    void CallStart();
    /// Timer step (every second until two players are in the room).
    void CheckRooms();
    /// Countdown step (every second).
    void RunCountTime();
    /// Shows the opponent's avatar, or the placeholder.
    void UpdateAvatarEnemy();
    /// The close button.
    void ButtonCloseBox();
    /// The random join found no room: create one unless the dialog was closed.
    void OnRandomJoinFailed();
    /// Cancels every timer of the dialog.
    void CancelTimers();

  private:
    NetworkMagnager* Manager() const;
    void UpdateNames();
};
