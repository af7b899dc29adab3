// The choices made during login and onboarding, kept for the whole run.
#pragma once

#include "net/records/UserRecords.h"

#include <optional>
#include <string>

namespace vr {

class ZAVLoginHelper final {
public:
    static ZAVLoginHelper& Helper();
    // Forgets gender, avatar and nickname; the area stays.
    static void Clear();

    // 2 male, 3 female, 1 other, -1 no choice yet.
    int gender{-1};
    // None until an avatar was chosen; empty after a choice was withdrawn.
    std::optional<std::string> headerId;
    std::optional<std::string> nickName;
    // The area last confirmed in the VR area chooser.
    std::optional<PhoneArea> phoneArea;
};

} // namespace vr
