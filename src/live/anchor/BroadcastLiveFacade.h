// The anchor's side of a live: registers the live, shows the push address as a QR code for the camera,
// polls the pulled stream until the camera's picture plays, starts the live (the room controller then joins
// the room's socket as anchor), ends it with its statistics, and leaves for the main scene.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "net/records/LiveRecords.h"

#include <optional>
#include <string>

namespace vr {

enum class BroadcastStates { None = 0, QRShow = 1, ReadyStart = 2, LiveStarted = 3, LiveEnded = 4 };

class BroadcastLiveFacade final : public engine::Component {
public:
    static constexpr const char* kQRPanel = "LiveScene/LiveBroadcast/QRcodePanel";
    static constexpr const char* kReadyPanel = "LiveScene/LiveBroadcast/ReadyLivePanel";
    static constexpr const char* kEndPanel = "LiveScene/LiveBroadcast/BroadcastEndPanel";
    // The poll of the pull address: the first run 1 s after a registration, then every 10 s...
    static constexpr double kFirstPoll = 1;
    static constexpr double kPollInterval = 10;
    // ...and a stream that has not come after this many seconds of polling is given up.
    static constexpr int kPullGiveUp = 60;
    static constexpr double kCloseAfterFailedStart = 2;

    static BroadcastLiveFacade* GetInstence();

    void ShowQRPanel();
    void GetLiveRegisterInfo(int force);
    void ShowQR(const std::string& data);
    void OpenLiveUrl();
    void OnLivePlayStart();
    void PostStartLive();
    void LiveEnd();
    void CloseLiveRoom();

    std::optional<LiveRegisterInfo> registerInfo;
    int pullStreamTime{0};
    bool isPullLiveStreamSuccess{false};
    bool isReEnterHoldRoom{false};
    bool isLiveStarted{false};
    std::string pullurl;
    BroadcastStates broadcastState{BroadcastStates::None};
    // The poll gave up on a camera stream that never came (the QR form says so).
    bool pullTimedOut{false};

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<BroadcastLiveFacade>&) {}

private:
    void StartPoll();
    void PollAfter(unsigned poll, double seconds);
    void CancelPoll() { ++m_poll; }
    // Each registration, start and statistics request carries the serial it was sent under; the answer of
    // an older one (a refresh came meanwhile) is dropped.
    unsigned m_poll{0};
    unsigned m_register{0};
    bool m_left{false};
};

// The texts of the statistics: "HH:mm:ss-HH:mm:ss,共" and the length, in local time.
std::string BroadcastTimeConvert(std::int64_t startAt, std::int64_t endAt);
// A length in seconds as "1小时2分钟5秒" (days, hours, minutes and seconds, from the largest one present).
std::string BroadcastChangeTime(std::int64_t seconds);

} // namespace vr
