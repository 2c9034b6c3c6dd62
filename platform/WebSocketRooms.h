#pragma once
// The browser's client of zorvane-rooms: the same wire messages as EnetRooms, carried by one WebSocket
// (ws:// or wss://) to the service's WebSocket endpoint, so a browser player meets desktop players in the
// same rooms. The browser delivers what arrives between frames; Pump hands it on as for ENet. Browser
// build only.
#include <string>

#include "rooms.h"

namespace zv {

/// The WebSocket client of zorvane-rooms.
class WebSocketRooms : public WireRooms {
  public:
    /// A client of the service at url ("ws://host:port"), greeting with appId.
    WebSocketRooms(std::string url, std::string appId);
    ~WebSocketRooms() override;
    WebSocketRooms(const WebSocketRooms&) = delete;
    WebSocketRooms& operator=(const WebSocketRooms&) = delete;

    bool Connect(const std::string& gameVersion) override;
    void Disconnect() override;
    int Ping() const override { return rttMs_; }

    /// True for an address this client can open (ws:// or wss:// and a host).
    static bool IsUrl(const std::string& url);

  protected:
    void Poll() override;
    bool SendWire(const std::vector<uint8_t>& message, bool stream) override;

  private:
    friend struct WebSocketCallbacks;  // the browser's callbacks, which call the three below
    void OnOpen();
    void OnMessage(const uint8_t* data, size_t size, bool text);
    void OnClose(unsigned code);
    void Close(RoomsDisconnect cause);
    std::string url_, appId_, version_;
    int socket_ = 0;
    bool open_ = false;
    bool byeSeen_ = false;
    int rttMs_ = 0;
    double pingSentMs_ = 0, lastPingMs_ = 0;
    uint32_t pingToken_ = 0;
};

}  // namespace zv
