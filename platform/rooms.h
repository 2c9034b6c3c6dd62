#pragma once
// The room service client: connection, the lobby's room list, two-player rooms with a master client,
// remote calls by name to the other player, network views (instantiate, destroy) and their stream
// frames. Requests go out at once; answers and everything the other player sends are queued and
// delivered to the listeners from Pump, which the main loop calls once per frame (RoomsPump does that
// as an engine system). Queries answer from what Pump has delivered so far, so a query made in a
// callback agrees with the callbacks seen. EnetRooms talks to zorvane-rooms; fakes/FakeRooms.h is an
// in-process hub for tests. Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "rooms_wire.h"

namespace zv {

/// One room of the lobby's list.
struct RoomInfo {
    std::string name;     ///< the room's name
    int playerCount = 0;  ///< players in it
    int maxPlayers = 2;   ///< places
    bool isOpen = true;   ///< false once its race started
};

/// A remote call as it arrived: the sender is the server's stamp, never the caller's word.
struct RoomCall {
    int sender = 0;                              ///< actor number of the client that sent it
    int viewId = 0;                              ///< the view addressed (1 = the room manager)
    wire::Target target = wire::Target::Others;  ///< how it was addressed
    std::string method;                          ///< the call's name
    std::vector<wire::Arg> args;                 ///< text or byte arguments
};

/// A view created over the service by another client.
struct NetworkView {
    int owner = 0;                   ///< actor number of its owner
    int viewId = 0;                  ///< id (owner * 1000 + n)
    std::string templ;               ///< the template it copies
    glm::vec3 position{0};           ///< where it was created
    glm::quat rotation{1, 0, 0, 0};  ///< its rotation
};

/// Why a connection ended.
enum class RoomsDisconnect {
    ByClient,       ///< Disconnect was called
    CannotConnect,  ///< the service did not answer
    Timeout,        ///< the service went silent
    ServerRefused,  ///< the service ended it (version, app id, a bad message, a flood, shutdown)
};

/// Callbacks of the room service; override those you need. All run inside Rooms::Pump.
class RoomsListener {
  public:
    virtual ~RoomsListener() = default;
    /// Connected and greeted.
    virtual void OnConnectedToMaster() {}
    /// Inside the default lobby (after connecting and after leaving a room).
    virtual void OnJoinedLobby() {}
    /// The lobby's room list changed (only while in the lobby).
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
    /// A room this client asked for was created (OnJoinedRoom follows).
    virtual void OnCreatedRoom() {}
    /// This client is in a room.
    virtual void OnJoinedRoom() {}
    /// A random join found no room.
    virtual void OnJoinRandomFailed(wire::Refusal) {}
    /// A create was refused.
    virtual void OnCreateRoomFailed(wire::Refusal) {}
    /// A join by name was refused.
    virtual void OnJoinRoomFailed(wire::Refusal) {}
    /// This client left its room.
    virtual void OnLeftRoom() {}
    /// Another player came into the room.
    virtual void OnPlayerEnteredRoom(int) {}
    /// Another player left the room (or lost its connection).
    virtual void OnPlayerLeftRoom(int) {}
    /// The room has a new master client.
    virtual void OnMasterClientSwitched(int) {}
    /// The connection ended.
    virtual void OnDisconnected(RoomsDisconnect) {}
    /// A remote call arrived.
    virtual void OnRoomCall(const RoomCall&) {}
    /// Another client created a view.
    virtual void OnNetworkInstantiate(const NetworkView&) {}
    /// A view of another client is gone.
    virtual void OnNetworkDestroy(int) {}
    /// A stream frame of another client's view.
    virtual void OnStreamFrame(int, int, const std::vector<uint8_t>&) {}
};

/// The room service contract. Requests answer false when they cannot be sent in the present state.
class Rooms {
  public:
    virtual ~Rooms() = default;

