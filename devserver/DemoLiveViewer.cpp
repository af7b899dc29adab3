/*
 * Builds the text frames of one burst for a room, in sending order. A fixed script of bodies goes
 * through one helper that wraps each in the same envelope, so frames differ only in their type
 * number and body. Nothing is sent here and no state is kept.
 */
#include "DemoLiveViewer.h"

#include <nlohmann/json.hpp>

namespace vidro::server {

namespace {
using Json = nlohmann::json;

std::string Frame(const std::string& room, int type, const Json& body) {
    return Json{
        {"type", "live"}, {"userId", ""}, {"roomId", room}, {"msgBody", {{"type", type}, {"body", body}}}}
        .dump();
}
} // namespace

std::vector<std::string> ViewerShow(const std::string& room) {
    std::vector<std::string> out;
    const char* names[] = {"Lin", "Bo", "Yu", "Kai"};
    for (int i = 0; i < 4; ++i)
        out.push_back(Frame(room, 0, {{"userId", "v" + std::to_string(i)}, {"nickname", names[i]}}));
    out.push_back(Frame(room, 2, {{"userId", "777"}, {"nickname", "Lin"}, {"msg", "What a view!"}}));
    // The markup is plain string content: only JSON escaping is applied, so the receiver gets the
    // tags as typed.
    out.push_back(Frame(
        room, 2, {{"userId", "v1"}, {"nickname", "<b>Bo</b>"}, {"msg", "<color=#ff0000>not red</color>"}}));
    out.push_back(Frame(room, 2, {{"userId", "v2"}, {"nickname", "Yu"}, {"msg", "Hello from the hills"}}));
    out.push_back(
        Frame(room, 3,
              {{"sender", "v3"}, {"giftType", 1}, {"total", 12}, {"senderNickname", "Kai"}, {"giftsId", 0}}));
    // The totals come out as 1, 10 and 3, which puts a two-digit count between two single ones.
    for (int gift = 1; gift <= 3; ++gift)
        out.push_back(Frame(room, 3,
                            {{"sender", "777"},
                             {"giftType", 2},
                             {"total", gift == 2 ? 10 : gift},
                             {"senderNickname", "Lin"},
                             {"giftsId", gift}}));
    out.push_back(Frame(room, 4, {{"follower", "v2"}, {"nickname", "Yu"}}));
    return out;
}

} // namespace vidro::server
