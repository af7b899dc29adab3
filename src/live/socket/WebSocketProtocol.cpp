/*
 * Does the untyped half of reading a frame: ParseEnvelope checks the text step by step and gives
 * the envelope or a reason, and the header's ParseTyped reads the same text again as a command's
 * own record.
 */
#include "live/socket/WebSocketProtocol.h"

namespace vr::WebSocketProtocol {

// Kept by hand beside WSCMD: 10 passes, 6 and 11 do not, so a new command above 10 needs this
// range widened.
bool IsKnownCommand(std::int32_t type) {
    return type >= 0 && type <= 10 && type != 6;
}

std::string_view RoomStateName(RoomState s) {
    switch (s) {
    case RoomState::Preparing:
        return "Preparing";
    case RoomState::Working:
        return "Working";
    case RoomState::End:
        return "End";
    case RoomState::Pause:
        return "Pause";
    case RoomState::Reset:
        return "Reset";
    }
    return "?";
}

std::optional<WSMsg> ParseEnvelope(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<WSMsg> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // Tested before parsing, so an oversized frame costs no JSON work.
    if (text.size() > kMaxFrameBytes)
        return fail("a frame of " + std::to_string(text.size()) + " bytes, over the limit");
    ReadReport report;
    Json j = ParseJsonText(text, report);
    if (!report.ok())
        return fail("not JSON");
    if (!j.is_object())
        return fail("not a JSON object");
    auto body = j.find("msgBody");
    if (body == j.end() || !body->is_object())
        return fail("no msgBody");
    WSMsg msg;
    ReadRecord(msg, j, report);
    if (!body->contains("type") || msg.msgBody.type < 0)
        return fail("no command number");
    return msg;
}

} // namespace vr::WebSocketProtocol
