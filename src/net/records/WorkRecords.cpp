/*
 * Turns a work's like and view counts into text, both with kWorkCountUnit, not the unit used for
 * users.
 */
#include "net/records/WorkRecords.h"

#include "net/records/CountText.h"

namespace vr {

std::string UserWork::GetLikeNum() const {
    return CountText(likeNum, kWorkCountUnit);
}
std::string UserWork::GetViewNum() const {
    return CountText(viewNum, kWorkCountUnit);
}

} // namespace vr
