/*
 * Reads the session and the play queue afresh on each call, so the values put into a request are
 * those of the moment it is built.
 */
#include "net/api/ApiRequest.h"

#include "net/session/ZAVUserSessionManager.h"
#include "player/core/MediaItemListManager.h"

#include <algorithm>

namespace vr {

std::string ApiRequest::CurrentUserId() {
    return ZAVUserSessionManager::CurUser().userId;
}

std::optional<std::string> ApiRequest::PlayingWorkId() {
    auto* queue = MediaItemListManager::Instance();
    if (!queue || !queue->CurrentItem())
        return std::nullopt;
    return queue->CurrentItem()->workId;
}

std::string ApiRequest::WithoutPlus(std::string areaCode) {
    // Removes every plus, wherever it stands; other characters stay.
    std::erase(areaCode, '+');
    return areaCode;
}

} // namespace vr
