// The analytics entry point of every screen: turns an event with positional values into named properties,
// queues it and hands one queued event per frame to the tracking wrapper. It also watches the feed player
// and reports on its own when a work starts playing and when it plays to its end. One per run, on its own
// object "EventDot".
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "shell/analytics/EventDot.h"
#include "shell/analytics/QarnoManager.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vr {

class EventDotManager final : public engine::Component {
public:
    static constexpr const char* kObjectName = "EventDot";

    struct Task {
        EventDot kind;
        QarnoManager::Properties properties;
    };

    // Makes the manager unless there is one.
    static void Create();
    // Create(), then the manager.
    static EventDotManager& main();

    // Queues the event; too few values drop it with an error line. Registrations are never sent.
    void Dot(EventDot kind, const DotValues& values = {});
    // The same about the work the feed plays: its id, author, title and topics follow the values. Nothing
    // is queued while no work plays.
    void DotVideo(EventDot kind, const DotValues& values = {});
    void SDKLog(const std::string& text);

    std::map<EventDot, std::vector<std::string>> parameterMap;
    std::string videoID;
    // 0 nothing reported for this run of the work, 1 its start, 2 its end.
    int videoDotStep{0};
    std::deque<Task> taskList;

    void Awake() override;
    void Update() override;

private:
    void WatchFeedPlayer();
};

} // namespace vr
