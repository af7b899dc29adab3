// The person pages' requests: the shown user's record, the work lists, fans and follows, and the system
// messages. None shows the network wait view; answers and failures go to the caller's callbacks.
#pragma once

#include "community/ZAVUserFans.h"
#include "community/person/PersonRecords.h"
#include "net/http/RequestCallbacks.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/UserRecords.h"

#include <string>

namespace vr {

// Groups the requests by the screen that uses them, as static methods with their paths beside
// them, so no model object is ever needed. A call returns nothing itself: the result comes through
// the success or failure callback the caller passes in. The paged calls take the page number from
// the caller, who has to count pages and stop at the end.
class ZAVPersonPageModel final {
public:
    // The paths are inline variables, so every source file that includes this header shares one
    // string instead of defining its own.
    static inline const std::string PathGetPersonalUserInfoHost = "/vr/user/getPersonalUserinfoHost";
    static inline const std::string PathGetPersonalUserInfoGuest = "/vr/user/getPersonalUserinfoGuest";
    static inline const std::string PathCheckSmsCode = "/vr/user/checkSmsCode";

    // Host and guest queries return the same record type, so a page can handle both answers with
    // one callback.
    static void GetPersonalUserInfoHost(const std::string& userId,
                                        OnRequestSuccessDelegate<UserResult> success,
                                        OnRequestFailDelegate failure);
    static void GetPersonalUserInfoGuest(const std::string& userId,
                                         OnRequestSuccessDelegate<UserResult> success,
                                         OnRequestFailDelegate failure);
    // The account settings' verification-code check (the area code is the logged-in user's as stored);
    // its answers reach the callbacks unchanged.
    static void CheckSmsCode(const std::string& phone, const std::string& code, int scene,
                             OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
};

// The three lists of works on a person page, all answered with ZAVUserWorkResp, so one list
// controller can switch between them by calling a different method.
class ZAVPersonPageVideoListModels final {
public:
    // Equals the pageSize that the shared request helper writes as a literal 20; the two have to
    // change together, or a caller counting by this constant would misjudge where a page ends.
    static constexpr int kPageSize = 20;
    static inline const std::string ZAV_COMMON_LIST_API = "/vr/resource/myWork/getWorkList";
    static inline const std::string ZAV_LIKE_LIST_API = "/vr/resource/myWork/getLikeWorkList";
    static inline const std::string ZAV_COLLECT_LIST_API = "/vr/resource/myWork/getCollectWorkList";

    // pageIndex comes last, after the callbacks, in all the paged calls of these models.
    static void GetCommonLists(const std::string& userId, OnRequestSuccessDelegate<ZAVUserWorkResp> success,
                               OnRequestFailDelegate failure, int pageIndex);
    static void GetLikeLists(const std::string& userId, OnRequestSuccessDelegate<ZAVUserWorkResp> success,
                             OnRequestFailDelegate failure, int pageIndex);
    static void GetCollectLists(const std::string& userId, OnRequestSuccessDelegate<ZAVUserWorkResp> success,
                                OnRequestFailDelegate failure, int pageIndex);
};

// The people around a user: who follows them and whom they follow. Likers of a work are fetched
// through WorkAPI instead, though the same form lists them.
class ZAVPersonPageUserListModel final {
public:
    // Also has to match the literal page size in the request helper.
    static constexpr int kPageSize = 20;
    static inline const std::string ZAV_PERSON_PAGE_FANS_LIST = "/vr/user/getFansList";
    static inline const std::string ZAV_PERSON_PAGE_FOLLOW_LIST = "/vr/user/getFollowList";

    static void GetFansUserLists(const std::string& userId, OnRequestSuccessDelegate<ZAVUserFansResp> success,
                                 OnRequestFailDelegate failure, int pageIndex);
    static void GetFollowUserLists(const std::string& userId,
                                   OnRequestSuccessDelegate<ZAVUserFansResp> success,
                                   OnRequestFailDelegate failure, int pageIndex);
};

// Takes no page number, unlike the other list models. The user ID given is sent as the asking
// user, so it should be the logged-in one, as the message form passes.
class ZAVPersonPageMessageListModel final {
public:
    static inline const std::string ZAV_PERSON_PAGE_MESSAGE_LIST = "/vr/business/message/getSysMsgList";

    // The newest page of 20 only.
    static void GetMessageLists(const std::string& userId, OnRequestSuccessDelegate<ZAVUserMsgResp> success,
                                OnRequestFailDelegate failure);
};

} // namespace vr
