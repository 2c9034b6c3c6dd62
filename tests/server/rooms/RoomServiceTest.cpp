// zorvane-rooms as a program on a loopback port, driven by bare wire clients.
#include <gtest/gtest.h>

#include "server/rooms/RoomServerProcess.h"
#include "server/rooms/WireClient.h"

using namespace zv::wire;
using zvtest::RoomServerProcess;
using zvtest::WireClient;
using zvtest::WireMessage;

namespace {

// The decoded body of a RoomEntered message, filled by ReadEntered. Here you is the actor number
// given to the receiving client and master the actor that may close the room; the two are equal
// for the client that created it.
struct Entered {
    bool created = false;
    std::string name;
    uint32_t you = 0, master = 0;
    std::vector<uint32_t> actors;
    bool open = true;
};

// Decodes in wire order, since each read moves the Reader on: created flag, name, one byte, open
// flag, two actor numbers, then a count byte and that many actors. Swapping two reads would shift
// every later field.
Entered ReadEntered(const WireMessage& m) {
    Reader r = m.Body();
    Entered e;
    e.created = r.U8() != 0;
    e.name = r.Str(kMaxName);
    // The value is not compared in these tests, but the byte has to be consumed so that the open
    // flag is read from its own place.
    r.U8();
    e.open = r.U8() != 0;
    e.you = r.U32();
    e.master = r.U32();
    const uint8_t n = r.U8();
    for (uint8_t i = 0; i < n; ++i) e.actors.push_back(r.U32());
    // Bytes left over here mean that this decoder and the service disagree about the layout.
    EXPECT_TRUE(r.Done());
    return e;
}

struct Listed {
    std::string name;
    int players, max;
    bool open;
};

// A 16-bit count comes first, then for each room its name, one byte each for players and places,
// and the open flag. A count of 0 gives an empty vector.
std::vector<Listed> ReadList(const WireMessage& m) {
    Reader r = m.Body();
    std::vector<Listed> out;
    const uint16_t n = r.U16();
    for (uint16_t i = 0; i < n; ++i) {
        Listed l;
        l.name = r.Str(kMaxName);
        l.players = r.U8();
        l.max = r.U8();
        l.open = r.U8() != 0;
        out.push_back(l);
    }
    EXPECT_TRUE(r.Done());
    return out;
}

// The list pushed last (waiting up to ms for a newer one).
std::vector<Listed> LatestList(WireClient& c, int ms = 400) {
    // Called for its waiting; the count it returns is not used.
    c.CountFor(Msg::RoomList, ms);
    // Searched from the back, so the newest list wins over those pushed earlier.
    for (auto it = c.inbox.rbegin(); it != c.inbox.rend(); ++it)
        if (it->type == Msg::RoomList) return ReadList(*it);
    // An inbox without a list gives the same empty result as a list without rooms.
    return {};
}

// A null m, as when WaitFor timed out, gives a pair of zero-valued enums, so the caller's
// comparison still runs without dereferencing it. Otherwise the first byte names the refused
// request and the second the reason.
std::pair<Request, Refusal> ReadRefused(const WireMessage* m) {
    if (!m) return {Request{}, Refusal{}};
    Reader r = m->Body();
    const auto req = static_cast<Request>(r.U8());
    return {req, static_cast<Refusal>(r.U8())};
}

// The 2 is the number of places, which the lobby list reports back as max. An empty name asks the
// service to make one up.
Writer CreateMsg(const std::string& name) {
    Writer w(Msg::CreateRoom);
    w.Str(name).U8(2);
    return w;
}

Writer JoinMsg(const std::string& name) {
    Writer w(Msg::JoinRoom);
    w.Str(name);
    return w;
}

// The body is a view number (1 here), the target byte, the method name and the arguments. The
// service passes it on as CallOut with the sender's actor in front, which is what StillInRoom
// looks at.
Writer CallMsg(Target t, const std::string& method, std::vector<Arg> args = {}) {
    Writer w(Msg::Call);
    w.U32(1).U8(static_cast<uint8_t>(t)).Str(method).Args(args);
    return w;
}

// View ids belong to an actor's range: the tests use 1001 for actor 1 and 2001 for actor 2, and an
// id from another actor's range gets the sender dropped. The template name is followed by seven
// floats, six zeros and a 1.
Writer InstantiateMsg(uint32_t id, const std::string& templ = "PreSyncServer") {
    Writer w(Msg::Instantiate);
    w.U32(id).Str(templ);
    for (int i = 0; i < 6; ++i) w.F32(0);
    w.F32(1);
    return w;
}

// The payload follows the view id without a length, so the receiver takes whatever remains in the
// message as the frame.
Writer FrameMsg(uint32_t view, size_t size, uint8_t fill = 7) {
    Writer w(Msg::Frame);
    w.U32(view);
    std::vector<uint8_t> bytes(size, fill);
    w.Raw(bytes.data(), bytes.size());
    return w;
}

// A room of two: a (master, actor 1) created "duel", b (actor 2) joined it.
struct Pair {
    WireClient a, b;
    // The waits fix the order: the room exists before b asks for it, which makes a actor 1 and b
    // actor 2, and a has heard of b before the test body starts. gtest's fatal assertions cannot
    // be used in a constructor, so a failed step is reported but construction goes on.
    explicit Pair(uint16_t port, const std::string& name = "duel") {
        EXPECT_TRUE(a.Join(port));
        EXPECT_TRUE(b.Join(port));
        a.Send(CreateMsg(name));
        EXPECT_NE(a.WaitFor(Msg::RoomEntered), nullptr);
        b.Send(JoinMsg(name));
        EXPECT_NE(b.WaitFor(Msg::RoomEntered), nullptr);
        EXPECT_NE(a.WaitFor(Msg::PlayerEntered), nullptr);
    }
};

// a still has its room and its connection: a call to All comes back stamped with its actor.
bool StillInRoom(WireClient& a, uint32_t actor) {
    a.Send(CallMsg(Target::All, "Probe"));
    // Calls stamped with another actor may still be queued and are passed over. A null from
    // WaitFor ends the loop, and the answer is then false.
    for (const WireMessage* m = a.WaitFor(Msg::CallOut); m; m = a.WaitFor(Msg::CallOut)) {
        Reader r = m->Body();
        if (r.U32() == actor) return a.Up();
    }
    return false;
}

// Builds raw messages by hand, for input that Writer's typed calls would not produce, such as a
// message cut short.
std::vector<uint8_t> bytes(std::initializer_list<uint8_t> b) {
    return std::vector<uint8_t>(b);
}

// Looks at what has already arrived and does not wait, so a caller checking for absence has to
// give the client time to receive first.
bool Has(const WireClient& c, Msg type) {
    for (const auto& m : c.inbox)
        if (m.type == type) return true;
    return false;
}

// gtest builds a new fixture object for each test, so each TEST_F gets its own server process and
// no rooms carry over. The member's destructor stops the process.
class RoomService : public ::testing::Test {
  protected:
    RoomServerProcess server;
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
    // port 0.
    void SetUp() override { ASSERT_NE(server.Port(), 0) << "zorvane-rooms did not start"; }
};

}  // namespace

