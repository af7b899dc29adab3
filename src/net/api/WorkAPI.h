// The server's endpoints for the feed, works, likes and collections, bullet comments, songs, topics,
// reports, adverts, the activity banner, agreements and the anchor's live registration.
#pragma once

#include "community/ZAVUserFans.h"
#include "net/http/QHHTTP.h"
#include "net/records/ConfigRecords.h"
#include "net/records/LiveRecords.h"
#include "net/records/SearchRecords.h"
#include "net/records/WorkAnswerRecords.h"
#include "net/records/WorkRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// Every member is static, so there is no object to create or keep. Each request returns void: a
// caller gets no handle to cancel with and learns the outcome through its two callbacks, the
// success one typed to the answer record. Code that waits for an answer must not count on either
// callback coming, since GetRecommend and GetNewWorks can end with neither.
class WorkAPI final {
public:
    // One entry of a feed page: a work, a live room, or nothing for kinds this app does not show and for
    // entries it cannot read. A damaged entry costs only itself, never the rest of the page.
    static std::optional<RecommendWorkInfo> ReadFeedEntry(const Json& entry, std::size_t index);
    // Holds the same text as PathLiveRecommend but is a separate string: moving the endpoint means
    // editing both, and comparing paths cannot tell a works request from a live one.
    static inline const std::string PathRecommend = "/vr/feed/work/recommend";
    // Live rooms come from the feed's own endpoint, asked for with "category" 1.
    static inline const std::string PathLiveRecommend = "/vr/feed/work/recommend";
    // Being inline, the constants can be defined in this header and still exist once in the
    // program, however many source files include it.
    static inline const std::string PathLiveRegister = "/vr/live/register";
    static inline const std::string PathLiveStart = "/vr/live/start";
    static inline const std::string PathLiveEndData = "/vr/live/stats";
    static inline const std::string PathLiveVerified = "/vr/live/anchor_is_verified";
    static inline const std::string PathLiked = "/vr/resource/works/likeWork";
    static inline const std::string PathCheckLiked = "/vr/resource/works/getUserIsLikeWork";
    static inline const std::string PathSendDanMu = "/vr/resource/works/publishBarrage";
    static inline const std::string PathDanMuInfo = "/vr/resource/works/getBarrageList";
    // The same path as ZAVCommonModel::ZAV_WORK_REPORT, so a change to the endpoint or its
    // parameters concerns both classes.
    static inline const std::string PathFinishReport = "/vr/feed/work/report";
    static inline const std::string PathSongList = "/vr/resource/song/getSongList";
    static inline const std::string PathCollectedSongList = "/vr/resource/song/getCollectSongList";
    static inline const std::string PathCollectOrCancelCollectSong = "/vr/resource/song/addCollectSong";
    static inline const std::string PathCollectOrCancelCollectProduct = "/vr/resource/works/collect/operate";
    static inline const std::string PathListOfLikes = "/vr/resource/works/like/ulist";
    static inline const std::string PathReport = "/vr/user/feedback";
    static inline const std::string PathReportReasons = "/vr/user/feedBackReason";
    static inline const std::string PathTopicList = "/vr/resource/works/getTopicList";
    // Differs from PathDeleteCurWork only in its last part, "delete" against "deleteWork". They
    // are two endpoints, not two names for one.
    static inline const std::string PathDeleteWork = "/vr/resource/works/delete";
    static inline const std::string PathGetADs = "/vr/advertisement/getAdSchedule";
    static inline const std::string PathNew = "/vr/business/feed/newest";
    static inline const std::string PathGetActivityConfig = "/vr/business/optionConfig/getActivityConfig";
    static inline const std::string PathGetSameVideos = "/vr/resource/works/getSameVideoList";
    static inline const std::string PathUploadShootSameVideoMission = "/vr/business/works/addSameTask";
    static inline const std::string PathAgreement = "/vr/business/contracts/getAgreement";
    static inline const std::string PathDeleteCurWork = "/vr/resource/works/deleteWork";

