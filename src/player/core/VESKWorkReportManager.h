// Reports to the server what the user watches in the feed; lives on the launcher's object for the whole
// run. Each opened video gets a session at its first frame, then a heartbeat every 5 s and a report at
// each pause, play, end and skip.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"

#include <any>
#include <memory>
#include <string>

namespace vr {

class ZAVCommonTimer;
struct MediaItem;

class VESKWorkReportManager final : public engine::Component {
public:
    // Occasion codes.
    static constexpr int kTick = 0;
    static constexpr int kStart = 1;
    static constexpr int kEnd = 2;
    static constexpr int kSkip = 4;
    static constexpr float kHeartbeat = 5.f;

    // One report of the current item with the occasion's code.
    void Report(int crucial);
    const std::string& SessionId() const { return _sessionId; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnFirstFrame(const std::any&);
    void OnFinished(const std::any&);
    void OnSkip(const std::any&);
    void OnPauseOrPlay(const std::any&);
    void Open(const std::string& sessionId);
    // Starts the heartbeat over with its first beat one interval away.
    void RestartHeartbeat();

    std::string _sessionId;
    engine::Ref<ZAVCommonTimer> _zavCommonTimer;
    // Which first frame a session answer belongs to: a later one, or another video, makes it stale.
    unsigned m_sessionAsk{0};
    // Set while RestartHeartbeat starts the timer, whose start would otherwise beat at once.
    bool m_skipStartTick{false};
};

} // namespace vr