TEST(RoomProgram, VersionAndCleanStopOnSigterm) {
    RoomServerProcess server;
    ASSERT_NE(server.Port(), 0);
    WireClient c;
    ASSERT_TRUE(c.Join(server.Port()));
    // Stop returns after the process has ended. 0 means that it handled SIGTERM and exited by
    // itself; death by the signal would give 128 + 15 = 143.
    EXPECT_EQ(server.Stop(), 0);
    // Connected clients hear that the service stops.
    const WireMessage* bye = c.WaitFor(Msg::Bye, 1000);
    ASSERT_NE(bye, nullptr);
    // Byte 0 of a message is its type, so the reason is at index 1.
    EXPECT_EQ(bye->bytes.at(1), static_cast<uint8_t>(ByeReason::Shutdown));
}

TEST_F(RoomService, MatchmakingFlowThroughLobbyRoomsAndLeaving) {
    WireClient a, b, c;
    ASSERT_TRUE(a.Join(server.Port()));
    ASSERT_TRUE(b.Join(server.Port()));
    ASSERT_TRUE(c.Join(server.Port()));
    EXPECT_TRUE(LatestList(a, 50).empty());

    // Nobody waits yet: a random join fails, then a room with a generated name is created.
    a.Send(Writer(Msg::JoinRandom));
    EXPECT_EQ(ReadRefused(a.WaitFor(Msg::Refused)), std::make_pair(Request::JoinRandom, Refusal::NoRoom));
    a.Send(CreateMsg(""));
    const Entered ea = ReadEntered(*a.WaitFor(Msg::RoomEntered));
    EXPECT_TRUE(ea.created);
    EXPECT_FALSE(ea.name.empty());
    EXPECT_EQ(ea.you, ea.master);
    EXPECT_EQ(ea.actors, std::vector<uint32_t>{ea.you});

    // The lobby hears of the room, then the second player joins at random.
    auto list = LatestList(b);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, ea.name);
    EXPECT_EQ(list[0].players, 1);
    EXPECT_EQ(list[0].max, 2);
    b.Send(Writer(Msg::JoinRandom));
    const Entered eb = ReadEntered(*b.WaitFor(Msg::RoomEntered));
    EXPECT_FALSE(eb.created);
    EXPECT_EQ(eb.name, ea.name);
    EXPECT_EQ(eb.master, ea.you);
    EXPECT_EQ(eb.actors, (std::vector<uint32_t>{ea.you, eb.you}));
    const WireMessage* pe = a.WaitFor(Msg::PlayerEntered);
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->Body().U32(), eb.you);

    // Full now; the master closes it for the race; a third player is refused either way.
    c.Send(JoinMsg(ea.name));
    // The room is still open at this point, so the refusal can come only from its two places being
    // taken.
    EXPECT_EQ(ReadRefused(c.WaitFor(Msg::Refused)), std::make_pair(Request::Join, Refusal::Full));
    a.Send(Writer(Msg::CloseRoom));
    // RoomOpen carries a change of the open flag in either direction, so closing is announced with
    // it too.
    EXPECT_NE(b.WaitFor(Msg::RoomOpen), nullptr);
    list = LatestList(c);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].open);
    EXPECT_EQ(list[0].players, 2);

    // The joiner leaves: back in the lobby; the master stays, still master.
    b.Send(Writer(Msg::LeaveRoom));
    EXPECT_NE(b.WaitFor(Msg::RoomLeft), nullptr);
    EXPECT_NE(b.WaitFor(Msg::LobbyJoined), nullptr);
    const WireMessage* pl = a.WaitFor(Msg::PlayerLeft);
    ASSERT_NE(pl, nullptr);
    Reader r = pl->Body();
    // PlayerLeft holds the actor that left, then the master from now on, which is unchanged here
    // because the joiner was the one to go.
    EXPECT_EQ(r.U32(), eb.you);
    EXPECT_EQ(r.U32(), ea.you);

    // The last player leaves: the room is gone from the list.
    a.Send(Writer(Msg::LeaveRoom));
    EXPECT_NE(a.WaitFor(Msg::RoomLeft), nullptr);
    EXPECT_TRUE(LatestList(c).empty());
}