    // Requests.
    /// Connects and greets with the game version; clients of other versions never meet.
    virtual bool Connect(const std::string& gameVersion) = 0;
    /// Ends the connection (OnDisconnected(ByClient) follows).
    virtual void Disconnect() = 0;
    /// Asks for a room; an empty name lets the service pick one.
    virtual bool CreateRoom(const std::string& name, int maxPlayers) = 0;
    /// Asks for any open room with a free place.
    virtual bool JoinRandomRoom() = 0;
    /// Asks for the room of that name.
    virtual bool JoinRoom(const std::string& name) = 0;
    /// Leaves the room; false (and nothing sent) when not in one.
    virtual bool LeaveRoom() = 0;
    /// Closes the room to newcomers (master only; others are ignored by the service).
    virtual bool CloseRoom() = 0;
    /// Sends a remote call to a view of the room.
    virtual bool Call(int viewId, const std::string& method, wire::Target target,
                      std::vector<wire::Arg> args) = 0;
    /// Creates a view of this client over the service; answers its id (0 when not in a room).
    virtual int Instantiate(const std::string& templ, const glm::vec3& position,
                            const glm::quat& rotation) = 0;
    /// Destroys one of this client's views.
    virtual bool DestroyView(int viewId) = 0;
    /// Sends one stream frame of one of this client's views (unreliable; newer frames win).
    virtual bool SendFrame(int viewId, const std::vector<uint8_t>& frame) = 0;
    /// Delivers what arrived to the listeners, in order.
    void Pump();

    // Queries.
    /// Connected and greeted.
    bool IsConnected() const { return connected_; }
    /// Connected and waiting in the lobby (not in a room).
    bool InLobby() const { return inLobby_; }
    /// In a room.
    bool InRoom() const { return inRoom_; }
    /// This client is the room's master client.
    bool IsMasterClient() const { return inRoom_ && localActor_ == master_; }
    /// Name of the current room ("" outside one).
    const std::string& RoomName() const { return roomName_; }
    /// Players in the current room, in the order they came (0 outside one).
    int PlayerCount() const { return static_cast<int>(players_.size()); }
    /// Places in the current room.
    int MaxPlayers() const { return maxPlayers_; }
    /// Actor numbers of the room's players, in the order they came.
    const std::vector<int>& Players() const { return players_; }
    /// This client's actor number in the room (0 outside one).
    int LocalActor() const { return localActor_; }
    /// The master client's actor number (0 outside a room).
    int MasterActor() const { return inRoom_ ? master_ : 0; }
    /// The room is open to newcomers.
    bool RoomIsOpen() const { return roomOpen_; }
    /// The lobby's room list as last delivered.
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }
    /// Round-trip time to the service in milliseconds.
    virtual int Ping() const = 0;

    /// Adds a listener (not owned; remove it before it dies).
    void AddListener(RoomsListener* l);
    /// Removes a listener (safe inside a callback).
    void RemoveListener(RoomsListener* l);

  protected:
    /// Something that arrived; implementations queue them with Post, Pump applies and delivers them.
    struct Event {
        enum Kind {
            Connected,
            LobbyJoined,
            List,
            Entered,
            Refused,
            Left,
            PlayerEntered,
            PlayerLeft,
            RoomOpen,
            Call,
            Instantiate,
            Destroy,
            Frame,
            Disconnected
        } kind = Connected;
        bool created = false;
        std::string name;
        int maxPlayers = 2;
        bool open = true;
        int actor = 0;  // you / the player entering or leaving / the sender
        int master = 0;
        std::vector<int> actors;
        std::vector<RoomInfo> list;
        wire::Request request = wire::Request::Create;
        wire::Refusal refusal = wire::Refusal::NoRoom;
        RoomCall call;
        NetworkView view;
        std::vector<uint8_t> frame;
        RoomsDisconnect cause = RoomsDisconnect::ByClient;
    };
    /// Queues an event for the next Pump.
    void Post(Event e) { queue_.push_back(std::move(e)); }
    /// Reads whatever arrived and Posts it (called at the start of Pump).
    virtual void Poll() {}
    /// Decodes one server message and Posts it; false when it does not parse.
    bool PostMessage(const uint8_t* data, size_t size);
    /// Next free view id of this client.
    int NextViewId();

