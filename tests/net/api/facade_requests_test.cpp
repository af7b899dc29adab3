// Every facade operation against the fake server: its verb, path and parameters in order, the record it
// hands on, and the server's refusal reaching its failure callback.
#include "net/api/ApiFixture.h"
#include "net/api/QHUserAPI.h"
#include "net/api/SearchAPI.h"
#include "net/api/UploadApi.h"
#include "net/api/WorkAPI.h"
#include "net/api/ZAVCommonAPI.h"
#include "net/api/ZAVCommonModel.h"

namespace vr::testing {
namespace {

using Common::IsCollectWork;
using Common::IsFollowUser;
using Common::LiveStatus;
using Common::ZAVCommonModel;

// Both tests below read the same rows. The path does two jobs: it tells the fake server where to
// put the answer or the refusal, and it is then compared with the path the request really took.
struct Row {
    const char* name;
    const char* method;
    const char* path;
    // Starts the operation and binds its two callbacks to the given Outcome. The callbacks write
    // into that object by reference, so it has to outlive the request. The lambdas capture
    // nothing, so a row holds its arguments as literals.
    std::function<void(Outcome&)> send;
    // For a POST the values keep their JSON types: a row that says 1 does not match a body that
    // says "1". A GET cannot show that difference, because its query holds only text.
    Json sent;     // the facade's parameters in order; a query compares them as texts
    Json answer;   // the answer's body
    // Needed where the facade turns the answer into something else, as SendDanMu does when it
    // turns an empty body into true. Null is the mark for "same as the answer", so a row cannot
    // use this field to expect a null record.
    Json handed{}; // what the caller must receive; the answer itself when null
};

// googletest uses this operator to print the parameter of a failing test. Without it the report
// would show the struct as raw bytes.
std::ostream& operator<<(std::ostream& os, const Row& row) {
    return os << row.name;
}

// Has to stay above kRows. Objects in one source file are initialised from top to bottom, and the
// rows copy this string into their JSON while they are being built.
const std::string kDevice = ApiFixture::kDeviceId;

// The braces follow the JSON library's rule: a list whose elements are all pairs that start with a
// string becomes an object, and other lists become arrays. So {{"userId", "9"}} is an object,
// while one more pair of braces, as in {{{"userId", "5"}}}, makes an array holding one object. An
// empty object has to be written Json::object(), since empty braces give null.
const Row kRows[] = {
    // User operations beyond the session's.
    {"GetSmsCode",
     "GET",
     "/vr/user/sendPhoneSmsCode",
     [](Outcome& o) {
         // The area code loses its plus sign on the way: "+86" is passed and "86" is sent. The
         // scene goes out as its number, 2 for bindphone, and comes before the phone although the
         // phone is the first argument.
         QHUserAPI::GetSmsCode("13800000000", SmsCodeScene::bindphone, "+86", Keep<QHEmptyBody>(o),
                               KeepFailure(o));
     },
     {{"scene", 2}, {"phone", "13800000000"}, {"areaCode", "86"}},
     Json::object()},
    {"GetSmsCodeEmail",
     "GET",
     "/vr/user/sendEmailCode",
     [](Outcome& o) {
         // The area code is passed here but must not be sent. The query is compared as a whole, so
         // a third parameter would fail the row. The scene unregister goes out as 3.
         QHUserAPI::GetSmsCodeEmail("lin@example.com", SmsCodeScene::unregister, "+86", Keep<QHEmptyBody>(o),
                                    KeepFailure(o));
     },
     {{"scene", 3}, {"address", "lin@example.com"}},
     Json::object()},
    {"GetUserInfo",
     "GET",
     "/vr/user/get_personal_userinfo",
     [](Outcome& o) { QHUserAPI::GetUserInfo("42", Keep<UserResult>(o), KeepFailure(o)); },
     {{"userid", "42"}},
     {{"user", {{"userId", "42"}, {"nickName", "Lin"}}}}},
    {"Bindphone",
     "POST",
     "/vr/user/bindPhone",
     [](Outcome& o) {
         // Unlike GetSmsCode, this operation keeps the plus sign: "+86" is sent as it is. The code
         // the user typed comes first in the body, although the phone is the first argument.
         QHUserAPI::Bindphone("13900000000", "123456", "+86", Keep<QHEmptyBody>(o), KeepFailure(o));
     },
     {{"verificationCode", "123456"}, {"phone", "13900000000"}, {"areaCode", "+86"}},
     Json::object()},
    {"FollowUser",
     "POST",
     "/vr/user/follow",
     [](Outcome& o) { QHUserAPI::FollowUser("77", Keep<SimpleUserInfo>(o), KeepFailure(o)); },
     {{"userId", "77"}, {"workId", ""}},
     {{"fanNum", 12}}},
    {"UnFollowUser",
     "POST",
     "/vr/user/unfollow",
     [](Outcome& o) { QHUserAPI::UnFollowUser("77", Keep<SimpleUserInfo>(o), KeepFailure(o)); },
     {{"userId", "77"}, {"workId", ""}},
     {{"fanNum", 11}}},
    {"GetFollowList",
     "GET",
     "/vr/user/getFollowList",
     [](Outcome& o) { QHUserAPI::GetFollowList(2, 15, Keep<QHUserListResult>(o), KeepFailure(o)); },
     {{"pageIndex", 2}, {"pageSize", 15}},
     {{"list", {{{"userId", "5"}}}}, {"total", 16}}},
    {"GetFansList",
     "GET",
     "/vr/user/getFansList",
     [](Outcome& o) { QHUserAPI::GetFansList(1, 10, Keep<QHUserListResult>(o), KeepFailure(o)); },
     {{"pageIndex", 1}, {"pageSize", 10}},
     {{"list", {{{"userId", "6"}}}}, {"total", 1}}},
    {"GetBlackList",
     "GET",
     "/vr/user/getBlockList",
     [](Outcome& o) { QHUserAPI::GetBlackList(1, 20, "u1", Keep<QHUserListResult>(o), KeepFailure(o)); },
     {{"pageIndex", 1}, {"pageSize", 20}},
     {{"list", {{{"userId", "9"}}}}, {"total", 1}}},
    {"BlockUser",
     "POST",
     "/vr/user/block",
     [](Outcome& o) { QHUserAPI::BlockUser("9", Keep<QHEmptyBody>(o), KeepFailure(o)); },
     {{"userId", "9"}},
     Json::object()},
    {"UnBlockUser",
     "POST",
     "/vr/user/unblock",
     [](Outcome& o) { QHUserAPI::UnBlockUser("9", Keep<QHEmptyBody>(o), KeepFailure(o)); },
     {{"userId", "9"}},
     Json::object()},
    {"GetDefaultHeaders",
     "GET",
     "/vr/user/getDefaultHeadPhotoList",
     [](Outcome& o) { QHUserAPI::GetDefaultHeaders(Keep<QHListResult<HeaderData>>(o), KeepFailure(o)); },
     {{"pageIndex", 1}, {"pageSize", 20}},
     {{"list", {{{"photoId", "p1"}, {"headPhoto", "http://h/1.png"}}}}}},
    {"GetWorkProcess",
     "GET",
     "/vr/audit/action_list",
     [](Outcome& o) {
         // The argument "rev" does not appear in the request, so the expected parameters are an
         // empty object. The answer's body is itself an array of groups, not an object with a list
         // inside, and it is read straight into a vector.
         QHUserAPI::GetWorkProcess("rev", Keep<std::vector<QHWorkProcessResult>>(o), KeepFailure(o));
     },
     Json::object(),
     {{{"level1", "Spam"}, {"level2", {{{"name", "hide"}, {"forbidType", 2}}}}}}},
    {"CommitWorkProcess",
     "POST",
     "/vr/audit/commit_directly",
     [](Outcome& o) {
         // The four leading arguments are all texts, so swapping two of them would still compile.
         // This row pins where they go: "rev" to optID, "owner" to userID, "w9" to auditID and
         // "hide" to actionMsg. The auditType of 1 is not among the arguments; the facade adds it.
         QHUserAPI::CommitWorkProcess("rev", "owner", "w9", "hide", Keep<Json>(o), KeepFailure(o));
     },
     {{"optID", "rev"}, {"auditType", 1}, {"auditID", "w9"}, {"userID", "owner"}, {"actionMsg", "hide"}},
     {{"done", 1}}},

    // Works, likes, comments, songs, reports and live rooms.
    {"GetLiveVerified",
     "GET",
     "/vr/live/anchor_is_verified",
     [](Outcome& o) { WorkAPI::GetLiveVerified(Keep<LiveVerified>(o), KeepFailure(o)); },
     {{"deviceId", kDevice}},
     {{"state", 1}, {"isInWhiteList", 1}}},
    {"GetLiveRegister",
     "POST",
     "/vr/live/register",
     [](Outcome& o) {
         // The leading 1 is sent last, as force, and "u1" is not sent at all. The empty start time
         // still goes out as an empty text, so the field has to be present in the body.
         WorkAPI::GetLiveRegister(1, "tempName", "u1", "", Keep<LiveRegisterInfo>(o), KeepFailure(o));
     },
     {{"liveName", "tempName"}, {"deviceId", kDevice}, {"startTime", ""}, {"force", 1}},
     {{"liveId", "L1"}, {"wsUrl", "ws://live"}}},
    {"PoatStartLive",
     "POST",
     "/vr/live/start",
     [](Outcome& o) { WorkAPI::PoatStartLive("L1", "t0", Keep<Json>(o), KeepFailure(o)); },
     {{"liveId", "L1"}, {"deviceId", kDevice}, {"startTime", "t0"}},
     {{"anything", "as sent"}}},
    {"GetLiveEndData",
     "GET",
     "/vr/live/stats",
     [](Outcome& o) { WorkAPI::GetLiveEndData("L1", "t0", Keep<LiveEndInfo>(o), KeepFailure(o)); },
     {{"liveId", "L1"}, {"deviceId", kDevice}, {"startTime", "t0"}},
     {{"likeNum", 5}, {"audiences", 9}}},
    {"GetActivityConfig",
     "GET",
     "/vr/business/optionConfig/getActivityConfig",
     [](Outcome& o) { WorkAPI::GetActivityConfig(Keep<ActivityInfoList>(o), KeepFailure(o)); },
     {{"deviceId", kDevice}},
     {{"activityList", {{{"icon", "i.png"}, {"url", "https://a"}, {"weight", 2}}}}}},
    {"GetLiveRecommend",
     "GET",
     "/vr/feed/work/recommend",
     [](Outcome& o) {
         // The category of 1 is added by the facade and comes first. The user id is left out, and
         // the empty start time is kept as a parameter with no text.
         WorkAPI::GetLiveRecommend("u1", 10, "", Keep<QHLiveRecommendWorkResult>(o), KeepFailure(o));
     },
     {{"category", 1}, {"num", 10}, {"deviceId", kDevice}, {"startTime", ""}},
     {{"list", {{{"feedType", 2}, {"feedDetail", {{"liveId", "L1"}}}}}}}},
    {"WorkLiked",
     "GET",
     "/vr/resource/works/likeWork",
     [](Outcome& o) { WorkAPI::WorkLiked("u1", "w1", 2, Keep<QHWorkLikedResult>(o), KeepFailure(o)); },
     {{"workId", "w1"}, {"opType", 2}},
     {{"workId", "w1"}, {"likeNum", 3}}},
    {"CheckWorkLiked",
     "GET",
     "/vr/resource/works/getUserIsLikeWork",
     [](Outcome& o) { WorkAPI::CheckWorkLiked("u1", "w1", Keep<QHCheckWorkLikedResult>(o), KeepFailure(o)); },
     {{"workId", "w1"}},
     {{"workId", "w1"}, {"isLike", 1}}},
    {"GetDanMuInfo",
     "GET",
     "/vr/resource/works/getBarrageList",
     [](Outcome& o) { WorkAPI::GetDanMuInfo("u1", "w1", 0, 30, Keep<QHRDanMuResult>(o), KeepFailure(o)); },
     {{"offsetTimeMs", 0}, {"duration", 30}, {"workId", "w1"}},
     {{"list", {{{"content", "hi"}, {"id", 3}}}}}},
    {"SendDanMu",
     "POST",
     "/vr/resource/works/publishBarrage",
     [](Outcome& o) { WorkAPI::SendDanMu("u1", "w1", "hi", 1500, Keep<bool>(o), KeepFailure(o)); },
     {{"workId", "w1"}, {"content", "hi"}, {"offsetTimeMs", 1500}},
     Json::object(),
     true},
    {"ReportWorkFinished",
     "GET",
     "/vr/feed/work/report",
     [](Outcome& o) { WorkAPI::ReportWorkFinished("u1", "w1", 1, 2, Keep<QHEmptyBody>(o), KeepFailure(o)); },
     {{"workId", "w1"}, {"source", 1}, {"isFinished", 2}, {"deviceId", kDevice}},
     Json::object()},
    {"getSongList",
     "GET",
     "/vr/resource/song/getSongList",
     [](Outcome& o) { WorkAPI::getSongList("u1", 1, 10, Keep<QHSongListResult>(o), KeepFailure(o)); },
     {{"pageIndex", 1}, {"pageSize", 10}},
     {{"list", {{{"songId", "s1"}, {"name", "Tide"}}}}}},
    {"getCollectedSongList",
     "GET",
     "/vr/resource/song/getCollectSongList",
     [](Outcome& o) {
         // The user id stays behind; only the page and its size are sent. The answer's song has an
         // id and no name, so the record also has to be readable from a partial song.
         WorkAPI::getCollectedSongList("u1", 1, 50, Keep<QHSongListResult>(o), KeepFailure(o));
     },
     {{"pageIndex", 1}, {"pageSize", 50}},
     {{"list", {{{"songId", "s2"}}}}}},
    {"CollectOrCancelSong",
     "GET",
     "/vr/resource/song/addCollectSong",
     [](Outcome& o) {
         // The last number passes through unchanged as opType. The answer here carries nothing but
         // the opType, and that must be enough for a success.
         WorkAPI::CollectOrCancelSong("u1", "s1", 1, Keep<QHWorkCollectResult>(o), KeepFailure(o));
     },
     {{"songId", "s1"}, {"opType", 1}},
     {{"opType", 1}}},
    {"CollectOrCancelWork",
     "GET",
     "/vr/resource/works/collect/operate",
     [](Outcome& o) {
         // Passes 2 where the song row passes 1, so between them the two rows show that the number
         // comes from the caller and is not fixed in the facade.
         WorkAPI::CollectOrCancelWork("u1", "w1", 2, Keep<QHWorkCollectResult>(o), KeepFailure(o));
     },
     {{"workId", "w1"}, {"opType", 2}},
     {{"workId", "w1"}, {"opType", 2}}},
    {"GetTopicList",
     "GET",
     "/vr/resource/works/getTopicList",
     [](Outcome& o) { WorkAPI::GetTopicList("u1", Keep<QHListResult<TopicInfo>>(o), KeepFailure(o)); },
     Json::object(),
     {{"list", {{{"topic", "sea"}, {"topicId", "t1"}}}}}},
    {"GetWorkListOfLikes",
     "GET",
     "/vr/resource/works/like/ulist",
     [](Outcome& o) { WorkAPI::GetWorkListOfLikes("w1", 1, 20, Keep<ZAVUserFansResp>(o), KeepFailure(o)); },
     {{"workId", "w1"}, {"pageIndex", 1}, {"pageSize", 20}},
     {{"total", 1}, {"list", {{{"userId", "5"}, {"followStatus", 1}}}}}},
    {"ReportWork",
     "POST",
     "/vr/user/feedback",
     [](Outcome& o) { WorkAPI::ReportWork("w1", 2, 7, 3, Keep<QHEmptyBody>(o), KeepFailure(o)); },
     {{"targetId", "w1"}, {"type", 2}, {"reasonId", 7}, {"contentType", 3}},
     Json::object()},
    {"GetListOfReportReasons",
     "GET",
     "/vr/user/feedBackReason",
     [](Outcome& o) {
         // Only the work id is sent, not the user id. As with GetWorkProcess, the body is a bare
         // array. Its groups nest their detailed reasons under subList, and the type in there is a
         // text, "C", while the reason ids are numbers.
         WorkAPI::GetListOfReportReasons("u1", "w1", Keep<std::vector<ReportReasonGroup>>(o), KeepFailure(o));
     },
     {{"workId", "w1"}},
     {{{"reasonId", 1},
       {"reason", "Spam"},
       {"subList", {{{"reasonId", 7}, {"reason", "Ads"}, {"type", "C"}}}}}}},
    {"DeleteWork",
     "GET",
     "/vr/resource/works/delete",
     [](Outcome& o) { WorkAPI::DeleteWork("w1", Keep<QHEmptyBody>(o), KeepFailure(o)); },
     {{"workId", "w1"}},
     Json::object()},
    {"GetADs",
     "GET",
     "/vr/advertisement/getAdSchedule",
     [](Outcome& o) { WorkAPI::GetADs(Keep<QHADLoadResult>(o), KeepFailure(o)); },
     {{"deviceId", kDevice}},
     {{"adSchedule", {{{"date", "2024-05-01"}, {"list", {{{"workId", "ad1"}}}}}}}}},
    {"GetNewWorks",
     "GET",
     "/vr/business/feed/newest",
     [](Outcome& o) { WorkAPI::GetNewWorks("u1", 10, "t0", Keep<QHRecommendWorkResult>(o), KeepFailure(o)); },
     {{"curuserid", "u1"}, {"num", 10}, {"startTime", "t0"}},
     {{"list", {{{"feedDetail", {{"workId", "w2"}}}, {"feedType", 1}}}}}},
    {"GetSameVideoList",
     "GET",
     "/vr/resource/works/getSameVideoList",
     [](Outcome& o) {
         // The first argument is the song's id and is sent, unlike the leading user id of several
         // other list operations in this table.
         WorkAPI::GetSameVideoList("s1", 1, 20, Keep<QHSameVideoListResult>(o), KeepFailure(o));
     },
     {{"songId", "s1"}, {"pageIndex", 1}, {"pageSize", 20}},
     {{"total", 1}, {"list", {{{"workId", "w2"}}}}}},
    {"UploadShootSameVideoMission",
     "GET",
     "/vr/business/works/addSameTask",
     [](Outcome& o) { WorkAPI::UploadShootSameVideoMission("s1", Keep<bool>(o), KeepFailure(o)); },
     {{"songId", "s1"}},
     true},
    {"GetAgreement",
     "GET",
     "/vr/business/contracts/getAgreement",
     [](Outcome& o) { WorkAPI::GetAgreement(1, Keep<QHAgreementResult>(o), KeepFailure(o)); },
     {{"type", 1}},
     {{"type", 1}, {"content", "<p>terms</p>"}}},
    {"DeleteCurWork",
     "GET",
     "/vr/resource/works/deleteWork",
     [](Outcome& o) { WorkAPI::DeleteCurWork("w1", Keep<QHEmptyBody>(o), KeepFailure(o)); },
     {{"workId", "w1"}},
     Json::object()},

    // Search.
    {"SearchRecommend",
     "GET",
     "/vr/business/feed/recommend",
     [](Outcome& o) { SearchAPI::SearchRecommend("u1", 6, Keep<QHListResult<UserWork>>(o), KeepFailure(o)); },
     {{"curuserid", "u1"}, {"num", 6}},
     {{"list", {{{"workId", "w3"}}}}}},
    {"SearchForAll",
     "GET",
     "/vr/search/searchAll",
     [](Outcome& o) { SearchAPI::SearchForAll("sea", 1, 10, Keep<QHSearchForAllResult>(o), KeepFailure(o)); },
     {{"keyword", "sea"}, {"pageIndex", 1}, {"pageSize", 10}},
     {{"works", {{{"workId", "w4"}}}}, {"users", {{{"userId", "8"}}}}}},
    {"SearchForUsers",
     "GET",
     "/vr/search/searchUser",
     [](Outcome& o) {
         // The keyword holds spaces and an ampersand on purpose. Put into the URL unescaped, the
         // ampersand would end the keyword after "Lin " and start another parameter, and the
         // comparison with the whole text would fail.
         SearchAPI::SearchForUsers("u1", "Lin & Mei", 2, 20, Keep<QHSearchForUsersResult>(o), KeepFailure(o));
     },
     {{"keyword", "Lin & Mei"}, {"pageIndex", 2}, {"pageSize", 20}},
     {{"keyword", "Lin & Mei"}, {"users", {{{"userId", "8"}}}}}},
    {"SearchForWorks",
     "GET",
     "/vr/search/searchWork",
     [](Outcome& o) {
         // Takes the same arguments as SearchForUsers and drops the user id in the same way. Only
         // the path and the list in the answer differ, works here and users there.
         SearchAPI::SearchForWorks("u1", "sea", 1, 20, Keep<QHSearchForWorksResult>(o), KeepFailure(o));
     },
     {{"keyword", "sea"}, {"pageIndex", 1}, {"pageSize", 20}},
     {{"keyword", "sea"}, {"works", {{{"workId", "w5"}}}}}},
    {"SearchImagine",
     "GET",
     "/vr/search/sug",
     [](Outcome& o) { SearchAPI::SearchImagine("u1", "se", Keep<QHSearchImagineResult>(o), KeepFailure(o)); },
     {{"keyword", "se"}},
     {{"keyword", "se"}, {"list", {{{"keyword", "sea"}, {"type", "1"}}}}}},

    // Publishing.
    {"getStsToken",
     "GET",
     "/vr/resource/works/getStsToken",
     [](Outcome& o) {
         // Shares its path with the next row but sends three parameters. The two rows do not
         // disturb each other, because each test sets its own answer before it sends.
         UploadApi::getStsToken("u1", "temp.mp4", "aliyun", 1, Keep<GetAliTokenResults>(o), KeepFailure(o));
     },
     {{"fileName", "temp.mp4"}, {"uType", "aliyun"}, {"fileType", 1}},
     {{"bucket", "b"}, {"videoId", "v1"}}},
    {"getStsTokenForAWS_s3",
     "GET",
     "/vr/resource/works/getStsToken",
     [](Outcome& o) {
         // Same path as getStsToken, but with the file name alone. The whole query is compared, so
         // uType or fileType appearing here would fail the row.
         UploadApi::getStsTokenForAWS_s3("temp.png", Keep<GetAWSTokenResults>(o), KeepFailure(o));
     },
     {{"fileName", "temp.png"}},
     {{"taskID", "t1"}, {"platform", 2}}},
    {"checkWorkTitle",
     "GET",
     "/vr/feed/work/checkWorkTitle",
     [](Outcome& o) { UploadApi::checkWorkTitle("Harbour", Keep<CheckWorkTitle>(o), KeepFailure(o)); },
     {{"title", "Harbour"}},
     {{"isPass", 1}}},
    {"UploadWorkInfo",
     "POST",
     "/vr/resource/works/addWorkInfo",
     [](Outcome& o) {
         // The empty title passed as the third argument goes out as a single space, not as an
         // empty text. The "u1" is dropped, and the three zeros are still sent as relationSongid,
         // permission and operaType. The comma-separated ids and tags stay one text each and are
         // not split into arrays.
         UploadApi::UploadWorkInfo("u1", "v1", "", "a1", 111, "1", "p.png", "https://v", "intro", 12, 4,
                                   "3,4", "x,y", "t1", "sea", 0, 0, 0, Keep<Json>(o), KeepFailure(o));
     },
     {{"videoId", "v1"},
      {"workTitle", " "},
      {"authorId", "a1"},
      {"vType", 111},
      {"category", "1"},
      {"poster", "p.png"},
      {"playUrl", "https://v"},
      {"intro", "intro"},
      {"duration", 12},
      {"quality", 4},
      {"tagIds", "3,4"},
      {"tags", "x,y"},
      {"topicIds", "t1"},
      {"topics", "sea"},
      {"relationSongid", 0},
      {"permission", 0},
      {"operaType", 0}},
     {{"workId", "w6"}}},
    {"UploadWorkInfo_AWS",
     "POST",
     "/vr/resource/works/addWorkInfo",
     [](Outcome& o) {
         // Posts to the same path as UploadWorkInfo with a different set of fields. The second
         // argument becomes taskID, and the video id moves to the end. The key for the last number
         // is operType here but operaType in the row above. The distinct values 5, 1 and 2 would
         // expose a swap between relationSongid, permission and operType, which three equal
         // numbers would hide.
         UploadApi::UploadWorkInfo_AWS("u1", "task9", "Dawn", "a1", 111, "1", "p.png", "https://v", "intro",
                                       12, 4, "3,4", "x,y", "t1", "sea", 5, 1, 2, "v9", Keep<Json>(o),
                                       KeepFailure(o));
     },
     {{"taskID", "task9"},
      {"workTitle", "Dawn"},
      {"authorId", "a1"},
      {"vType", 111},
      {"category", "1"},
      {"poster", "p.png"},
      {"playUrl", "https://v"},
      {"intro", "intro"},
      {"duration", 12},
      {"quality", 4},
      {"tagIds", "3,4"},
      {"tags", "x,y"},
      {"topicIds", "t1"},
      {"topics", "sea"},
      {"relationSongid", 5},
      {"permission", 1},
      {"operType", 2},
      {"videoId", "v9"}},
     {{"workId", "w7"}}},

    // Configuration and the common model.
    {"getServerConfig",
     "GET",
     "/vr/business/optionConfig/init",
     [](Outcome& o) { ZAVCommonAPI::getServerConfig(Keep<QHServerConfigResult>(o), KeepFailure(o)); },
     Json::object(),
     {{"isReleaseNewVersion", 0}, {"grayscale", {"live"}}}},
    {"WorkReport",
     "GET",
     "/vr/feed/work/report",
     [](Outcome& o) { ZAVCommonModel::WorkReport("w1", false, Keep<QHEmptyBody>(o), KeepFailure(o), 3); },
     {{"workId", "w1"}, {"source", 1}, {"isFinished", 2}, {"resourceType", 3}},
     Json::object()},
    {"ReportLookMovie",
     "GET",
     "/vr/resource/works/viewWorkReport",
     [](Outcome& o) { ZAVCommonModel::ReportLookMovie("w1", Keep<QHEmptyBody>(o), KeepFailure(o), "2"); },
     {{"workId", "w1"}, {"category", "2"}},
     Json::object()},
    {"GetUserIsFollow",
     "GET",
     "/vr/user/getUserIsFollow",
     [](Outcome& o) { ZAVCommonModel::GetUserIsFollow(Keep<IsFollowUser>(o), KeepFailure(o), "8"); },
     {{"userId", "8"}},
     {{"userId", "8"}, {"isFollow", 0}}},
    {"GetWorkIsCollection",
     "GET",
     "/vr/resource/works/getUserIsCollectWork",
     [](Outcome& o) { ZAVCommonModel::GetWorkIsCollection(Keep<IsCollectWork>(o), KeepFailure(o), "w1"); },
     {{"workId", "w1"}},
     {{"workId", "w1"}, {"isCollect", 0}}},
    {"GetLiveStauts",
     "GET",
     "/vr/live/status",
     [](Outcome& o) { ZAVCommonModel::GetLiveStauts(Keep<LiveStatus>(o), KeepFailure(o), "L1"); },
     {{"liveId", "L1"}},
     {{"state", 2}, {"isPaused", 1}}},
};

// Joins the fixture's server helpers with googletest's GetParam. A new fixture object is built for
// every row in both tests.
class FacadeRequestTest : public ApiFixture, public ::testing::WithParamInterface<Row> {};

// Follows one operation from start to end: set the answer, send, wait for a callback, then check
// first the request that went out and after it the record that came back.
TEST_P(FacadeRequestTest, SendsItsParametersAndHandsOnTheRecord) {
    const Row& row = GetParam();
    // Comes before the send, so that the answer is in place when the request arrives.
    Answer(row.path, row.answer);
    Outcome o;
    row.send(o);
    // Has to finish before o goes out of scope, because the callbacks hold a reference to it.
    RunUntilSettled(o);

    auto request = LastRequest();
    // Stops the test here when nothing was sent, since the lines below dereference the request.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, row.method);
    EXPECT_EQ(request->path, row.path);
    // The method is a C string. Wrapping it makes the comparison one of texts instead of one of
    // pointers.
    if (std::string(row.method) == "GET") {
        // The row's values are turned into texts first, so a pageIndex of 2 is expected as "2" in
        // the query.
        EXPECT_EQ(FacadeQuery(*request), AsQuery(row.sent));
    } else {
        // With exceptions switched off, a body that is not JSON parses to a discarded value. That
        // equals nothing, so the check fails and prints the raw body instead of the parser
        // throwing.
        EXPECT_EQ(Json::parse(request->body, nullptr, false), row.sent) << request->body;
        // A POST carries the facade's parameters in its body alone; none of them may turn up in
        // the query as well.
        EXPECT_TRUE(FacadeQuery(*request).empty());
    }
    // A failed operation leaves no record worth comparing, so the test ends here and prints the
    // message the failure callback received.
    ASSERT_EQ(o.successes, 1) << o.failure;
    EXPECT_EQ(o.failures, 0);
    // Both branches are existing objects, so the reference binds to one of them without making a
    // copy.
    const Json& handed = row.handed.is_null() ? row.answer : row.handed;
    // Asks that the record covers the answer, not that the two are equal. The rows give short
    // answers, and a record may write out further fields with their defaults.
    EXPECT_TRUE(Covers(o.record, handed)) << o.record.dump();
    // None of these operations may have brought up the waiting display by the time it has settled.
    EXPECT_EQ(waitUi->shown, 0);
}

// Runs the same rows against a server that refuses, so an operation that forgets to pass on its
// failure callback is caught by name.
TEST_P(FacadeRequestTest, ServerRefusalReachesTheFailureCallback) {
    const Row& row = GetParam();
    // The wording is particular to this test. Finding it again below shows that the server's own
    // message was handed on, not a general one.
    Refuse(row.path, "not allowed now");
    Outcome o;
    row.send(o);
    RunUntilSettled(o);

    EXPECT_EQ(o.successes, 0);
    // Exactly one call: zero would leave the caller waiting, and two would report the same refusal
    // twice.
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.failure, "not allowed now");
}

// Each row becomes two tests, for example
// Operations/FacadeRequestTest.ServerRefusalReachesTheFailureCallback/GetSmsCode, so a single
// operation can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Operations, FacadeRequestTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so a new row must have a name
                             // that no other row uses.
                             return std::string(info.param.name);
                         });

// The table above runs with the server checking every signature; this shows the check is there.
class SignatureCheckTest : public ApiFixture {};

// Sends a request that would succeed if it were signed correctly, which leaves the salt as the
// only reason for the refusal.
TEST_F(SignatureCheckTest, ARequestSignedWithAnotherSaltIsRefused) {
    // A valid answer is waiting, so if the signature were not checked, the success callback would
    // run and the test would fail.
    Answer("/vr/user/get_personal_userinfo", {{"user", {{"userId", "42"}}}});
    // Changed before the request is made, because the signature has to be built with the new salt.
    // The replacement must differ from the salt the server checks against.
    NetConfig::Current().salt = "another-salt-of-27-letters!";
    Outcome o;
    QHUserAPI::GetUserInfo("42", Keep<UserResult>(o), KeepFailure(o));
    RunUntilSettled(o);
    EXPECT_EQ(o.successes, 0);
    // The exact text matters: it tells a signature refusal from a request that failed for some
    // other reason.
    EXPECT_EQ(o.failure, "the request signature does not match");
}

} // namespace
} // namespace vr::testing
