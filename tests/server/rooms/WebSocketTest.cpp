// The room service's WebSocket endpoint: the handshake and frame rules on their own, then the real
// zorvane-rooms on loopback with a browser-like client beside an ENet one.
#include <gtest/gtest.h>

#include "rooms/WebSocket.h"
#include "server/rooms/RoomServerProcess.h"
#include "server/rooms/WireClient.h"
#include "server/rooms/WsClient.h"

using namespace zv::wire;
using zvtest::RoomServerProcess;
using zvtest::WireClient;
using zvtest::WsClient;
namespace ws = zv::rooms::ws;

namespace {

constexpr const char* kPage = "http://play.example:8080";

RoomServerProcess StartWithWebSocket() {
    return RoomServerProcess({"--websocket", "127.0.0.1:0", "--allow-origin", kPage});
}

// A masked client frame as a browser sends it.
std::vector<uint8_t> ClientFrame(uint8_t first, const std::vector<uint8_t>& payload) {
    WsClient c;
    std::vector<uint8_t> f = c.FrameHeader(first & 0x0f, payload.size(), true, (first & 0x80) != 0, payload);
    f[0] = first;
    return f;
}

}  // namespace

TEST(WebSocketProtocol, AcceptKeyIsTheOneOfTheStandard) {
    // The worked example of RFC 6455, section 1.3.
    EXPECT_EQ(ws::AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketProtocol, FramesAreReassembledAndRuleBreakersRefused) {
    using R = ws::FrameReader::Result;
    {
        // A message in two fragments with a ping between them, fed a byte at a time.
        ws::FrameReader r(100);
        std::vector<uint8_t> bytes = ClientFrame(0x02, {1, 2, 3});  // binary, not final
        for (auto part : {ClientFrame(0x89, {9}), ClientFrame(0x80, {4, 5})})
            bytes.insert(bytes.end(), part.begin(), part.end());
        std::vector<R> seen;
        for (uint8_t b : bytes) {
            r.Feed(&b, 1);
            for (R x = r.Next(); x != R::NeedMore; x = r.Next()) {
                seen.push_back(x);
                if (x == R::Message) {
                    EXPECT_EQ(r.message(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
                }
            }
        }
        EXPECT_EQ(seen, (std::vector<R>{R::Ping, R::Message}));
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ws::CloseCode code;
    };
    std::vector<uint8_t> unmasked = {0x82, 0x01, 0x01};
    std::vector<uint8_t> huge = ClientFrame(0x82, {});
    huge[1] = 0x80 | 127;
    huge.insert(huge.begin() + 2, {0, 0, 0, 0, 0, 0, 0x01, 0x00});  // 256 bytes declared, none sent
    const std::vector<Case> cases = {
        {"unmasked", unmasked, ws::CloseCode::Protocol},
        {"oversize (refused from the header)", huge, ws::CloseCode::TooBig},
        {"text", ClientFrame(0x81, {'h', 'i'}), ws::CloseCode::Unsupported},
        {"reserved bit", ClientFrame(0xc2, {1}), ws::CloseCode::Protocol},
        {"unknown opcode", ClientFrame(0x83, {1}), ws::CloseCode::Protocol},
        {"fragmented ping", ClientFrame(0x09, {1}), ws::CloseCode::Protocol},
        {"continuation first", ClientFrame(0x80, {1}), ws::CloseCode::Protocol},
        {"fragments above the limit",
         [] {
             std::vector<uint8_t> b = ClientFrame(0x02, std::vector<uint8_t>(80, 1));
             auto more = ClientFrame(0x80, std::vector<uint8_t>(30, 1));
             b.insert(b.end(), more.begin(), more.end());
             return b;
         }(),
         ws::CloseCode::TooBig},
    };
    for (const Case& c : cases) {
        ws::FrameReader r(100);
        r.Feed(c.bytes.data(), c.bytes.size());
        R x = r.Next();
        while (x == R::Message || x == R::Ping) x = r.Next();
        EXPECT_EQ(x, R::Error) << c.what;
        EXPECT_EQ(r.error(), c.code) << c.what;
        EXPECT_EQ(r.Buffered(), 0u) << c.what << ": nothing is kept of a broken stream";
    }
}

TEST(WebSocketEndpoint, HandshakeAndTheLobby) {
    RoomServerProcess server = StartWithWebSocket();
    ASSERT_NE(server.WsPort(), 0) << "zorvane-rooms did not open its WebSocket endpoint";
    WsClient c;
    ASSERT_TRUE(c.Connect(server.WsPort()));
    EXPECT_EQ(c.Handshake(WsClient::Request(std::string("Origin: ") + kPage + "\r\n")), 101);
    EXPECT_NE(c.response.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos)
        << c.response;
    // The hello in two fragments: the lobby answers as it does over ENet.
    Writer hello(Msg::Hello);
    hello.U16(kProtocolVersion).Str("zorvane").Str("v1.0");
    const std::vector<uint8_t> h = hello.buf;
    c.SendFrame(2, std::vector<uint8_t>(h.begin(), h.begin() + 3), true, false);
    c.SendFrame(0, std::vector<uint8_t>(h.begin() + 3, h.end()));
    EXPECT_NE(c.WaitFor(Msg::Welcome), nullptr);
    EXPECT_NE(c.WaitFor(Msg::LobbyJoined), nullptr);
    EXPECT_NE(c.WaitFor(Msg::RoomList), nullptr);
    // A ping frame is answered with its payload; a wire ping with its token.
    c.SendFrame(9, {7, 7});
    Writer ping(Msg::Ping);
    ping.U32(0xabcd1234);
    c.Send(ping);
    const zvtest::WsFrame* pong = c.WaitFor(Msg::Pong);
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->Body().U32(), 0xabcd1234u);
    bool framePong = false;
    for (const auto& f : c.inbox) framePong |= f.op == 10 && f.payload == std::vector<uint8_t>{7, 7};
    EXPECT_TRUE(framePong);
    // A close is answered with a close, then the connection ends.
    c.SendFrame(8, {0x03, 0xe8});
    const auto [code, ended] = c.WaitClosed();
    EXPECT_EQ(code, 1000);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(c.maskedFromServer);
}

TEST(WebSocketEndpoint, BadHandshakesAreRefused) {
    RoomServerProcess server = StartWithWebSocket();
    ASSERT_NE(server.WsPort(), 0);
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"a page of another origin", WsClient::Request("Origin: http://evil.example\r\n"), 403},
        {"an origin that only starts like the allowed one",
         WsClient::Request(std::string("Origin: ") + kPage + ".evil.example\r\n"), 403},
        {"two origins",
         WsClient::Request(std::string("Origin: ") + kPage + "\r\nOrigin: http://evil.example\r\n"), 400},
        {"another protocol version", WsClient::Request("", "dGhlIHNhbXBsZSBub25jZQ==", "8"), 426},
        {"a key that is not 16 bytes", WsClient::Request("", "c2hvcnQ="), 400},
        {"not a GET", WsClient::Request("", "dGhlIHNhbXBsZSBub25jZQ==", "13", "POST"), 405},
        {"a plain HTTP request", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400},
        {"headers without end", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a'), 431},
    };
    for (const Case& c : cases) {
        WsClient w;
        ASSERT_TRUE(w.Connect(server.WsPort()));
        EXPECT_EQ(w.Handshake(c.request), c.status) << c.what;
        EXPECT_TRUE(w.WaitClosed(2000).second) << c.what << ": the connection stays open";
    }
    // The allowed page, in other letter case, is let in.
    WsClient ok;
    ASSERT_TRUE(ok.Connect(server.WsPort()));
    EXPECT_EQ(ok.Handshake(WsClient::Request("Origin: HTTP://Play.Example:8080\r\n")), 101);
    EXPECT_TRUE(server.Running());
}

TEST(WebSocketEndpoint, RuleBreakingFramesDropTheSenderOnly) {
    RoomServerProcess server = StartWithWebSocket();
    ASSERT_NE(server.WsPort(), 0);
    WsClient bystander;
    ASSERT_TRUE(bystander.Join(server.WsPort(), kPage));
    {
        // An unmasked frame: the wire's Bye (malformed), then a protocol-error close.
        WsClient c;
        ASSERT_TRUE(c.Join(server.WsPort(), kPage));
        Writer w(Msg::JoinRandom);
        c.SendFrame(2, w.buf, false);
        const zvtest::WsFrame* bye = c.WaitFor(Msg::Bye);
        ASSERT_NE(bye, nullptr);
        EXPECT_EQ(bye->payload.at(1), static_cast<uint8_t>(ByeReason::Malformed));
        const auto [code, ended] = c.WaitClosed();
        EXPECT_EQ(code, 1002);
        EXPECT_TRUE(ended);
    }
    {
        // A frame declaring more than 64 KB: refused from its header, before any of it is sent.
        WsClient c;
        ASSERT_TRUE(c.Join(server.WsPort(), kPage));
        c.SendBytes(c.FrameHeader(2, kMaxMessage + 1, true, true, {}));
        const zvtest::WsFrame* bye = c.WaitFor(Msg::Bye);
        ASSERT_NE(bye, nullptr);
        EXPECT_EQ(bye->payload.at(1), static_cast<uint8_t>(ByeReason::Oversize));
        const auto [code, ended] = c.WaitClosed();
        EXPECT_EQ(code, 1009);
        EXPECT_TRUE(ended);
    }
    {
        // A wire message that does not parse is dropped as on ENet.
        WsClient c;
        ASSERT_TRUE(c.Join(server.WsPort(), kPage));
        c.SendFrame(2, {static_cast<uint8_t>(Msg::Destroy), 1});
        const zvtest::WsFrame* bye = c.WaitFor(Msg::Bye);
        ASSERT_NE(bye, nullptr);
        EXPECT_EQ(bye->payload.at(1), static_cast<uint8_t>(ByeReason::Malformed));
        EXPECT_TRUE(c.WaitClosed().second);
    }
    // The other browser goes on: a room of its own still opens.
    Writer create(Msg::CreateRoom);
    create.Str("still-here").U8(2);
    bystander.Send(create);
    EXPECT_NE(bystander.WaitFor(Msg::RoomEntered), nullptr);
}

TEST(WebSocketEndpoint, BrowserAndDesktopPlayersRaceInOneRoom) {
    RoomServerProcess server = StartWithWebSocket();
    ASSERT_NE(server.WsPort(), 0);
    WsClient browser;
    WireClient desktop;
    ASSERT_TRUE(browser.Join(server.WsPort(), kPage));
    ASSERT_TRUE(desktop.Join(server.Port()));

    // The browser opens a room; the desktop sees it in its lobby list and joins it.
    Writer create(Msg::CreateRoom);
    create.Str("mixed").U8(2);
    browser.Send(create);
    ASSERT_NE(browser.WaitFor(Msg::RoomEntered), nullptr);
    bool listed = false;
    for (int i = 0; i < 10 && !listed; ++i)
        if (const zvtest::WireMessage* m = desktop.WaitFor(Msg::RoomList, 300)) {
            Reader r = m->Body();
            listed = r.U16() == 1 && r.Str(kMaxName) == "mixed";
        }
    EXPECT_TRUE(listed);
    Writer join(Msg::JoinRoom);
    join.Str("mixed");
    desktop.Send(join);
    const zvtest::WireMessage* entered = desktop.WaitFor(Msg::RoomEntered);
    ASSERT_NE(entered, nullptr);
    const zvtest::WsFrame* pe = browser.WaitFor(Msg::PlayerEntered);
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->Body().U32(), 2u);

    // A race call each way, stamped with the sender's actor.
    Writer call(Msg::Call);
    call.U32(1).U8(static_cast<uint8_t>(Target::Others)).Str("StartRace").Args({Arg::Text("seed=42")});
    browser.Send(call);
    const zvtest::WireMessage* atDesktop = desktop.WaitFor(Msg::CallOut);
    ASSERT_NE(atDesktop, nullptr);
    Reader r = atDesktop->Body();
    EXPECT_EQ(r.U32(), 1u);
    r.U32();
    r.U8();
    EXPECT_EQ(r.Str(kMaxName), "StartRace");
    const std::vector<Arg> args = r.Args();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].text(), "seed=42");

    Writer back(Msg::Call);
    back.U32(1).U8(static_cast<uint8_t>(Target::Others)).Str("Ready").Args({});
    desktop.Send(back);
    const zvtest::WsFrame* atBrowser = browser.WaitFor(Msg::CallOut);
    ASSERT_NE(atBrowser, nullptr);
    Reader rb = atBrowser->Body();
    EXPECT_EQ(rb.U32(), 2u);
    rb.U32();
    rb.U8();
    EXPECT_EQ(rb.Str(kMaxName), "Ready");

    // A view of the desktop's, and its stream frames, reach the browser (over the frame channel on
    // ENet, inside the one WebSocket stream on the other side) and the browser's reach the desktop.
    Writer inst(Msg::Instantiate);
    inst.U32(2001).Str("Runner");
    for (int i = 0; i < 6; ++i) inst.F32(0);
    inst.F32(1);
    desktop.Send(inst);
    ASSERT_NE(browser.WaitFor(Msg::InstantiateOut), nullptr);
    Writer frame(Msg::Frame);
    frame.U32(2001).U8(0x5a).U8(0xa5);
    desktop.SendBytes(frame.buf, kChannelStream);
    const zvtest::WsFrame* f = browser.WaitFor(Msg::FrameOut);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->payload, (std::vector<uint8_t>{76, 2, 0, 0, 0, 0xd1, 0x07, 0, 0, 0x5a, 0xa5}));

    Writer binst(Msg::Instantiate);
    binst.U32(1001).Str("Runner");
    for (int i = 0; i < 6; ++i) binst.F32(0);
    binst.F32(1);
    browser.Send(binst);
    ASSERT_NE(desktop.WaitFor(Msg::InstantiateOut), nullptr);
    Writer bframe(Msg::Frame);
    bframe.U32(1001).U8(0x11);
    browser.Send(bframe);
    const zvtest::WireMessage* df = desktop.WaitFor(Msg::FrameOut);
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(df->channel, kChannelStream);
    EXPECT_EQ(df->bytes, (std::vector<uint8_t>{76, 1, 0, 0, 0, 0xe9, 0x03, 0, 0, 0x11}));

    // The browser's tab closes: the desktop hears it left and is master now.
    browser.SendFrame(8, {0x03, 0xe9});
    const zvtest::WireMessage* left = desktop.WaitFor(Msg::PlayerLeft, 2000);
    ASSERT_NE(left, nullptr);
    Reader rl = left->Body();
    EXPECT_EQ(rl.U32(), 1u);
    EXPECT_EQ(rl.U32(), 2u);
}