// Two rooms are set up so that each refusal has a single cause: "duel" is open but full, "waiting"
// has a free place but is closed. A random join can therefore use neither.
TEST_F(RoomService, RefusalsOfCreateAndJoin) {
    Pair p(server.Port(), "duel");
    WireClient c, d;
    ASSERT_TRUE(c.Join(server.Port()));
    ASSERT_TRUE(d.Join(server.Port()));
    d.Send(CreateMsg("waiting"));
    ASSERT_NE(d.WaitFor(Msg::RoomEntered), nullptr);
    d.Send(Writer(Msg::CloseRoom));
    ASSERT_NE(d.WaitFor(Msg::RoomOpen), nullptr);

    struct Case {
        const char* what;
        Writer msg;
        Request request;
        Refusal reason;
    };
    const Case cases[] = {
        {"duplicate name", CreateMsg("duel"), Request::Create, Refusal::NameTaken},
        {"name with a control character", CreateMsg("du\nel"), Request::Create, Refusal::BadName},
        {"name too long", CreateMsg(std::string(kMaxName + 1, 'x')), Request::Create, Refusal::BadName},
        {"no such room", JoinMsg("nowhere"), Request::Join, Refusal::NotFound},
        {"room full", JoinMsg("duel"), Request::Join, Refusal::Full},
        {"room closed", JoinMsg("waiting"), Request::Join, Refusal::Closed},
        {"no open room with a place", Writer(Msg::JoinRandom), Request::JoinRandom, Refusal::NoRoom},
    };
    // One client sends all the cases in turn. This works because a refusal leaves it connected and
    // in no room, so the next request starts from the same state.
    for (const Case& k : cases) {
        c.Send(k.msg);
        EXPECT_EQ(ReadRefused(c.WaitFor(Msg::Refused)), std::make_pair(k.request, k.reason)) << k.what;
    }
    // In a room already: another create is refused, the room kept.
    p.b.Send(CreateMsg("second"));
    EXPECT_EQ(ReadRefused(p.b.WaitFor(Msg::Refused)),
              std::make_pair(Request::Create, Refusal::AlreadyInRoom));
    EXPECT_TRUE(StillInRoom(p.b, 2));
}

