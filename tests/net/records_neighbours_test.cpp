/*
 * Checks the starting values of a few small records, then reads a page of fans and an upload token
 * answer from JSON text.
 */
#include "community/ZAVUserFans.h"
#include "create/UploadRecords.h"
#include "net/records/CommonModelRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(NeighbourRecordsTest, DefaultsAndReading) {
    vr::Common::IsFollowUser follow;
    EXPECT_EQ(follow.isFollow, 1);
    vr::Common::IsCollectWork collect;
    EXPECT_EQ(collect.isCollect, 1);
    vr::ZAVUserFansResp page;
    EXPECT_EQ(page.total, 1);

    // The page already holds total 1, so the 2 must replace it. The second fan has no
    // followStatus, and the report is still ok.
    auto report = vr::FromJsonText(R"({"total": 2, "list": [{"userId": "7", "followStatus": 1}, {"userId": "8"}]})", page);
    EXPECT_TRUE(report.ok());
    ASSERT_EQ(page.list.size(), 2u);
    EXPECT_EQ(page.list[0].followStatus, 1);
    EXPECT_EQ(page.list[1].userId, "8");

    vr::GetAliTokenResults sts;
    vr::FromJsonText(R"({"bucket": "b", "securityToken": "t", "videoId": "v1"})", sts);
    EXPECT_EQ(sts.bucket, "b");
    EXPECT_EQ(sts.videoId, "v1");
}

} // namespace
