/*
 * Links the room service to the online dialogs and to the race. Dialogs make requests tagged with
 * a RoomFlow, and the service's callbacks use the tag to pick the dialog that gets the answer.
 * Inside a room the two clients exchange named calls, dispatched by OnRoomCall: names and avatars
 * first, then the handshake SendSyncServer, SendSyncClient, SendStartGame, which sets up a view
 * stream in each direction before the run starts. Leaving the room or losing the connection ends
 * in ResetRoom, which clears the shared state. Awake must run before any request, because it
 * obtains the service.
 */
#include "online/NetworkMagnager.h"

#include <algorithm>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "online/ButtonStatus.h"
#include "online/MessageFindOpponent.h"
#include "online/MessageNetwork.h"
#include "online/MessageRoom.h"
#include "online/OnlineService.h"
#include "online/SendViewEnemyNew.h"

using zv::wire::Arg;
using zv::wire::Refusal;
using zv::wire::Target;

zv::Picture NetworkMagnager::myPicture;

namespace {

// A picture scaled (nearest pixel) to side x side.
zv::Picture Scaled(const zv::Picture& in, int side) {
    if (in.width == side && in.height == side) return in;
    zv::Picture out;
    out.width = out.height = side;
    out.rgba.resize(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Integer division picks the source pixel: from 256 wide to a side of 128, x = 127
            // reads column 254. The result stays below the source size as x < side. Both callers
            // make sure the source has positive sides, since there would be no pixel to read
            // otherwise.
            const int sx = x * in.width / side, sy = y * in.height / side;
            std::copy_n(&in.rgba[(static_cast<size_t>(sy) * in.width + sx) * 4], 4,
                        &out.rgba[(static_cast<size_t>(y) * side + x) * 4]);
        }
    return out;
}

}  // namespace

void NetworkMagnager::Awake() {
    // Lets dialogs without a reference of their own find this object.
    Modules.networkManager = &gameObject();
    rooms_ = &OnlineService::Get(engine());
    rooms_->AddListener(this);
    receiveImage.width = receiveImage.height = kAvatarSize;
    receiveImage.rgba.assign(static_cast<size_t>(kAvatarSize) * kAvatarSize * 4, 255);
    // A crash in an online race leaves the room; the clean-up decides the result.
    zv::Ref<NetworkMagnager> self = this;
    // The hook lives in a global, so it keeps a reference and tests it on each call; OnDestroy
    // clears it.
    Modules.hooks.resetRoom = [self] {
        NetworkMagnager* m = self.Get();
        if (!m) return;
        // Leaving the track during a race ends the run as a game over (no result shown), yet the race
        // is lost all the same: the opponent sees this client leave and wins.
        if (m->raceLive && !Modules.startViewOnline && m->countRaceLoss) m->countRaceLoss();
        m->CancelRoom();
    };
}

void NetworkMagnager::OnDestroy() {
    // The service holds a pointer to this listener, which must be gone before the component is.
    // rooms_ is still null if Awake never ran.
    if (rooms_) rooms_->RemoveListener(this);
    Modules.hooks.resetRoom = nullptr;
}

void NetworkMagnager::VisitRefs(zv::RefVisitor& v) {
    v(messageFindBox)(messageNetwork)(
        messageRoom)(tranSyncServer)(tranSyncClient)(imageShowLive)(cameraRender)(syncWrite)(syncRead)(buttonPause);
}

MessageFindOpponent* NetworkMagnager::FindDialog() const {
    return messageFindBox.Get() ? messageFindBox->GetComponent<MessageFindOpponent>() : nullptr;
}
MessageNetwork* NetworkMagnager::Browser() const {
    return messageNetwork.Get() ? messageNetwork->GetComponent<MessageNetwork>() : nullptr;
}
MessageRoom* NetworkMagnager::Lobby() const {
    return messageRoom.Get() ? messageRoom->GetComponent<MessageRoom>() : nullptr;
}

void NetworkMagnager::Connect() {
    // The dialogs call this at each opening, so an existing connection is kept.
    if (!rooms_->IsConnected()) rooms_->Connect(OnlineService::kGameVersion);
}

void NetworkMagnager::DisconectNetwork() {
    rooms_->Disconnect();
}