    using DeepLink = TextMap<std::string>;

    // One feed page of works and live rooms in server order; entries that cannot be read are left out.
    // An answer without a list calls neither callback.
    static void GetRecommend(const std::string& userId, int num, const std::string& startTime,
                             OnRequestSuccessDelegate<std::vector<RecommendWorkInfo>> success,
                             OnRequestFailDelegate failure,
                             const std::optional<DeepLink>& deeplink = std::nullopt);
    // Takes no user id, so a caller cannot choose whose verification is asked for.
    static void GetLiveVerified(OnRequestSuccessDelegate<LiveVerified> success,
                                OnRequestFailDelegate failure);
    // livename, userId and startTime are three strings in a row, so the compiler accepts them in
    // the wrong order. No live id is asked for here, while PoatStartLive and GetLiveEndData need
    // the caller to have one already.
    static void GetLiveRegister(int force, const std::string& livename, const std::string& userId,
                                const std::string& startTime,
                                OnRequestSuccessDelegate<LiveRegisterInfo> success,
                                OnRequestFailDelegate failure);
    // The answer body is handed on unread.
    static void PoatStartLive(const std::string& liveId, const std::string& startTime,
                              OnRequestSuccessDelegate<Json> success, OnRequestFailDelegate failure);
    // Takes the same pair as PoatStartLive, the live id and then the start time, but delivers a
    // typed LiveEndInfo instead of raw JSON.
    static void GetLiveEndData(const std::string& liveId, const std::string& startTime,
                               OnRequestSuccessDelegate<LiveEndInfo> success, OnRequestFailDelegate failure);
    static void GetActivityConfig(OnRequestSuccessDelegate<ActivityInfoList> success,
                                  OnRequestFailDelegate failure);
    // The leading arguments match GetRecommend, but the page arrives as one
    // QHLiveRecommendWorkResult rather than a vector of RecommendWorkInfo, so a callback typed for
    // one does not fit the other.
    static void GetLiveRecommend(const std::string& userId, int num, const std::string& startTime,
                                 OnRequestSuccessDelegate<QHLiveRecommendWorkResult> success,
                                 OnRequestFailDelegate failure);
    // opType: 1 like, 2 withdraw the like.
    static void WorkLiked(const std::string& userId, const std::string& workId, int opType,
                          OnRequestSuccessDelegate<QHWorkLikedResult> success, OnRequestFailDelegate failure);
    // Takes no opType, because it asks for the state that WorkLiked changes. The user is passed
    // in, whereas ZAVCommonModel::GetWorkIsCollection fills in the current user itself.
    static void CheckWorkLiked(const std::string& userId, const std::string& workId,
                               OnRequestSuccessDelegate<QHCheckWorkLikedResult> success,
                               OnRequestFailDelegate failure);
    // offsetTimeMs and duration are neighbouring ints, so swapped values compile without a
    // warning; keep the offset first.
    static void GetDanMuInfo(const std::string& userId, const std::string& workId, int offsetTimeMs,
                             int duration, OnRequestSuccessDelegate<QHRDanMuResult> success,
                             OnRequestFailDelegate failure);
    // Success always carries true: the server answers an accepted comment with an empty body.
    static void SendDanMu(const std::string& userId, const std::string& workId, const std::string& content,
                          int offsetTime, OnRequestSuccessDelegate<bool> success,
                          OnRequestFailDelegate failure);
    // isFinished is an int, not a bool. ZAVCommonModel::WorkReport sends 1 for finished and 2 for
    // unfinished to the same path, so a bool false passed here would become 0, a value that method
    // never sends. Its source is 2 while the user-works list plays and 1 otherwise.
    static void ReportWorkFinished(const std::string& userId, const std::string& workId, int source,
                                   int isFinished, OnRequestSuccessDelegate<QHEmptyBody> success,
                                   OnRequestFailDelegate failure);
    // The page index comes before the page size, as in the other paged calls of this class; both
    // are ints, so the order is the caller's responsibility.
    static void getSongList(const std::string& curUserId, int pageIndex, int pageSize,
                            OnRequestSuccessDelegate<QHSongListResult> success,
                            OnRequestFailDelegate failure);
    // Has the same parameters and answer type as getSongList, so one callback can fill a list from
    // either.
    static void getCollectedSongList(const std::string& curUserId, int pageIndex, int pageSize,
                                     OnRequestSuccessDelegate<QHSongListResult> success,
                                     OnRequestFailDelegate failure);
    // opType: 1 collect, 2 withdraw.
    static void CollectOrCancelSong(const std::string& userId, const std::string& songId, int opType,
                                    OnRequestSuccessDelegate<QHWorkCollectResult> success,
                                    OnRequestFailDelegate failure);
    // Has the same parameter shape and answer record as CollectOrCancelSong, but the id is a
    // work's. Both ids are plain strings, so a song id passed here still compiles.
    static void CollectOrCancelWork(const std::string& userId, const std::string& workId, int opType,
                                    OnRequestSuccessDelegate<QHWorkCollectResult> success,
                                    OnRequestFailDelegate failure);
    // Takes no page arguments, unlike the song lists, so a caller cannot ask for a further page.
    static void GetTopicList(const std::string& curUserId,
                             OnRequestSuccessDelegate<QHListResult<TopicInfo>> success,
                             OnRequestFailDelegate failure);
    // The answer lists users, not works: the request names one work and the result is a
    // ZAVUserFansResp.
    static void GetWorkListOfLikes(const std::string& workId, int pageIndex, int pageSize,
                                   OnRequestSuccessDelegate<ZAVUserFansResp> success,
                                   OnRequestFailDelegate failure);
    // type: 1 a user, 2 a work; contentType: the reason group.
    static void ReportWork(const std::string& targetid, int type, int reasonid, int contentType,
                           OnRequestSuccessDelegate<QHEmptyBody> success, OnRequestFailDelegate failure);
    // Delivers the reasons in groups. ReportWork wants both a reason id and the group it belongs
    // to, so a caller has to keep the group along with the chosen reason.
    static void GetListOfReportReasons(const std::string& userId, const std::string& workId,
                                       OnRequestSuccessDelegate<std::vector<ReportReasonGroup>> success,
                                       OnRequestFailDelegate failure);
    // Has the same signature as DeleteCurWork, so calling the wrong one of the two compiles.
    static void DeleteWork(const std::string& workId, OnRequestSuccessDelegate<QHEmptyBody> success,
                           OnRequestFailDelegate failure);
    static void GetADs(OnRequestSuccessDelegate<QHADLoadResult> success, OnRequestFailDelegate failure);
    // An answer without a body is logged and calls neither callback.
    static void GetNewWorks(const std::string& userId, int num, const std::string& starTime,
                            OnRequestSuccessDelegate<QHRecommendWorkResult> success,
                            OnRequestFailDelegate failure);
    // The key is a song id, not a work id, although the answer is a list of videos.
    static void GetSameVideoList(const std::string& songid, int pageIndex, int pageSize,
                                 OnRequestSuccessDelegate<QHSameVideoListResult> success,
                                 OnRequestFailDelegate failure);
    // Delivers a bare bool, as SendDanMu does, so the callback gets no record from the server's
    // answer.
    static void UploadShootSameVideoMission(const std::string& songid, OnRequestSuccessDelegate<bool> success,
                                            OnRequestFailDelegate failure);
    static void GetAgreement(int type, OnRequestSuccessDelegate<QHAgreementResult> success,
                             OnRequestFailDelegate failure);
    static void DeleteCurWork(const std::string& workId, OnRequestSuccessDelegate<QHEmptyBody> success,
                              OnRequestFailDelegate failure);
};

} // namespace vr