// The room is open with one of two places free, so the version given in the hello is the sole
// thing that keeps b out. A join by exact name is answered as if the room did not exist.
TEST_F(RoomService, DifferentGameVersionsNeverMeet) {
    WireClient a, b;
    ASSERT_TRUE(a.Join(server.Port(), "v1.0"));
    ASSERT_TRUE(b.Join(server.Port(), "v2.0"));
    a.Send(CreateMsg("duel"));
    ASSERT_NE(a.WaitFor(Msg::RoomEntered), nullptr);
    EXPECT_TRUE(LatestList(b).empty());
    b.Send(Writer(Msg::JoinRandom));
    EXPECT_EQ(ReadRefused(b.WaitFor(Msg::Refused)).second, Refusal::NoRoom);
    b.Send(JoinMsg("duel"));
    EXPECT_EQ(ReadRefused(b.WaitFor(Msg::Refused)).second, Refusal::NotFound);
}

TEST_F(RoomService, MasterLeavingPromotesTheOtherAndTakesItsViews) {
    Pair p(server.Port());
    p.a.Send(InstantiateMsg(1001));
    const WireMessage* inst = p.b.WaitFor(Msg::InstantiateOut);
    ASSERT_NE(inst, nullptr);
    Reader r = inst->Body();
    // InstantiateOut starts with the owner's actor, then the view id and the template name as they
    // were sent.
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 1001u);
    EXPECT_EQ(r.Str(kMaxName), "PreSyncServer");

    p.a.Send(Writer(Msg::LeaveRoom));
    const WireMessage* d = p.b.WaitFor(Msg::DestroyOut);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Body().U32(), 1001u);
    const WireMessage* pl = p.b.WaitFor(Msg::PlayerLeft);
    ASSERT_NE(pl, nullptr);
    Reader lr = pl->Body();
    EXPECT_EQ(lr.U32(), 1u);
    EXPECT_EQ(lr.U32(), 2u);  // b is master now and may close the room
    p.b.Send(Writer(Msg::CloseRoom));
    // The answer proves the promotion: a CloseRoom from a player who is not master brings no
    // RoomOpen.
    EXPECT_NE(p.b.WaitFor(Msg::RoomOpen), nullptr);
}