void NetworkMagnager::CancelRoom() {
    // Nothing is cleaned up here: that follows in OnLeftRoom, so leaving by button, by kick or by
    // the reset hook takes one path.
    if (rooms_->InRoom()) rooms_->LeaveRoom();
}

bool NetworkMagnager::RequestCreate(const std::string& name, RoomFlow flow) {
    // The 2 limits the room to two players. The tag is written only after the service accepts, so
    // a refused request does not overwrite the tag of one still waiting for its answer.
    if (!rooms_->CreateRoom(name, 2)) return false;
    requestFlow = flow;
    return true;
}

bool NetworkMagnager::RequestJoinRandom(RoomFlow flow) {
    if (!rooms_->JoinRandomRoom()) return false;
    requestFlow = flow;
    return true;
}

bool NetworkMagnager::RequestJoin(const std::string& name, RoomFlow flow) {
    if (!rooms_->JoinRoom(name)) return false;
    requestFlow = flow;
    return true;
}

void NetworkMagnager::KickPlayer() {
    if (!rooms_->IsMasterClient() || Modules.listNamePlayer.size() < 2) return;
    // Tells OnPlayerLeftRoom that the coming departure was asked for, so the master keeps its
    // room. The guest is not removed from here: it gets its name and leaves by itself.
    kickPending = true;
    rooms_->Call(kViewId, "SendKickPlayer", Target::Others, {Arg::Text(Modules.listNamePlayer[1])});
}

void NetworkMagnager::SyncAvatar() {
    // Scaled trusts the stated size, so the buffer has to match it exactly: 100 x 50 pixels need
    // 20000 bytes. A picture that fails this, or that cannot be encoded, is announced with
    // SendNullAvatar instead.
    if (!Modules.fbMyAvatar.empty() && myPicture.width > 0 && myPicture.height > 0 &&
        myPicture.rgba.size() == static_cast<size_t>(myPicture.width) * myPicture.height * 4) {
        std::vector<uint8_t> jpeg = zv::EncodeJpeg(Scaled(myPicture, kAvatarSize), 85);
        if (!jpeg.empty()) {
            rooms_->Call(kViewId, "SendSyncAvatar", Target::Others, {Arg::Bytes(std::move(jpeg))});
            return;
        }
    }
    rooms_->Call(kViewId, "SendNullAvatar", Target::Others, {});
}

void NetworkMagnager::StartGame() {
    // Once per room, by the master, with both players in.
    if (!rooms_->InRoom() || !rooms_->IsMasterClient() || rooms_->PlayerCount() != 2 || handshakeDone) return;
    // Set before anything is sent: it blocks a second start, and SendSyncClient accepts the
    // guest's reply only when it is set.
    handshakeDone = true;
    rooms_->CloseRoom();
    // The stream object must be announced before the call below, because the guest looks for its
    // copy as soon as SendSyncServer arrives.
    syncWrite = MakeStreamCopy(tranSyncServer, true);
    rooms_->Call(kViewId, "SendSyncServer", Target::Others, {});
}

zv::GameObject* NetworkMagnager::MakeStreamCopy(const ObjRef& templ, bool writer) {
    const zv::GameObject* t = templ.Get();
    if (!t) return nullptr;
    // A writer is also instantiated through the service, which makes the other client build its
    // copy and gives the view id that frames are matched by. The local object is a separate clone.
    const int viewId = writer ? rooms_->Instantiate(t->name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)) : 0;
    zv::GameObject* copy = engine().Instantiate(*t, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    copy->SetActive(true);
    if (auto* stream = copy->GetComponent<SendViewEnemyNew>()) {
        // Role and view id are in place before CallStart, so the stream starts with both known.
        stream->isWriting = writer;
        stream->viewId = viewId;
        stream->CallStart();
    }
    return copy;
}

void NetworkMagnager::MakeReader(zv::GameObject* copy) {
    auto* stream = copy ? copy->GetComponent<SendViewEnemyNew>() : nullptr;
    // A copy without the stream component costs only the live picture; the handshake goes on.
    if (!stream) {
        ZV_WARN("online", "the opponent's view stream is missing; its live picture stays empty");
        return;
    }
    stream->myImage = imageShowLive;
    stream->isWriting = false;
    stream->CallStart();
}

zv::GameObject* NetworkMagnager::FindCopy(const std::string& name) const {
    for (const Remote& r : remote_)
        if (zv::GameObject* o = r.object.Get(); o && o->name == name) return o;
    return nullptr;
}

