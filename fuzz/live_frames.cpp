// Live socket frames: any text handed to the socket client's dispatch, with a listener on every command
// reading its typed message. Nothing the server sends may crash the room or be read half.
#include "live/socket/IWebSocket.h"
#include "support/FuzzRun.h"

#include <string>

namespace {

using namespace vr::WebSocketProtocol;

void Listen() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static int owner;
    vr::IWebSocket::AddMsgListener<WSEnter>(WSCMD::Enter, &owner, [](const WSEnter&) {});
    vr::IWebSocket::AddMsgListener<WSExit>(WSCMD::Exit, &owner, [](const WSExit&) {});
    vr::IWebSocket::AddMsgListener<WSChat>(WSCMD::Chat, &owner, [](const WSChat& m) {
        fuzzing::Expect(m.msgBody.body.msg.size() <= kMaxFrameBytes, "a chat line longer than its frame");
    });
    vr::IWebSocket::AddMsgListener<WSGift>(WSCMD::Gift, &owner, [](const WSGift&) {});
    vr::IWebSocket::AddMsgListener<WSLike>(WSCMD::Like, &owner, [](const WSLike&) {});
    vr::IWebSocket::AddMsgListener<WSRoomState>(WSCMD::RoomState, &owner, [](const WSRoomState&) {});
    for (auto cmd : {WSCMD::KickOut, WSCMD::BlockUser, WSCMD::Silence, WSCMD::UnSilence})
        vr::IWebSocket::AddMsgListener<WSUserManage>(cmd, &owner, [](const WSUserManage&) {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Listen();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto envelope = ParseEnvelope(text, &why);
    fuzzing::Expect(envelope.has_value() == why.empty(), "an envelope both read and refused");
    vr::IWebSocket::Dispatch(text);
    return 0;
}
