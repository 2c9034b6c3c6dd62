/*
 * Passes small pictures from a filming client to a watching one. When writing, a repeating timer
 * captures and encodes into byteImage and raises statusSend; LateUpdate lowers the flag and hands
 * the bytes to the service, so capturing and sending run at their own pace. When reading,
 * ReceiveFrame decodes, flips and shows. CallStart has to run first, since it starts the timer or
 * creates the buffer without which ReceiveFrame returns early.
 */
#include "online/SendViewEnemyNew.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "online/OnlineService.h"
#include "rooms.h"

SendViewEnemyNew::CaptureSource SendViewEnemyNew::captureSource;

void SendViewEnemyNew::CallStart() {
    statusSend = false;
    CancelInvoke("UpdateSendImage");
    // Four bytes per pixel: the default 60 x 80 gives 19200. The lower bound of 1 keeps the buffer
    // non-empty for a zero or negative size.
    const size_t bytes = static_cast<size_t>(std::max(widthImage, 1)) * std::max(heighImage, 1) * 4;
    if (isWriting) {
        sendImage.width = widthImage;
        sendImage.height = heighImage;
        sendImage.rgba.assign(bytes, 0);
        InvokeRepeating("UpdateSendImage", 0.1f, 0.1f, [this] { UpdateSendImage(); });
    } else {
        receiveImage_ = std::make_shared<zv::UiPicture>();
        receiveImage_->width = widthImage;
        receiveImage_->height = heighImage;
        receiveImage_->rgba.assign(bytes, 0);
    }
}

void SendViewEnemyNew::UpdateSendImage() {
    if (!isWriting || !Modules.startViewOnline || !captureSource) return;
    if (OnlineService::Get(engine()).Ping() > maxPing) return;
    if (!captureSource(widthImage, heighImage, sendImage)) return;
    // The reader drops pictures whose size differs from its own, so a capture of another size is
    // not worth encoding.
    if (sendImage.width != widthImage || sendImage.height != heighImage ||
        sendImage.rgba.size() != static_cast<size_t>(widthImage) * heighImage * 4)
        return;
    std::vector<uint8_t> jpeg = zv::EncodeJpeg(sendImage, jpegQuality);
    if (jpeg.empty()) return;
    byteImage = std::move(jpeg);
    statusSend = true;  // a newer picture replaces one not sent yet
    ++framesTaken;
}

void SendViewEnemyNew::LateUpdate() {
    if (!isWriting || !statusSend || !Modules.startViewOnline || viewId == 0) return;
    // Lowered before the send, so a refused frame is not tried again; the next capture raises it.
    statusSend = false;
    if (OnlineService::Get(engine()).SendFrame(viewId, byteImage)) ++framesSent;
}

void SendViewEnemyNew::ReceiveFrame(const std::vector<uint8_t>& bytes) {
    if (isWriting || !Modules.startViewOnline || !receiveImage_) return;
    zv::GameObject* target = myImage.Get();
    auto* img = target ? target->GetComponent<zv::Image>() : nullptr;
    if (!img) return;
    byteImage = bytes;
    if (!zv::DecodeJpeg(byteImage, decoded_) || decoded_.width != widthImage ||
        decoded_.height != heighImage) {
        // Only the first drop is logged; later ones just count.
        if (framesDropped++ == 0)
            ZV_WARN("online", "a live-view frame of the opponent is not a picture; dropped");
        return;
    }
    // With 80 rows, shown row 0 takes decoded row 79. The size must still be the one CallStart
    // used for receiveImage_.
    const size_t row = static_cast<size_t>(widthImage) * 4;
    for (int y = 0; y < heighImage; ++y)  // the renderer wants rows bottom-up
        std::copy_n(&decoded_.rgba[static_cast<size_t>(heighImage - 1 - y) * row], row,
                    &receiveImage_->rgba[y * row]);
    // The same picture object is reused for each frame, so the version is what marks its pixels as
    // changed.
    ++receiveImage_->version;
    img->picture = receiveImage_;
    ++framesShown;
}
