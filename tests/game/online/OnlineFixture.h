#pragma once
// The game's online part (room manager and its three dialogs) on an engine, talking through a room
// service client, with a scripted opponent on a second client. The game's record is one per process,
// so the opponent is played by the test, call by call, as another game would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "online/MessageFindOpponent.h"
#include "online/MessageNetwork.h"
#include "online/MessageRoom.h"
#include "online/NetworkMagnager.h"
#include "online/OnlineService.h"
#include "online/OnlineUiBuilder.h"
#include "progress/SaveLoadData.h"
#include "rooms.h"

/// The other player: a client that records what reaches it.
struct Opponent : zv::RoomsListener {
    zv::Rooms& rooms;
    std::vector<zv::RoomCall> calls;
    std::vector<zv::NetworkView> views;
    int refusals = 0;
    explicit Opponent(zv::Rooms& r) : rooms(r) { rooms.AddListener(this); }
    ~Opponent() override { rooms.RemoveListener(this); }
    void OnRoomCall(const zv::RoomCall& c) override { calls.push_back(c); }
    void OnNetworkInstantiate(const zv::NetworkView& v) override { views.push_back(v); }
    void OnJoinRandomFailed(zv::wire::Refusal) override { ++refusals; }
    void OnJoinRoomFailed(zv::wire::Refusal) override { ++refusals; }
    /// Sends a call to the game's room manager.
    void Send(const std::string& method, zv::wire::Target target, std::vector<zv::wire::Arg> args = {}) {
        rooms.Call(NetworkMagnager::kViewId, method, target, std::move(args));
    }
    /// Calls of that name received so far.
    int Count(const std::string& method) const {
        int n = 0;
        for (const auto& c : calls) n += c.method == method;
        return n;
    }
    /// The last call of that name (nullptr when none).
    const zv::RoomCall* Last(const std::string& method) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
};

/// Engine with the online part; the game's client and the opponent's are given by the test.
struct OnlineFixture : ::testing::Test {
    zv::Engine engine;
    OnlineParts parts;
    int runsStarted = 0;
    zv::Rooms* game = nullptr;
    Opponent* opponent = nullptr;
    std::vector<std::string> countdown;  // every text the countdown showed, in order

    /// Builds the online part on the game's client.
    void Build(zv::Rooms& gameRooms) {
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        Modules.engine = &engine;
        Modules.namePlayOnline = "Ann";
        Modules.iconAvatarNull = "star";
        game = &gameRooms;
        OnlineService::Set(game);
        zv::GameObject* layer = engine.CreateObject("Dialogs");
        parts = OnlineUiBuilder::BuildParts(engine, layer, nullptr, [this] { ++runsStarted; });
        engine.Step(0.0f);
    }
    void TearDown() override {
        // The manager listens to the game's client, which the test owns: it goes first.
        if (parts.manager) engine.Destroy(parts.manager);
        parts = {};
        OnlineService::Set(nullptr);
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    NetworkMagnager& Manager() const { return *parts.manager->GetComponent<NetworkMagnager>(); }
    MessageFindOpponent& Find() const { return *parts.findOpponent->GetComponent<MessageFindOpponent>(); }
    MessageNetwork& Browser() const { return *parts.network->GetComponent<MessageNetwork>(); }
    /// One frame of the game (the engine pumps the game's client) and a pump of the opponent's.
    void Frame(float dt = 0.05f) {
        engine.Step(dt);
        if (opponent) opponent->rooms.Pump();
        zv::GameObject* num = parts.findOpponent->FindDeep("NumLoading");
        if (UiHooks::Shown(num)) {
            const std::string t = UiHooks::Text(num);
            if (countdown.empty() || countdown.back() != t) countdown.push_back(t);
        }
    }
    /// Frames until done holds (at most seconds of game time; real waits for a real server).
    bool Until(const std::function<bool()>& done, float seconds, bool realTime = false) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f) && !done(); ++i) {
            Frame();
            if (realTime) usleep(5000);
        }
        return done();
    }
    void Run(float seconds, bool realTime = false) {
        Until([] { return false; }, seconds, realTime);
    }
};
