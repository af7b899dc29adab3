// A world whose request layer points at a fake API server answering the live endpoints, a WebSocket server
// for the room's socket, and a scene object carrying the room controller.
#pragma once

#include "engine/core/SceneObject.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveFacade.h"
#include "live/socket/IWebSocket.h"
#include "net/NetFixture.h"
#include "support/FakeWsServer.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace vr::testing {

inline nlohmann::json Envelope(nlohmann::json body) {
    return {{"code", "0"}, {"msg", ""}, {"body", std::move(body)}};
}

// The parameters of a request: a POST's JSON body, a GET's query.
inline nlohmann::json Params(const platform::testing::FakeApiServer::Request& r) {
    if (r.method == "POST")
        return nlohmann::json::parse(r.body, nullptr, false);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : r.query)
        out[k] = v;
    return out;
}

class LiveTest : public NetTest {
protected:
    platform::testing::FakeWsServer ws;
    engine::SceneObject* room{nullptr};
    LiveCommunicationCtrl* ctrl{nullptr};

    LiveTest() {
        LogIn(MakeLogin("101"));
        server.OnJson("/vr/live/online_report", Envelope(nlohmann::json::object()));
        server.OnJson("/vr/live/leave", Envelope(nlohmann::json::object()));
        server.OnJson("/vr/live/audiences",
                      Envelope({{"list", {{{"userId", "7"}, {"nickname", "Ann"}}}}, {"total", 40}}));
        server.OnJson("/vr/live/user/getGiftsList",
                      Envelope({{"Gifts", {{{"GiftsId", 3}, {"Name", "Rose"}, {"Status", 1}}}},
                                {"giftQuantity", {1, 10}}}));
        server.OnJson("/vr/live/user/getLiveSocialConnections", Envelope({{"isBlockStatus", 2}}));
        server.OnJson("/vr/live/chat/wsUrl", Envelope({{"wsUrl", ws.Url("/fresh")}}));
        Join("L1");
        room = engine::SceneObject::Create("LiveRoom");
        ctrl = room->AddComponent<LiveCommunicationCtrl>();
    }
    ~LiveTest() override {
        if (room && LiveCommunicationCtrl::Instance())
            engine::DestroyImmediate(room);
        IWebSocket::DestroyWebSocket();
    }

    // The join answer of a room: live (1), paused or ended, with the room's socket.
    void Join(const std::string& liveId, int liveStatus = 1, int isPaused = 0, double delay = 0) {
        std::string url = ws.Url("/room?liveId=" + liveId);
        server.On("/vr/live/join", [this, liveStatus, isPaused, delay, url](const auto& r) {
            auto reply = platform::testing::FakeApiServer::Reply::Json(
                Envelope({{"pullUrl", "rtmp://media/" + Params(r).value("liveId", std::string())},
                          {"liveStatus", liveStatus},
                          {"wsUrl", url},
                          {"isPaused", isPaused},
                          {"anchor", {{"userId", "502"}, {"nickname", "Mei"}, {"isFollowing", 2}}}}));
            reply.delaySeconds = delay;
            return reply;
        });
    }

    // Virtual time passes in quarter seconds, each with a real pause for the servers' answers to come.
    void Spin(double seconds, const std::function<bool()>& until = nullptr) {
        double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end && !(until && until())) {
            world.Advance(0.25);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            world.RunFrames(1);
        }
    }

    int Count(const std::string& path) { return static_cast<int>(server.RequestsTo(path).size()); }

    // States the room reported, as "State:text".
    std::vector<std::string> states;
    void Enter(const std::string& liveId) {
        ctrl->EnterRoom(liveId, 1, nullptr, [this](WebSocketProtocol::RoomState s, const std::string& text) {
            states.push_back(std::string(WebSocketProtocol::RoomStateName(s)) + ":" + text);
        });
    }
};

} // namespace vr::testing
