#pragma once
// The room manager: all room-service traffic of the game goes through it. It answers the service's
// callbacks (room created, joined, left, other player left, disconnected), runs the remote calls of the
// match (name list, kick, avatars, start handshake) and cleans up when a room is left (ResetRoom).
//
// A remote call is trusted only as far as its server-stamped sender goes: calls only the master sends
// (SendJoinRoom, SendKickPlayer, SendSyncServer, SendStartGame) run only when that sender is the room's
// master; calls addressed to the master (AskJoinRoom, SendSyncClient) run only on the master; nothing
// runs outside a room. Each create or join remembers which flow asked for it (find-opponent dialog or
// room browser), so an answer that comes after the find-opponent dialog closed is left at once while the
// browser keeps its rooms. Lives as long as the game scene. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "device.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "rooms.h"

namespace zv {
struct UiPicture;
}
class MessageFindOpponent;
class MessageNetwork;
class MessageRoom;

/// Which part of the game asked for a create or join.
enum class RoomFlow { none, findOpponent, browser };

/// The room manager component.
class NetworkMagnager : public zv::ComponentT<NetworkMagnager>, public zv::RoomsListener {
  public:
    using ObjRef = zv::Ref<zv::GameObject>;
    /// View number of the manager on every client (remote calls address it).
    static constexpr int kViewId = 1;
    /// Side of the avatar picture exchanged, in pixels.
    static constexpr int kAvatarSize = 128;

    ObjRef messageFindBox;     ///< the find-opponent dialog
    ObjRef messageNetwork;     ///< the room browser
    ObjRef messageRoom;        ///< the room lobby
    ObjRef tranSyncServer;     ///< template of the master's view-stream object
    ObjRef tranSyncClient;     ///< template of the joiner's view-stream object
    ObjRef imageShowLive;      ///< where the opponent's live view is drawn
    ObjRef cameraRender;       ///< camera filming this player's view; off outside a race
    ObjRef syncWrite;          ///< the stream object this client owns
    ObjRef syncRead;           ///< the opponent's stream object
    ObjRef buttonPause;        ///< the play screen's pause button (enabled again on leaving)
    zv::Picture receiveImage;  ///< decode buffer of the opponent's avatar, 128 x 128
    /// The opponent's avatar as shown (set when one arrived; Modules.fbEnemyAvatar then names it).
    std::shared_ptr<zv::UiPicture> enemyPicture;
    /// This player's avatar picture (set by the social login); empty = none.
    static zv::Picture myPicture;
    /// Shows the race result on the opponent-view panel (true = win); empty = no panel.
    std::function<void(bool)> showRaceResult;
    /// Starts the run through the main game page; empty = no page.
    std::function<void()> startRun;
    /// Prepares the opponent-view panel for a new race; empty = no panel.
    std::function<void()> resetRaceView;
    /// Counts a race lost without showing it (the hero left the track); empty = no panel.
    std::function<void()> countRaceLoss;
    /// The race of this room started here and has not been cleaned up yet.
    bool raceLive = false;
    /// Which flow the pending create or join belongs to.
    RoomFlow requestFlow = RoomFlow::none;
    /// The start handshake ran in this room.
    bool handshakeDone = false;
    /// The master kicked the other player, whose leaving then keeps the master in its room.
    bool kickPending = false;

    void Awake() override;
    void OnDestroy() override;
    void VisitRefs(zv::RefVisitor& v) override;

    /// The service client.
    zv::Rooms& Rooms() const { return *rooms_; }
    /// Connects when not connected (the client then enters the lobby by itself).
    void Connect();
    /// Sends "SendKickPlayer" with the second name of the list.
    void KickPlayer();
    /// Disconnects from the service.
    void DisconectNetwork();
    /// Leaves the current room; nothing when not in one.
    void CancelRoom();
    /// The master's first handshake step; once per room, only in a room of two.
    void StartGame();
    /// Sends this player's avatar (JPEG) or "SendNullAvatar".
    void SyncAvatar();
    /// Local clean-up after a room was left or the connection lost.
    void ResetRoom();
    /// Asks for a room (empty name: the service names it) for a flow.
    bool RequestCreate(const std::string& name, RoomFlow flow);
    /// Asks for a random room for a flow.
    bool RequestJoinRandom(RoomFlow flow);
    /// Asks for a named room for a flow.
    bool RequestJoin(const std::string& name, RoomFlow flow);

    // Remote-call handlers (sender = the server's stamp).
    void AskJoinRoom(int sender, const std::string& name);
    void SendJoinRoom(int sender, const std::string& data);
    void SendKickPlayer(int sender, const std::string& name);
    void SendSyncAvatar(int sender, const std::vector<uint8_t>& bytes);
    void SendNullAvatar(int sender);
    void SendSyncServer(int sender);
    void SendSyncClient(int sender);
    void SendStartGame(int sender);

    /// Joins items with separator between them (no trailing one).
    static std::string ImportDataArray(const std::vector<std::string>& list, const std::string& separator);
    /// Splits text at any of the separator characters.
    static std::vector<std::string> ExportDataArray(const std::string& text, const std::string& separators);

    // Service callbacks.
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(zv::wire::Refusal why) override;
    void OnCreateRoomFailed(zv::wire::Refusal why) override;
    void OnJoinRoomFailed(zv::wire::Refusal why) override;
    void OnLeftRoom() override;
    void OnPlayerEnteredRoom(int actor) override;
    void OnPlayerLeftRoom(int actor) override;
    void OnDisconnected(zv::RoomsDisconnect cause) override;
    void OnRoomCall(const zv::RoomCall& call) override;
    void OnNetworkInstantiate(const zv::NetworkView& view) override;
    void OnNetworkDestroy(int viewId) override;
    void OnStreamFrame(int sender, int viewId, const std::vector<uint8_t>& frame) override;
    void OnRoomListUpdate(const std::vector<zv::RoomInfo>& list) override;

    /// The find-opponent dialog's component, or null.
    MessageFindOpponent* FindDialog() const;
    /// The room browser's component, or null.
    MessageNetwork* Browser() const;
    /// The room lobby's component, or null.
    MessageRoom* Lobby() const;

  private:
    bool FromMaster(int sender, const char* call) const;
    bool OnMasterOnly(const char* call) const;
    zv::GameObject* MakeStreamCopy(const ObjRef& templ, bool writer);
    void MakeReader(zv::GameObject* copy);
    zv::GameObject* FindCopy(const std::string& name) const;
    zv::Rooms* rooms_ = nullptr;
    struct Remote {
        int viewId;
        ObjRef object;
    };
    std::vector<Remote> remote_;
};
