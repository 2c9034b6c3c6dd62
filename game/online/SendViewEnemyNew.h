#pragma once
// One player's live view in an online race. The copy this client owns films: ten times a second, while
// the race runs and the ping to the room service is at most maxPing, it takes a widthImage x heighImage
// picture from the capture source and encodes it as JPEG; the next frame of the game sends the newest
// one as a stream frame of its network view (nothing when no new picture was taken). The other
// client's copy reads: each frame that arrives is decoded and shown in myImage; one that does not
// decode is dropped and the last picture stays. Buffers are made once per race. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "device.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
struct UiPicture;
}

/// The live-view stream component of a race's stream object.
class SendViewEnemyNew : public zv::ComponentT<SendViewEnemyNew> {
  public:
    /// Fills a picture of width x height (RGBA, top row first); false = nothing to film this time.
    using CaptureSource = std::function<bool(int width, int height, zv::Picture& out)>;
    /// Where writers film from (the race camera's offscreen picture, or a synthetic one headless).
    static CaptureSource captureSource;

    zv::Ref<zv::GameObject> myImage;  ///< where a received frame is shown (reader)
    int widthImage = 60;              ///< frame width in pixels
    int heighImage = 80;              ///< frame height in pixels
    bool isWriting = true;            ///< this copy films and sends (else receives and shows)
    int maxPing = 500;                ///< no frame is taken above this ping, in milliseconds
    int jpegQuality = 70;             ///< JPEG quality of a frame
    int viewId = 0;                   ///< the network view the frames belong to (writer)
    zv::Picture sendImage;            ///< capture buffer (writer)
    std::vector<uint8_t> byteImage;   ///< the last encoded frame (writer) or bytes received (reader)
    bool statusSend = false;          ///< a new frame waits to be sent
    int framesTaken = 0;              ///< pictures encoded so far (writer)
    int framesSent = 0;               ///< frames handed to the service (writer)
    int framesShown = 0;              ///< frames decoded and shown (reader)
    int framesDropped = 0;            ///< frames that did not decode (reader)

    void LateUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override { v(myImage); }

    /// Prepares the copy for its role (writer: starts filming every 0.1 s).
    void CallStart();
    /// One capture step (writer).
    void UpdateSendImage();
    /// A frame of the opponent's copy arrived (reader).
    void ReceiveFrame(const std::vector<uint8_t>& bytes);

  private:
    std::shared_ptr<zv::UiPicture> receiveImage_;  // decode buffer as shown (reader)
    zv::Picture decoded_;
};
