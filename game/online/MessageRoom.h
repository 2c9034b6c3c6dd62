#pragma once
// The room lobby of a named room: its title with the player count, the opponent's name, and on the
// master the Kick and Start buttons. Main thread only.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// The room lobby component.
class MessageRoom : public zv::ComponentT<MessageRoom> {
  public:
    zv::Ref<zv::GameObject> textTitleMessage;   ///< room title
    zv::Ref<zv::GameObject> nameCompetitor;     ///< the opponent's name
    zv::Ref<zv::GameObject> butKick, butStart;  ///< buttons with ButtonStatus
    zv::Ref<zv::GameObject> networkManager;     ///< the object with NetworkMagnager

    void VisitRefs(zv::RefVisitor& v) override {
        v(textTitleMessage)(nameCompetitor)(butKick)(butStart)(networkManager);
    }
    /// Same as ResetDefault.
    void CallStart() { ResetDefault(); }
    /// Title "name (1/2)", "COMPETITOR", buttons disabled.
    void ResetDefault();
    /// Title and opponent from the name list; on the master the buttons are enabled.
    void UpdateStatus();
    /// Kick button (master).
    void ButtonKick();
    /// Start button (master): the start handshake.
    void ButtonStart();
    /// Close button: leaves the room.
    void ButtonClose();
};