void NetworkMagnager::ResetRoom() {
    if (zv::GameObject* w = syncWrite.Get()) engine().Destroy(w);
    if (zv::GameObject* r = syncRead.Get()) engine().Destroy(r);
    syncWrite = {};
    syncRead = {};
    for (Remote& r : remote_)
        if (zv::GameObject* o = r.object.Get()) engine().Destroy(o);
    remote_.clear();
    // SendStartGame switches this camera on, so it runs only for the length of a race.
    if (zv::GameObject* cam = cameraRender.Get()) cam->SetActive(false);
    Modules.listNamePlayer.clear();
    handshakeDone = false;
    kickPending = false;
    // Decided from the moment the race started, not from when the panel first shows, so both players
    // always count the same race.
    if (Modules.startViewOnline && raceLive && showRaceResult) showRaceResult(false);
    // Cleared only after the test above, which needs it to tell a live race from a room that was
    // merely left.
    raceLive = false;
    if (zv::GameObject* pause = buttonPause.Get()) {
        // ButtonStatus is preferred when present; a plain Button is made interactable directly.
        if (auto* status = pause->GetComponent<ButtonStatus>())
            status->Enable();
        else if (auto* b = pause->GetComponent<zv::Button>())
            b->interactable = true;
    }
    if (MessageFindOpponent* find = FindDialog()) find->CancelTimers();
    UiHooks::Show(messageFindBox.Get(), false);
    UiHooks::Show(messageRoom.Get(), false);
}

// ---- service callbacks ----

void NetworkMagnager::OnCreatedRoom() {
    const RoomFlow flow = requestFlow;
    // The tag is taken and cleared at once, so it answers one request and cannot steer a later
    // callback.
    requestFlow = RoomFlow::none;
    const MessageFindOpponent* find = FindDialog();
    if (flow == RoomFlow::findOpponent && (!find || find->isClose)) {
        // The player gave up before the room came: leave it at once.
        rooms_->LeaveRoom();
        return;
    }
    // The creator is the master and takes index 0, where the dialogs look for the master's name.
    Modules.listNamePlayer = {Modules.namePlayOnline};
    handshakeDone = false;
    if (flow == RoomFlow::browser) {
        // The browser closes before the lobby opens, which stops its refresh timer; CallStart then
        // shows the room as "(1/2)".
        if (MessageNetwork* b = Browser()) b->ButtonCloseBox();
        UiHooks::Open(messageRoom.Get());
        if (MessageRoom* lobby = Lobby()) lobby->CallStart();
    }
}

void NetworkMagnager::OnJoinedRoom() {
    if (!rooms_->InRoom()) return;  // left again inside OnCreatedRoom
    const RoomFlow flow = requestFlow;
    if (rooms_->IsMasterClient()) return;  // the creator's list began in OnCreatedRoom
    requestFlow = RoomFlow::none;
    const MessageFindOpponent* find = FindDialog();
    if (flow == RoomFlow::findOpponent && (!find || find->isClose)) {
        rooms_->LeaveRoom();
        return;
    }
    handshakeDone = false;
    // The guest does not build the name list itself. It sends its name to the master, which
    // appends it and sends the whole list back in SendJoinRoom.
    rooms_->Call(kViewId, "AskJoinRoom", Target::MasterClient, {Arg::Text(Modules.namePlayOnline)});
    if (flow == RoomFlow::browser) {
        if (MessageNetwork* b = Browser()) b->ButtonCloseBox();
        UiHooks::Open(messageRoom.Get());
        if (MessageRoom* lobby = Lobby()) lobby->CallStart();
    }
}

void NetworkMagnager::OnJoinRandomFailed(Refusal) {
    const RoomFlow flow = requestFlow;
    // Must be cleared before the dialog is told: OnRandomJoinFailed requests a new room, which
    // sets a fresh tag that clearing afterwards would wipe.
    requestFlow = RoomFlow::none;
    if (flow == RoomFlow::findOpponent) {
        if (MessageFindOpponent* find = FindDialog()) find->OnRandomJoinFailed();
    } else if (flow == RoomFlow::browser) {
        if (MessageNetwork* b = Browser())
            b->ShowQuickMessage("No room is found at this time, please create a new room!", 1.0f);
    }
}

