// Process-wide flags of the feed and the update notice.
#pragma once

namespace vr {

struct VESKGlobalSetting final {
    enum class FeedListType { Common = 0, Album = 1, Editor = 2 };

    // The server's update flag: 1 current version, 3 update without a close button, others update offered.
    static inline int isReleaseNewVersion{1};
    static inline bool isCanReport{false};
    static inline FeedListType currentFeedListType{FeedListType::Common};
    static inline bool feedIsSwitchPre{false};
};

} // namespace vr
