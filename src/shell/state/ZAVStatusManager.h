// The user's play/pause choice for the main video and two pointer flags.
#pragma once

namespace vr {

class ZAVStatusManager final {
public:
    static ZAVStatusManager& Instance();

    bool canOpenFixPosition{false};
    // 0 at start, 1 after the user plays, 2 after the user pauses: a form never resumes a video the user
    // paused.
    int MediaPlayStatus{0};
    // While set, the controller ray's hover handling is skipped.
    bool isHideRay{false};
};

} // namespace vr
