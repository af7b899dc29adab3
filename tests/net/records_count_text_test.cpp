/*
 * Checks how counts are shortened for display, first through CountText with an explicit language,
 * then through the getters of user and work records, which follow the current language. English
 * switches units at a thousand and a million; the other languages tested switch at ten thousand,
 * with a unit the caller supplies.
 */
#include "engine/app/Settings.h"
#include "net/records/CountText.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkRecords.h"
#include "support/World.h"

#include "shell/localization/LauguageMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace vr;

namespace {

TEST(CountTextTest, EachLanguageUsesItsThresholdsAndUnits) {
    struct Case {
        const char* language;
        std::string_view unit;
        std::int32_t n;
        const char* expected;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The unit is chosen before rounding, so 999999 stays in thousands and becomes "1,000.0k". In
    // Chinese 2147483647 / 10000 is 214748.36, shown with one decimal and grouped digits. Below
    // the first threshold, negatives included, the number is printed plainly. English ignores the
    // unit passed in.
    const std::vector<Case> cases = {
        {"en_US", kUserCountUnit, 0, "0"},
        {"en_US", kUserCountUnit, 999, "999"},
        {"en_US", kUserCountUnit, 1000, "1.0k"},
        {"en_US", kWorkCountUnit, 1250, "1.3k"}, // halves round up
        {"en_US", kUserCountUnit, 12345, "12.3k"},
        {"en_US", kUserCountUnit, 999999, "1,000.0k"},
        {"en_US", kUserCountUnit, 1000000, "1.0M"},
        {"en_US", kWorkCountUnit, kMax, "2,147.5M"},
        {"zh_CN", kUserCountUnit, 9999, "9999"},
        {"zh_CN", kUserCountUnit, 10000, "1.0万"},
        {"zh_CN", kWorkCountUnit, 10000, "1.0w"},
        {"zh_CN", kUserCountUnit, 12345, "1.2万"},
        {"zh_CN", kWorkCountUnit, 999999, "100.0w"},
        {"zh_CN", kUserCountUnit, kMax, "214,748.4万"},
        {"de_DE", kWorkCountUnit, 20000, "2.0w"}, // every language but English counts in ten thousands
        {"zh_CN", kUserCountUnit, -5, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.n));
        EXPECT_EQ(CountText(c.n, c.unit, c.language), c.expected);
    }
}

TEST(CountTextTest, RecordsShowTheirCountsInTheCurrentLanguage) {
    // The World is created before any getter runs, and the first checks rely on its starting
    // language.
    engine::testing::World world;
    User user;
    user.likeNum = 12345;
    user.followdNum = 7;
    user.fansNum = 1000000;
    UserWork work;
    work.viewNum = 20000;
    work.likeNum = 5;

    EXPECT_EQ(user.GetLikeNum(), "1.2万"); // a fresh install is in Chinese
    EXPECT_EQ(user.GetFollowNum(), "7");
    EXPECT_EQ(user.GetFansNum(), "100.0万");
    EXPECT_EQ(work.GetViewNum(), "2.0w");
    EXPECT_EQ(work.GetLikeNum(), "5");

    // The same records are read again without being changed, so the text has to be built at each
    // call and not kept from the first one.
    LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US");
    EXPECT_EQ(user.GetLikeNum(), "12.3k");
    EXPECT_EQ(user.GetFansNum(), "1.0M");
    EXPECT_EQ(work.GetViewNum(), "20.0k");
}

} // namespace
