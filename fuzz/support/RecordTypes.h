// Every record the app reads from outside, by number: targets choose one with an input's first byte.
// New readers go at the end, so that saved inputs keep naming the same record.
#pragma once

#include "community/ZAVUserFans.h"
#include "create/UploadRecords.h"
#include "net/records/CommonModelRecords.h"
#include "net/records/ConfigRecords.h"
#include "net/records/JsonMapper.h"
#include "net/records/LiveRecords.h"
#include "net/records/QHHTTPResult.h"
#include "net/records/SearchRecords.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkAnswerRecords.h"
#include "net/records/WorkRecords.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace fuzzing {

template <typename... T> struct TypeList { static constexpr size_t size = sizeof...(T); };

using RecordTypes = TypeList<
    // answer bodies, as the facades ask for them
    vr::QHEmptyBody, vr::Json, bool, vr::QHUserListResult, vr::SimpleUserInfo, vr::QHWorkCollectResult,
    vr::QHSongListResult, vr::LiveRegisterInfo, vr::TokenResult, vr::LoginResult,
    std::vector<vr::ReportReasonGroup>, std::vector<vr::QHWorkProcessResult>, vr::ZAVUserFansResp,
    vr::UserResult, vr::QHWorkLikedResult, vr::QHServerConfigResult, vr::QHSearchImagineResult,
    vr::QHSearchForWorksResult, vr::QHSearchForUsersResult, vr::QHSearchForAllResult,
    vr::QHSameVideoListResult, vr::QHRDanMuResult, vr::QHLiveRecommendWorkResult,
    vr::QHListResult<vr::UserWork>, vr::QHListResult<vr::TopicInfo>, vr::QHListResult<vr::HeaderData>,
    vr::QHCheckWorkLikedResult, vr::QHAgreementResult, vr::QHADLoadResult,
    vr::Owned<vr::QHRecommendWorkResult>, vr::LiveVerified, vr::Common::LiveStatus, vr::LiveEndInfo,
    vr::Common::IsFollowUser, vr::Common::IsCollectWork, vr::GetAliTokenResults, vr::GetAWSTokenResults,
    vr::CheckWorkTitle, vr::ActivityInfoList, vr::QHPhoneAreaResult,
    // feed details, read by their feed type
    vr::RecommendWorkInfo, vr::AD, vr::LiveRecommendWorkFeedInfo>;

// Calls f(std::type_identity<T>{}) for the record numbered index (modulo the count).
template <typename F, typename... T> void WithRecordType(TypeList<T...>, size_t index, F&& f) {
    size_t i = 0;
    index %= sizeof...(T);
    ((i++ == index ? (f(std::type_identity<T>{}), 0) : 0), ...);
}
template <typename F> void WithRecordType(size_t index, F&& f) {
    WithRecordType(RecordTypes{}, index, std::forward<F>(f));
}

} // namespace fuzzing
