// The entry to live rooms, kept for the whole run: opens and closes the viewer's live scene, steps to the
// next or previous room, keeps the room opened and the room shown, and turns reported room states into the
// wait and end panels.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "live/socket/WebSocketProtocol.h"
#include "net/records/ResolutionPlayUrls.h"
#include "net/records/UserRecords.h"

#include <optional>
#include <string_view>

namespace vr {

enum class WaitType { none = 1, wait = 2, end = 3, liveing = 4 };
enum class LiveOpenPath { home = 1, video = 2 };
std::string_view LiveOpenPathName(LiveOpenPath path);

class LiveFacade final : public engine::Component {
public:
    static constexpr const char* kObjectName = "_LiveFacade";
    static constexpr const char* kWaitPanel = "LiveScene/LiveWaitPanel";

    // Made on first use; survives scene loads.
    static LiveFacade* GetInstance();

    void OpenLiveScene(const LiveRecommendWorkInfo& room, LiveOpenPath path);
    void CloseLiveScene();
    // The room stepped to, or none at the list's end (or start).
    std::optional<LiveRecommendWorkInfo> NextLive();
    std::optional<LiveRecommendWorkInfo> LastLive();
    void LiveStateChange(WebSocketProtocol::RoomState state);
    void LiveWait();
    void LiveEnd();
    void ReWorking();
    void ChangeResolutionUpdatePlay();
    // True when the current room has no address for the level.
    bool CheckLiveResolution(ResolutionRatioEnum level) const;
    ResolutionRatioEnum GetCurrentResolution() const;

    std::optional<LiveRecommendWorkInfo> OpenLiveInfo;
    std::optional<LiveRecommendWorkInfo> CurrentLiveInfo;
    WebSocketProtocol::RoomState currentLiveRoomState{WebSocketProtocol::RoomState::Preparing};
    bool isInLiveScene{false};
    engine::Event<> OnLiveRoomChange;
    WaitType liveWaitType{WaitType::none};
    LiveOpenPath liveOpenPath{LiveOpenPath::video};

    void Awake() override;
    static void Describe(engine::TypeBuilder<LiveFacade>&) {}

private:
    void ShowWaitPanel(WaitType type);
};

} // namespace vr