void NetworkMagnager::OnCreateRoomFailed(Refusal) {
    const RoomFlow flow = requestFlow;
    requestFlow = RoomFlow::none;
    // The message strip belongs to the browser, so only a request made there is answered with a
    // text.
    if (flow == RoomFlow::browser)
        if (MessageNetwork* b = Browser())
            b->ShowQuickMessage("Room name already exists, please enter another name!", 1.0f);
}

void NetworkMagnager::OnJoinRoomFailed(Refusal) {
    const RoomFlow flow = requestFlow;
    requestFlow = RoomFlow::none;
    if (flow == RoomFlow::browser)
        if (MessageNetwork* b = Browser())
            b->ShowQuickMessage("The race was started in this room, please choose another room!", 1.0f);
}

void NetworkMagnager::OnLeftRoom() {
    ResetRoom();
}

void NetworkMagnager::OnPlayerEnteredRoom(int) {}

void NetworkMagnager::OnPlayerLeftRoom(int) {
    if (kickPending && !Modules.startViewOnline && rooms_->IsMasterClient()) {
        // A kick keeps the master in its open room, ready for the next player.
        kickPending = false;
        // Only the master's own name stays, so UpdateStatus falls back to the "(1/2)" view with
        // its buttons disabled.
        if (Modules.listNamePlayer.size() > 1) Modules.listNamePlayer.resize(1);
        if (MessageRoom* lobby = Lobby(); lobby && UiHooks::Shown(messageRoom.Get())) lobby->UpdateStatus();
        return;
    }
    // The player who remains gets the result true, the opposite of the false that ResetRoom
    // reports for leaving a race oneself.
    if (Modules.startViewOnline && showRaceResult) showRaceResult(true);
    CancelRoom();
}

void NetworkMagnager::OnDisconnected(zv::RoomsDisconnect) {
    // A request cut off by the lost connection must not leave its tag for an answer in a later
    // session.
    requestFlow = RoomFlow::none;
    if (Modules.startViewOnline) ++Modules.failNow;
    ResetRoom();
}

void NetworkMagnager::OnRoomListUpdate(const std::vector<zv::RoomInfo>&) {
    // The passed list is not needed, as UpdateRooms reads the service's list itself. A hidden
    // browser is skipped and refreshes when it opens.
    if (MessageNetwork* b = Browser(); b && UiHooks::Shown(messageNetwork.Get())) b->UpdateRooms();
}

void NetworkMagnager::OnNetworkInstantiate(const zv::NetworkView& view) {
    const zv::GameObject* templ = nullptr;
    // The other client sends only a template name, and it is matched against the two stream
    // templates; no other object can be made this way.
    for (const ObjRef* t : {&tranSyncServer, &tranSyncClient})
        if (t->Get() && t->Get()->name == view.templ) templ = t->Get();
    if (!templ) {
        ZV_WARN("online", "the opponent made an unknown object \"%s\"; ignored", view.templ.c_str());
        return;
    }
    // One stream per player and race: a second copy of the same object is not made.
    if (FindCopy(templ->name + "(Clone)")) {
        ZV_WARN("online", "the opponent made a second \"%s\"; ignored", view.templ.c_str());
        return;
    }
    zv::GameObject* copy = engine().Instantiate(*templ, view.position, view.rotation);
    copy->SetActive(true);
    // The view id is kept with the copy so that later frames and the destroy message can find it.
    remote_.push_back({view.viewId, copy});
}

void NetworkMagnager::OnNetworkDestroy(int viewId) {
    for (auto it = remote_.begin(); it != remote_.end(); ++it)
        if (it->viewId == viewId) {
            if (zv::GameObject* o = it->object.Get()) engine().Destroy(o);
            // Erasing invalidates the iterator, so the loop has to end here.
            remote_.erase(it);
            return;
        }
}

void NetworkMagnager::OnStreamFrame(int sender, int viewId, const std::vector<uint8_t>& frame) {
    if (sender == rooms_->LocalActor()) return;
    zv::GameObject* reader = syncRead.Get();
    for (const Remote& r : remote_)
        if (r.viewId == viewId && r.object.Get() == reader && reader) {
            if (auto* stream = reader->GetComponent<SendViewEnemyNew>()) stream->ReceiveFrame(frame);
            return;
        }
}