TEST_F(RoomService, CallsReachTheirTargetsStampedWithTheSenderInOrder) {
    Pair p(server.Port());
    // The zero byte in the middle checks that a bytes argument is carried by length and not cut
    // off like a C string.
    const std::vector<uint8_t> jpeg = {0xff, 0xd8, 0x00, 0xff, 0xd9};
    p.b.Send(CallMsg(Target::MasterClient, "AskJoinRoom", {Arg::Text("Play42")}));
    p.b.Send(CallMsg(Target::Others, "SendSyncAvatar", {Arg::Bytes(jpeg)}));

    auto read = [](const WireMessage* m) {
        EXPECT_NE(m, nullptr);
        Reader r = m->Body();
        // Members in a braced initializer are evaluated left to right, so these reads follow the
        // wire order; ordinary function arguments would not guarantee that. The comma expression
        // reads and drops the byte between the view and the method name.
        struct {
            uint32_t sender, view;
            std::string method;
            std::vector<Arg> args;
        } out{r.U32(), r.U32(), (r.U8(), r.Str(kMaxName)), r.Args()};
        EXPECT_TRUE(r.Done());
        return out;
    };
    // With two players, a is both the master and the one other player, so both of b's calls arrive
    // here, in the order they were sent.
    auto c1 = read(p.a.WaitFor(Msg::CallOut));
    EXPECT_EQ(c1.sender, 2u);
    EXPECT_EQ(c1.method, "AskJoinRoom");
    ASSERT_EQ(c1.args.size(), 1u);
    EXPECT_EQ(c1.args[0].text(), "Play42");
    auto c2 = read(p.a.WaitFor(Msg::CallOut));
    EXPECT_EQ(c2.method, "SendSyncAvatar");
    ASSERT_EQ(c2.args.size(), 1u);
    EXPECT_EQ(c2.args[0].kind, ArgKind::Bytes);
    EXPECT_EQ(c2.args[0].data, jpeg);
    // All includes the sender. (Order holds per sender, so a speaks once b's calls are in.)
    p.a.Send(CallMsg(Target::All, "SendStartGame"));
    auto c3 = read(p.a.WaitFor(Msg::CallOut));
    EXPECT_EQ(c3.method, "SendStartGame");
    EXPECT_EQ(c3.sender, 1u);
    auto c4 = read(p.b.WaitFor(Msg::CallOut));
    EXPECT_EQ(c4.method, "SendStartGame");
    EXPECT_EQ(c4.sender, 1u);
    // Nothing addressed to the master went to b.
    EXPECT_EQ(p.b.CountFor(Msg::CallOut, 100), 0);
}

TEST_F(RoomService, FramesRelayStampedOnTheStreamChannelAndPingAnswers) {
    Pair p(server.Port());
    p.a.Send(InstantiateMsg(1001));
    ASSERT_NE(p.b.WaitFor(Msg::InstantiateOut), nullptr);
    p.a.SendBytes(FrameMsg(1001, 2048).buf, kChannelStream);
    const WireMessage* f = p.b.WaitFor(Msg::FrameOut);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->channel, kChannelStream);
    Reader r = f->Body();
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 1001u);
    EXPECT_EQ(r.Rest(), std::vector<uint8_t>(2048, 7));
    // A view that is not the sender's, or no view at all: nothing is relayed.
    p.b.SendBytes(FrameMsg(1001, 64).buf, kChannelStream);
    // Id 2005 lies in b's own range but was not instantiated, while 1001 exists but belongs to a.
    // Both conditions have to hold before a frame is relayed.
    p.b.SendBytes(FrameMsg(2005, 64).buf, kChannelStream);
    // Silence can be observed only over a span of time, so this waits 150 ms.
    EXPECT_EQ(p.a.CountFor(Msg::FrameOut, 150), 0);

    Writer ping(Msg::Ping);
    ping.U32(0xC0FFEE);
    p.a.Send(ping);
    const WireMessage* pong = p.a.WaitFor(Msg::Pong);
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->Body().U32(), 0xC0FFEEu);
}

