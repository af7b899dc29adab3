// The anchor's scene "CreateLiveBroadcast" against the fake API server and a fake room socket: the live's
// registration, start, stop and statistics answers, and the forms as the anchor sees them.
#pragma once

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "live/LiveFixture.h"
#include "live/anchor/BroadcastLiveFacade.h"
#include "live/anchor/LiveAnchorMainMenuPanel.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/socket/IWebSocket.h"
#include "live/ui/LiveMemberPanels.h"
#include "shell/forms/UIManager.h"
#include "support/FakeWsServer.h"

#include <nlohmann/json.hpp>

namespace vr::testing {

// Taken from the constants of the live classes themselves, so a test follows when a form's path
// changes there.
inline constexpr const char* kQRForm = BroadcastLiveFacade::kQRPanel;
inline constexpr const char* kReadyForm = BroadcastLiveFacade::kReadyPanel;
inline constexpr const char* kEndForm = BroadcastLiveFacade::kEndPanel;
inline constexpr const char* kMenuForm = LiveAnchorMainMenuPanel::kPath;
inline constexpr const char* kOnlineForm = LiveAnchorMainMenuPanel::kOnlinePanel;
inline constexpr const char* kLimitForm = LiveAnchorMainMenuPanel::kManagePanel;
inline constexpr const char* kCardForm = LiveUserInfoPanel::kPath;
inline constexpr const char* kSheetForm = LiveMemberManagePanel::kPath;

// A frame of the anchor's room socket.
inline std::string RoomFrame(int type, const nlohmann::json& body) {
    // There are two types here: the outer one is the string "live", while the number passed in
    // goes inside msgBody beside the body. The room is fixed to A1, the same id Registration gives
    // as liveId.
    return nlohmann::json{
        {"type", "live"}, {"userId", ""}, {"roomId", "A1"}, {"msgBody", {{"type", type}, {"body", body}}}}
        .dump();
}

// Both ends are included: Members(1, 3) gives a1, a2 and a3. If from is greater than to the result
// is an empty array, not null.
inline nlohmann::json Members(int from, int to) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = from; i <= to; ++i)
        list.push_back({{"userId", "a" + std::to_string(i)}, {"nickname", "Viewer " + std::to_string(i)}});
    return list;
}

// The constructor logs in and prepares the server's answers. A test then calls OpenScene with the
// registration it wants, may join with JoinAsAnchor, and reads the forms through the helpers
// below.
class AnchorTest : public NetTest {
protected:
    platform::testing::FakeWsServer ws;

    AnchorTest() {
        LogIn(MakeLogin("101"));
        // Sends the room socket to the fake server above, so frames can be exchanged without a
        // real room.
        server.OnJson("/vr/live/chat/wsUrl", Envelope({{"wsUrl", ws.Url("/anchor?liveId=A1")}}));
        // The total agrees with the three members listed. A test that answers with another list
        // has to keep the two in step.
        server.OnJson("/vr/live/audiences", Envelope({{"list", Members(1, 3)}, {"total", 3}}));
        server.OnJson("/vr/live/user/getGiftsList", Envelope({{"Gifts", nlohmann::json::array()}}));
        server.OnJson("/vr/live/user/getGiftNum", Envelope({{"liveId", "A1"}, {"likeNum", 5}}));
        server.OnJson("/vr/live/start", Envelope(nlohmann::json::object()));
        server.OnJson("/vr/live/stop", Envelope({{"isFirstValidToday", true}}));
        server.OnJson("/vr/live/pause", Envelope(nlohmann::json::object()));
        server.OnJson("/vr/live/resume", Envelope(nlohmann::json::object()));
        server.OnJson("/vr/live/chat/send", Envelope(nlohmann::json::object()));
        server.OnJson("/vr/live/stats", Envelope({{"followerInc", 2},
                                                  {"audiences", 40},
                                                  {"followerAudienceNum", 13},
                                                  {"giftPersonel", 1},
                                                  {"likeNum", 12},
                                                  {"chatPersonel", 3},
                                                  {"startAt", 1000},
                                                  {"endAt", 1000 + 3725}}));
    }
    // The body of a destructor runs before the members and the base are destroyed, so the socket
    // is closed while the fake server it talks to still exists.
    ~AnchorTest() override { IWebSocket::DestroyWebSocket(); }