void NetworkMagnager::OnRoomCall(const zv::RoomCall& call) {
    if (!rooms_->InRoom()) return;
    if (call.viewId != kViewId) return;
    auto text = [&call]() {
        return call.args.size() == 1 && call.args[0].kind == zv::wire::ArgKind::Text ? call.args[0].text()
                                                                                     : std::string();
    };
    // A call is accepted by name together with the number and kind of its arguments, so a handler
    // never reads an argument that is not there. A known name with the wrong arguments ends in the
    // warning at the bottom, like an unknown one.
    const bool oneText = call.args.size() == 1 && call.args[0].kind == zv::wire::ArgKind::Text;
    const std::string& m = call.method;
    if (m == "AskJoinRoom" && oneText)
        AskJoinRoom(call.sender, text());
    else if (m == "SendJoinRoom" && oneText)
        SendJoinRoom(call.sender, text());
    else if (m == "SendKickPlayer" && oneText)
        SendKickPlayer(call.sender, text());
    else if (m == "SendSyncAvatar" && call.args.size() == 1 && call.args[0].kind == zv::wire::ArgKind::Bytes)
        SendSyncAvatar(call.sender, call.args[0].data);
    else if (m == "SendNullAvatar" && call.args.empty())
        SendNullAvatar(call.sender);
    else if (m == "SendSyncServer" && call.args.empty())
        SendSyncServer(call.sender);
    else if (m == "SendSyncClient" && call.args.empty())
        SendSyncClient(call.sender);
    else if (m == "SendStartGame" && call.args.empty())
        SendStartGame(call.sender);
    else
        ZV_WARN("online", "ignored call \"%s\" from player %d", m.c_str(), call.sender);
}

// Checks who sent a call, while OnMasterOnly checks who received it. Both log a refusal, and the
// handler then returns without touching any state.
bool NetworkMagnager::FromMaster(int sender, const char* call) const {
    if (sender == rooms_->MasterActor()) return true;
    ZV_WARN("online", "ignored %s from player %d, who is not the room's master", call, sender);
    return false;
}

bool NetworkMagnager::OnMasterOnly(const char* call) const {
    if (rooms_->IsMasterClient()) return true;
    ZV_WARN("online", "ignored %s: it is for the room's master", call);
    return false;
}

// ---- remote calls ----

void NetworkMagnager::AskJoinRoom(int sender, const std::string& name) {
    if (!OnMasterOnly("AskJoinRoom") || sender == rooms_->LocalActor()) return;
    if (Modules.listNamePlayer.size() >= 2) return;  // a room holds two
    // Appending puts the guest at index 1, behind the master.
    Modules.listNamePlayer.push_back(name);
    // The whole list goes out rather than the new name alone, so the guest ends with the same
    // order: "A" and "B" travel as "A;B".
    rooms_->Call(kViewId, "SendJoinRoom", Target::Others,
                 {Arg::Text(ImportDataArray(Modules.listNamePlayer, ";"))});
    if (MessageRoom* lobby = Lobby(); lobby && UiHooks::Shown(messageRoom.Get())) lobby->UpdateStatus();
}

void NetworkMagnager::SendJoinRoom(int sender, const std::string& data) {
    if (!FromMaster(sender, "SendJoinRoom")) return;
    // Replaces the list instead of adding to it, so receiving it again does no harm.
    Modules.listNamePlayer = ExportDataArray(data, ";");
    if (MessageRoom* lobby = Lobby(); lobby && UiHooks::Shown(messageRoom.Get())) lobby->UpdateStatus();
}

void NetworkMagnager::SendKickPlayer(int sender, const std::string& name) {
    if (!FromMaster(sender, "SendKickPlayer")) return;
    // The guest leaves by its own request, and the master learns of it in OnPlayerLeftRoom.
    if (name == Modules.namePlayOnline && !rooms_->IsMasterClient()) CancelRoom();
}

