#pragma once
// A bare ENet client that speaks the room wire format byte for byte, so tests can play both a good
// client and a misbehaving one (forged calls, malformed or oversize messages, floods).
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "rooms_wire.h"

namespace zvtest {

/// One message as received.
struct WireMessage {
    zv::wire::Msg type{};
    std::vector<uint8_t> bytes;  ///< the whole message, type byte included
    uint8_t channel = 0;
    /// A reader placed after the type byte.
    zv::wire::Reader Body() const {
        zv::wire::Reader r(bytes.data(), bytes.size());
        r.U8();
        return r;
    }
};

/// A raw client.
class WireClient {
  public:
    WireClient() {
        static const bool init = enet_initialize() == 0;
        (void)init;
        host_ = enet_host_create(nullptr, 1, zv::wire::kChannelCount, 0, 0);
        host_->maximumPacketSize = 4 * zv::wire::kMaxMessage;
    }
    ~WireClient() {
        if (peer_ && !gone_) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    /// Connects the transport (no hello); false when it does not come up within a second.
    bool ConnectTransport(uint16_t port) {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        peer_ = enet_host_connect(host_, &a, zv::wire::kChannelCount, 0);
        return Wait([this] { return up_; }, 1000);
    }
    /// Connects and says hello; true once the lobby is joined.
    bool Join(uint16_t port, const std::string& version = "v1.0", const std::string& app = "zorvane") {
        if (!ConnectTransport(port)) return false;
        zv::wire::Writer w(zv::wire::Msg::Hello);
        w.U16(zv::wire::kProtocolVersion).Str(app).Str(version);
        Send(w);
        return WaitFor(zv::wire::Msg::LobbyJoined) != nullptr;
    }
    /// Sends a message on the reliable channel (or raw bytes on a channel).
    void Send(const zv::wire::Writer& w) { SendBytes(w.buf, zv::wire::kChannelReliable); }
    /// Sends bytes as one packet.
    void SendBytes(const std::vector<uint8_t>& b, uint8_t channel) {
        const uint32_t flags = channel == zv::wire::kChannelReliable ? ENET_PACKET_FLAG_RELIABLE
                                                                     : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        enet_peer_send(peer_, channel, enet_packet_create(b.data(), b.size(), flags));
        enet_host_flush(host_);
    }
    /// Services the connection for up to ms milliseconds or until pred holds.
    bool Wait(const std::function<bool()>& pred, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ENetEvent ev;
            if (enet_host_service(host_, &ev, 2) > 0) {
                do Handle(ev);
                while (enet_host_check_events(host_, &ev) > 0);
            }
        }
        return true;
    }
    /// Waits for the first not yet taken message of a type and takes it (nullptr on timeout).
    const WireMessage* WaitFor(zv::wire::Msg type, int ms = 1000) {
        const WireMessage* found = nullptr;
        Wait(
            [&] {
                taken_.resize(inbox.size(), false);
                for (size_t i = 0; i < inbox.size(); ++i)
                    if (!taken_[i] && inbox[i].type == type) {
                        found = &inbox[i];
                        taken_[i] = true;
                        return true;
                    }
                return false;
            },
            ms);
        return found;
    }
    /// Services for ms milliseconds and answers how many messages of a type arrived meanwhile.
    int CountFor(zv::wire::Msg type, int ms) {
        const size_t from = inbox.size();
        Wait([] { return false; }, ms);
        int n = 0;
        for (size_t i = from; i < inbox.size(); ++i) n += inbox[i].type == type;
        return n;
    }
    /// The transport is connected.
    bool Up() const { return up_ && !gone_; }
    /// The server ended the connection.
    bool Gone() const { return gone_; }
    /// Everything received, in order.
    std::deque<WireMessage> inbox;

  private:
    void Handle(const ENetEvent& ev) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) up_ = true;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) gone_ = true;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            WireMessage m;
            m.bytes.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            m.type = m.bytes.empty() ? zv::wire::Msg{} : static_cast<zv::wire::Msg>(m.bytes[0]);
            m.channel = ev.channelID;
            inbox.push_back(std::move(m));
            enet_packet_destroy(ev.packet);
        }
    }
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool up_ = false, gone_ = false;
    std::vector<bool> taken_;
};

}  // namespace zvtest