  private:
    void Apply(Event& e);
    void Deliver(const Event& e);
    std::deque<Event> queue_;
    std::vector<RoomsListener*> listeners_;
    bool connected_ = false, inLobby_ = false, inRoom_ = false, roomOpen_ = false;
    std::string roomName_;
    std::vector<int> players_;
    int localActor_ = 0, master_ = 0, maxPlayers_ = 0;
    int nextView_ = 1;
    std::vector<RoomInfo> roomList_;
};

/// A client of zorvane-rooms over some transport: builds the requests of the wire format; the
/// transport sends them (EnetRooms on the desktop, WebSocketRooms in the browser).
class WireRooms : public Rooms {
  public:
    bool CreateRoom(const std::string& name, int maxPlayers) override;
    bool JoinRandomRoom() override;
    bool JoinRoom(const std::string& name) override;
    bool LeaveRoom() override;
    bool CloseRoom() override;
    bool Call(int viewId, const std::string& method, wire::Target target,
              std::vector<wire::Arg> args) override;
    int Instantiate(const std::string& templ, const glm::vec3& position, const glm::quat& rotation) override;
    bool DestroyView(int viewId) override;
    bool SendFrame(int viewId, const std::vector<uint8_t>& frame) override;

  protected:
    /// Sends one message: reliably, or as a stream frame that may be dropped. False when not sent.
    virtual bool SendWire(const std::vector<uint8_t>& message, bool stream) = 0;
};

/// The ENet client of zorvane-rooms.
class EnetRooms : public WireRooms {
  public:
    /// A client of the service at "host:port", greeting with appId.
    EnetRooms(std::string address, std::string appId);
    ~EnetRooms() override;
    EnetRooms(const EnetRooms&) = delete;
    EnetRooms& operator=(const EnetRooms&) = delete;

    bool Connect(const std::string& gameVersion) override;
    void Disconnect() override;
    int Ping() const override;

    /// Sends raw bytes on a channel (tests use it to play a misbehaving client).
    bool SendRaw(const std::vector<uint8_t>& bytes, uint8_t channel);

  protected:
    void Poll() override;
    bool SendWire(const std::vector<uint8_t>& message, bool stream) override;

  private:
    bool Send(const wire::Writer& w);
    void Close(RoomsDisconnect cause);
    std::string address_, appId_, version_;
    void* host_ = nullptr;
    void* peer_ = nullptr;
    bool transportUp_ = false;
    bool byeSeen_ = false;
};

/// A client with no service behind it: every request is refused and it never connects (for a game
/// started without a room service, e.g. in tests).
class OfflineRooms : public Rooms {
  public:
    bool Connect(const std::string&) override { return false; }
    void Disconnect() override {}
    bool CreateRoom(const std::string&, int) override { return false; }
    bool JoinRandomRoom() override { return false; }
    bool JoinRoom(const std::string&) override { return false; }
    bool LeaveRoom() override { return false; }
    bool CloseRoom() override { return false; }
    bool Call(int, const std::string&, wire::Target, std::vector<wire::Arg>) override { return false; }
    int Instantiate(const std::string&, const glm::vec3&, const glm::quat&) override { return 0; }
    bool DestroyView(int) override { return false; }
    bool SendFrame(int, const std::vector<uint8_t>&) override { return false; }
    int Ping() const override { return 0; }
};

/// Engine system that pumps one Rooms client once per frame (in the update phase).
class RoomsPump : public EngineSystem {
  public:
    /// Made by Engine::System.
    explicit RoomsPump(Engine&) {}
    /// The client to pump (not owned).
    Rooms* rooms = nullptr;
    void OnUpdate(float) override {
        if (rooms) rooms->Pump();
    }
    int Order() const override { return -50; }
};

}  // namespace zv