void NetworkMagnager::SendSyncAvatar(int sender, const std::vector<uint8_t>& bytes) {
    if (sender == rooms_->LocalActor()) return;
    zv::Picture decoded;
    // Decoding alone is not enough: Scaled needs sides above zero.
    if (!zv::DecodeJpeg(bytes, decoded) || decoded.width <= 0 || decoded.height <= 0) {
        ZV_WARN("online", "the opponent's avatar is not a picture; ignored");
        return;
    }
    receiveImage = Scaled(decoded, kAvatarSize);
    auto pic = std::make_shared<zv::UiPicture>();
    pic->width = pic->height = kAvatarSize;
    pic->rgba.resize(receiveImage.rgba.size());
    const size_t row = static_cast<size_t>(kAvatarSize) * 4;
    for (int y = 0; y < kAvatarSize; ++y)  // the renderer wants rows bottom-up
        std::copy_n(&receiveImage.rgba[static_cast<size_t>(kAvatarSize - 1 - y) * row], row,
                    &pic->rgba[y * row]);
    // A replacement counts on from the picture it follows, so the two differ in version; after
    // CallStart has dropped the old one the count begins at 1.
    pic->version = enemyPicture ? enemyPicture->version + 1 : 1;
    enemyPicture = pic;
    // Serves as a mark, not as a sprite to load: UpdateAvatarEnemy tests that it is not empty and
    // then draws enemyPicture.
    Modules.fbEnemyAvatar = "online-opponent";
    if (MessageFindOpponent* find = FindDialog()) find->UpdateAvatarEnemy();
}

void NetworkMagnager::SendNullAvatar(int sender) {
    if (sender == rooms_->LocalActor()) return;
    if (MessageFindOpponent* find = FindDialog()) find->UpdateAvatarEnemy();
}

void NetworkMagnager::SendSyncServer(int sender) {
    // The guest's half of the handshake. The flag makes a repeated call do nothing, so one writer
    // is made per room.
    if (!FromMaster(sender, "SendSyncServer") || rooms_->IsMasterClient() || handshakeDone) return;
    handshakeDone = true;
    syncRead = FindCopy("PreSyncServer(Clone)");
    if (zv::GameObject* r = syncRead.Get()) MakeReader(r);
    // Made before the reply, because the master searches for its copy of this object when
    // SendSyncClient arrives.
    syncWrite = MakeStreamCopy(tranSyncClient, true);
    rooms_->Call(kViewId, "SendSyncClient", Target::MasterClient, {});
}

void NetworkMagnager::SendSyncClient(int sender) {
    // Accepted only after this master's own StartGame has set the flag; a reply without a
    // handshake is dropped.
    if (!OnMasterOnly("SendSyncClient") || sender == rooms_->LocalActor() || !handshakeDone) return;
    syncRead = FindCopy("PreSyncClient(Clone)");
    if (zv::GameObject* r = syncRead.Get()) MakeReader(r);
    // Sent to all, so that the master starts through the same handler as the guest.
    rooms_->Call(kViewId, "SendStartGame", Target::All, {});
}

void NetworkMagnager::SendStartGame(int sender) {
    if (!FromMaster(sender, "SendStartGame")) return;
    // Also stops a repeated start, since startViewOnline is set further down.
    if (Modules.statusGame != StatusGame::menu || Modules.startViewOnline) {
        ZV_WARN("online", "ignored SendStartGame: the main page is not in the menu");
        return;
    }
    if (zv::GameObject* cam = cameraRender.Get()) cam->SetActive(true);
    if (resetRaceView) resetRaceView();
    // Both flags are set before the run begins, because ResetRoom settles a race only when it
    // finds the two of them true.
    Modules.startViewOnline = true;
    raceLive = true;
    if (MessageFindOpponent* find = FindDialog()) find->CancelTimers();
    UiHooks::Show(messageFindBox.Get(), false);
    UiHooks::Show(messageRoom.Get(), false);
    // Comes last, when the view has been reset, the flags are set and the dialogs are hidden.
    if (startRun) startRun();
}

std::string NetworkMagnager::ImportDataArray(const std::vector<std::string>& list,
                                             const std::string& separator) {
    std::string out;
    // The separator goes before each entry except the first, so there is none at the end; an empty
    // list gives an empty text.
    for (size_t i = 0; i < list.size(); ++i) out += (i ? separator : "") + list[i];
    return out;
}

std::vector<std::string> NetworkMagnager::ExportDataArray(const std::string& text,
                                                          const std::string& separators) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        // Each character of separators splits by itself; the string is not matched as a whole.
        if (separators.find(c) != std::string::npos) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so the result has one entry more than there are
    // separators: "A;B" gives two, "A;" gives "A" and an empty one, and an empty text gives one
    // empty entry.
    out.push_back(cur);
    return out;
}