TEST_F(RoomService, LateJoinerSeesEarlierViews) {
    WireClient a, b;
    ASSERT_TRUE(a.Join(server.Port()));
    ASSERT_TRUE(b.Join(server.Port()));
    a.Send(CreateMsg("duel"));
    ASSERT_NE(a.WaitFor(Msg::RoomEntered), nullptr);
    a.Send(InstantiateMsg(1001));
    a.Send(Writer(Msg::Ping).U32(1));
    ASSERT_NE(a.WaitFor(Msg::Pong), nullptr);  // the instantiate is in before b comes
    b.Send(JoinMsg("duel"));
    ASSERT_NE(b.WaitFor(Msg::RoomEntered), nullptr);
    // The view was created before b came, so b can learn of it only if the service keeps the
    // room's views and sends them to a joiner.
    const WireMessage* inst = b.WaitFor(Msg::InstantiateOut);
    ASSERT_NE(inst, nullptr);
    Reader r = inst->Body();
    r.U32();
    EXPECT_EQ(r.U32(), 1001u);
}

// Misbehaviour of the joiner b: each is ignored (b stays) or drops b, and the room with a goes on.
TEST_F(RoomService, ForgedAndBrokenMessagesAreIgnoredOrDropTheSenderOnly) {
    // One misbehaviour: act performs it as b, and dropped says whether b must lose its connection
    // or keep its place in the room.
    struct Case {
        const char* what;
        std::function<void(WireClient&)> act;
        bool dropped;
    };
    const Case cases[] = {
        {"close the room as non-master", [](WireClient& b) { b.Send(Writer(Msg::CloseRoom)); }, false},
        {"destroy a view of the master", [](WireClient& b) { b.Send(Writer(Msg::Destroy).U32(1001)); },
         false},
        {"frame for the master's view",
         [](WireClient& b) { b.SendBytes(FrameMsg(1001, 32).buf, kChannelStream); }, false},
        {"instantiate in the master's id range", [](WireClient& b) { b.Send(InstantiateMsg(1002)); }, true},
        {"oversize call (70 KB)",
         [](WireClient& b) {
             // 70000 bytes is more than the 65536 of a 64 KB message limit, even before the method
             // name is counted.
             b.Send(CallMsg(Target::Others, "SendSyncAvatar", {Arg::Bytes(std::vector<uint8_t>(70000, 1))}));
         },
         true},
        {"oversize frame (70 KB)",
         [](WireClient& b) { b.SendBytes(FrameMsg(2001, 70000).buf, kChannelStream); }, true},
        {"truncated call",
         [](WireClient& b) {
             // After the type byte two bytes remain, but a call's first field, the view number,
             // needs four.
             b.SendBytes(bytes({7, 1, 0}), kChannelReliable);
         },
         true},
        {"call with trailing bytes",
         [](WireClient& b) {
             Writer w = CallMsg(Target::Others, "SendKickPlayer");
             // The call is complete before this byte, so the refusal must come from checking that
             // nothing follows the arguments.
             w.U8(0x55);
             b.Send(w);
         },
         true},
        {"bad call target", [](WireClient& b) { b.Send(Writer(Msg::Call).U32(1).U8(9).Str("X").U8(0)); },
         true},
        {"unknown message type",
         [](WireClient& b) {
             b.SendBytes(bytes({200, 1, 2}), kChannelReliable);
         },
         true},
        {"empty message", [](WireClient& b) { b.SendBytes({}, kChannelReliable); }, true},
        {"second hello",
         [](WireClient& b) { b.Send(Writer(Msg::Hello).U16(kProtocolVersion).Str("z").Str("v")); }, true},
        {"flood of 2000 pings",
         [](WireClient& b) {
             for (int i = 0; i < 2000; ++i) b.Send(Writer(Msg::Ping).U32(i));
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // All cases share one server, so the index from the pointer difference gives each its own
        // room: "duel-0", "duel-1" and so on. Rooms left from earlier cases then cannot cause
        // NameTaken.
        Pair p(server.Port(), std::string("duel-") + std::to_string(&k - cases));
        p.a.Send(InstantiateMsg(1001));
        // View 1001 must exist before b acts, or the cases that target it would be ignored for the
        // wrong reason.
        ASSERT_NE(p.b.WaitFor(Msg::InstantiateOut), nullptr);
        k.act(p.b);
        if (k.dropped) {
            EXPECT_TRUE(p.b.Wait([&] { return p.b.Gone(); }, 1500));
            const WireMessage* pl = p.a.WaitFor(Msg::PlayerLeft);
            ASSERT_NE(pl, nullptr);
            EXPECT_EQ(pl->Body().U32(), 2u);
        } else {
            // Gives a 100 ms to receive whatever the service might have relayed; without the wait,
            // the absence checks below could pass too early.
            p.a.CountFor(Msg::FrameOut, 100);
            EXPECT_FALSE(Has(p.a, Msg::FrameOut));
            EXPECT_FALSE(Has(p.a, Msg::RoomOpen));
            EXPECT_FALSE(Has(p.a, Msg::PlayerLeft));
            EXPECT_FALSE(Has(p.a, Msg::DestroyOut));
            EXPECT_TRUE(StillInRoom(p.b, 2));
        }
        // Checked in both branches: whatever b did, a keeps its room and connection.
        EXPECT_TRUE(StillInRoom(p.a, 1));
    }
}

// The client stays in the lobby throughout. Messages that need a room are dropped without an
// answer there, and unlike malformed ones they do not cost the connection.
TEST_F(RoomService, CallsAndViewsOutsideARoomAreIgnored) {
    WireClient c;
    ASSERT_TRUE(c.Join(server.Port()));
    c.Send(CallMsg(Target::All, "SendStartGame"));
    c.Send(InstantiateMsg(1001));
    c.SendBytes(FrameMsg(1001, 16).buf, kChannelStream);
    c.Send(Writer(Msg::LeaveRoom));
    c.Send(Writer(Msg::CloseRoom));
    EXPECT_EQ(c.CountFor(Msg::CallOut, 150), 0);
    c.Send(Writer(Msg::Ping).U32(5));
    // The Pong shows that the service still handles this client after the ignored messages.
    EXPECT_NE(c.WaitFor(Msg::Pong), nullptr);
    EXPECT_TRUE(c.Up());
}

TEST_F(RoomService, HelloIsRequiredAndChecked) {
    WireClient early, wrongProtocol;
    // ConnectTransport is used in place of Join so that the test itself chooses the first message:
    // here a CreateRoom with no hello before it, below a hello with a protocol number one too
    // high.
    ASSERT_TRUE(early.ConnectTransport(server.Port()));
    early.Send(CreateMsg("x"));
    EXPECT_TRUE(early.Wait([&] { return early.Gone(); }, 1500));
    ASSERT_TRUE(wrongProtocol.ConnectTransport(server.Port()));
    wrongProtocol.Send(Writer(Msg::Hello).U16(kProtocolVersion + 1).Str("zorvane").Str("v1.0"));
    const WireMessage* bye = wrongProtocol.WaitFor(Msg::Bye);
    ASSERT_NE(bye, nullptr);
    EXPECT_EQ(bye->bytes.at(1), static_cast<uint8_t>(ByeReason::Version));
}

TEST(RoomSilence, ASilentPlayerIsDroppedAndTheOtherStays) {
    // The fixture starts the server without arguments, so this test runs its own with the silence
    // limit lowered to 600 ms. The 4000 ms wait below leaves ample room for that limit to pass.
    RoomServerProcess server({"--silence-ms", "600"});
    ASSERT_NE(server.Port(), 0);
    Pair p(server.Port());
    // b stops answering (its host is no longer serviced); a keeps going and sees b leave.
    const WireMessage* pl = p.a.WaitFor(Msg::PlayerLeft, 4000);
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->Body().U32(), 2u);
    EXPECT_TRUE(StillInRoom(p.a, 1));
}