    static nlohmann::json Registration(int state, const std::string& push, const std::string& pull,
                                       int paused = 0) {
        return {
            {"state", state}, {"isPaused", paused}, {"liveId", "A1"}, {"pushUrl", push}, {"pullUrl", pull}};
    }
    // The answer is registered before the scene loads, so a request made while it opens already
    // finds it. The two frames let the scene's objects start before the test goes on.
    void OpenScene(const nlohmann::json& registration) {
        server.OnJson("/vr/live/register", Envelope(registration));
        engine::SceneManager::LoadScene("CreateLiveBroadcast");
        world.RunFrames(2);
    }
    BroadcastLiveFacade* facade() { return BroadcastLiveFacade::GetInstence(); }
    LiveCommunicationCtrl* ctrl() { return LiveCommunicationCtrl::Instance(); }
    // Gives null when there is no UI manager, so callers have to check the result as the helpers
    // below do.
    BaseUIForm* Form(const std::string& path) {
        auto* ui = UIManager::GetInstance();
        return ui ? ui->GetBaseUIFormWithName(path) : nullptr;
    }
    // A form can exist and still be hidden. It counts as showing only if it and every object above
    // it are active.
    bool Showing(const std::string& path) {
        auto* form = Form(path);
        return form && form->sceneObject()->activeInHierarchy();
    }
    // An object of a form by name, or by a path of names ("Content/a7/CancelBlock").
    engine::SceneObject* Item(const std::string& path, const std::string& name) {
        auto* form = Form(path);
        engine::SceneObject* at = form ? form->sceneObject() : nullptr;
        // For "Content/a7/CancelBlock" the names start at 0, 8 and 11, and each is looked up below
        // the object found before it. After the last one from is 23, past the length of 22, and
        // the loop ends. A name that is not found makes at null and ends it early.
        for (size_t from = 0; at && from <= name.size();) {
            // When no slash is left, find gives npos, and the minimum turns that into the end of
            // the string so that the last name is taken whole.
            size_t slash = std::min(name.find('/', from), name.size());
            at = at->FindDescendant(std::string_view(name).substr(from, slash - from));
            from = slash + 1;
        }
        return at;
    }
    bool ItemShown(const std::string& path, const std::string& name) {
        auto* item = Item(path, name);
        return item && item->activeInHierarchy();
    }
    // The anchor's room joined over the fake socket, with its menu up.
    bool JoinAsAnchor(bool paused = false) {
        // The call only starts the joining, and the menu comes up later, so the result has to be
        // waited for. It is false if the menu did not appear in time, which a test should assert
        // on.
        ctrl()->OnCreateRoom("A1", paused);
        return WaitFor([&] { return Showing("LiveCommu/LiveAnchorMainMenuPanel"); });
    }
    std::string ItemText(const std::string& path, const std::string& name) {
        auto* item = Item(path, name);
        auto* text = item ? item->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<none>");
    }
    // The form object's path for a click.
    std::string PathOf(const std::string& form, const std::string& rest) {
        auto* f = Form(form);
        // No object has this path, so a click on it fails with a message that names the form that
        // was not there.
        if (!f)
            return "<no form " + form + ">";
        std::string path = f->sceneObject()->name();
        // Walks up to the root and puts each parent's name in front. A form Menu under Canvas with
        // the rest "Close" gives "Canvas/Menu/Close", and an empty rest gives the form itself.
        for (auto* t = f->sceneObject()->transform().parent(); t; t = t->parent())
            path = t->sceneObject().name() + "/" + path;
        return path + (rest.empty() ? "" : "/" + rest);
    }
};

} // namespace vr::testing
