// The live room's reports to the server; so far the presence report of a room that plays in the feed.
#pragma once

#include <functional>
#include <string>

namespace vr {

class LiveCommunicationCtrl final {
public:
    static inline const std::string PathOnlineReport = "/vr/live/online_report";

    // channel 0: a room playing in the feed, 1: a viewer inside the room. The callback gets whether the
    // server took the report.
    static void UploadOnlineReport(const std::string& liveId, std::function<void(bool)> callback,
                                   int channel);
};

} // namespace vr
