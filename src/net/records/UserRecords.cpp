/*
 * Turns a user's like, follow and fan counts into text, all three with the same unit,
 * kUserCountUnit.
 */
#include "net/records/UserRecords.h"

#include "net/records/CountText.h"

namespace vr {

std::string User::GetLikeNum() const {
    return CountText(likeNum, kUserCountUnit);
}
std::string User::GetFollowNum() const {
    return CountText(followdNum, kUserCountUnit);
}
std::string User::GetFansNum() const {
    return CountText(fansNum, kUserCountUnit);
}

} // namespace vr
