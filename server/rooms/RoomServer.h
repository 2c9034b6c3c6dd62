#pragma once
// zorvane-rooms: a lobby and two-player rooms over ENet, and over WebSocket for browsers (the same
// messages, the same rooms: a browser player races a desktop one). Clients say hello with an app id and a
// game version (clients of different versions never meet), wait in the lobby with the room list pushed to
// them, create or join rooms, and relay calls, network instantiates and stream frames to the other
// player of their room. Every relayed message carries the sender's actor number as the server knows
// it; nothing a client says about itself is trusted. One thread: Poll is called in a loop.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "WsListener.h"
#include "rooms_wire.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace zv::rooms {

/// What the server is allowed to take and for how long it waits.
struct ServerOptions {
    std::string host = "127.0.0.1";      ///< address to listen on
    uint16_t port = 8471;                ///< UDP port (0: any free port, see RoomServer::Port)
    size_t maxClients = 4000;            ///< connections served at once
    uint32_t silenceMs = 10000;          ///< a peer that answers nothing for this long is dropped
    double messagesPerSecond = 200;      ///< sustained messages per client
    double messageBurst = 400;           ///< messages a client may send at once
    double bytesPerSecond = 512 * 1024;  ///< sustained bytes per client
    double byteBurst = 1024 * 1024;      ///< bytes a client may send at once
    std::set<std::string> appIds;        ///< served app ids (empty: any)
    std::string wsHost;                  ///< address of the WebSocket endpoint ("" = no endpoint)
    uint16_t wsPort = 0;                 ///< its TCP port (0: any free port, see RoomServer::WsPort)
    std::set<std::string> allowOrigins;  ///< web pages that may connect ("*": any; empty: none)
};

/// Counters for the log and the load tool.
struct ServerStats {
    uint64_t framesIn = 0;         ///< stream frames received
    uint64_t framesForwarded = 0;  ///< stream frames sent on to a room member
    uint64_t callsForwarded = 0;   ///< calls sent on to room members (one per receiver)
    uint64_t dropped = 0;          ///< clients dropped for bad behaviour
    uint64_t ignored = 0;          ///< messages ignored (out of place but harmless)
};

/// The room service.
class RoomServer : private WsEvents {
  public:
    /// A server that listens once Start succeeds.
    explicit RoomServer(ServerOptions options);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    /// Binds the UDP socket; false (with a log line) when the address cannot be bound.
    bool Start();
    /// Serves events for up to waitMs milliseconds, then sends what is queued.
    void Poll(uint32_t waitMs);
    /// Tells every client the server stops, and flushes.
    void Shutdown();
    /// The bound UDP port.
    uint16_t Port() const;
    /// The bound TCP port of the WebSocket endpoint (0 without one).
    uint16_t WsPort() const { return ws_ ? ws_->Port() : 0; }
    /// Counters so far.
    const ServerStats& Stats() const { return stats_; }
    /// Connected clients.
    size_t ClientCount() const { return clients_.size(); }
    /// Rooms open or running, over all app ids and versions.
    size_t RoomCount() const;

  private:
    struct Room;
    struct Realm;
    struct Bucket {
        double tokens = 0;
        double last = 0;
    };
    struct Client {
        ENetPeer* peer = nullptr;  // an ENet client, or
        uint32_t ws = 0;           // a WebSocket connection of ws_
        uint32_t id = 0;
        bool greeted = false;
        Realm* realm = nullptr;
        Room* room = nullptr;
        uint32_t actor = 0;
        Bucket messages, bytes;
        std::string address;
        double connectedAt = 0;
    };
    struct View {
        uint32_t owner = 0;
        std::string templ;
        float pos[3] = {0, 0, 0};
        float rot[4] = {0, 0, 0, 1};
    };
    struct Room {
        std::string name;
        Realm* realm = nullptr;
        uint64_t seq = 0;
        uint8_t maxPlayers = 2;
        bool open = true;
        bool visible = true;
        uint32_t nextActor = 1;
        uint32_t master = 0;
        std::vector<Client*> members;
        std::map<uint32_t, View> views;
    };
    struct Realm {
        std::string key;
        std::map<std::string, std::unique_ptr<Room>> rooms;
        std::set<Client*> lobby;
        bool listDirty = false;
    };

    void OnConnect(ENetPeer* peer);
    void OnReceive(Client& c, const uint8_t* data, size_t size, uint8_t channel);
    void OnGone(Client& c);
    void Drop(Client& c, wire::ByeReason why, const char* detail,
              ws::CloseCode wsCode = ws::CloseCode::Policy);
    bool Allow(Client& c, size_t bytes);

    void Hello(Client& c, wire::Reader& r);
    void Create(Client& c, wire::Reader& r);
    void JoinRandom(Client& c, wire::Reader& r);
    void Join(Client& c, wire::Reader& r);
    void Leave(Client& c);
    void Close(Client& c);
    void Call(Client& c, wire::Reader& r);
    void Instantiate(Client& c, wire::Reader& r);
    void DestroyView(Client& c, wire::Reader& r);
    void Frame(Client& c, const uint8_t* data, size_t size);

    void Enter(Client& c, Room& room, bool created);
    void RemoveFromRoom(Client& c, bool tellClient);
    void Refuse(Client& c, wire::Request req, wire::Refusal why);
    void SendList(Client& c);
    void PushLists();
    void Send(Client& c, const wire::Writer& w, uint8_t channel = wire::kChannelReliable);
    double NowSeconds() const;
    void SweepSilentNewcomers(double now);
    Client& AddClient(std::string address);
    Client* WsClient(uint32_t ws);

    void OnWsOpen(uint32_t id, const std::string& address) override;
    void OnWsMessage(uint32_t id, const uint8_t* data, size_t size) override;
    void OnWsControl(uint32_t id, size_t size) override;
    void OnWsGone(uint32_t id, const char* why) override;
    void OnWsRefused(uint32_t id, ws::CloseCode code, const char* why) override;

    ServerOptions options_;
    ENetHost* host_ = nullptr;
    std::unique_ptr<WsListener> ws_;
    std::unordered_map<uint32_t, uint32_t> wsClients_;  // WebSocket connection -> client id
    std::unordered_map<uint32_t, std::unique_ptr<Client>> clients_;
    std::map<std::string, std::unique_ptr<Realm>> realms_;
    uint32_t nextClientId_ = 1;
    uint64_t nextRoomSeq_ = 1;
    double lastListPush_ = 0;
    double lastSweep_ = 0;
    ServerStats stats_;
};

}  // namespace zv::rooms
