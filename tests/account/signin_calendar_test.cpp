// The calendar reminder switch: an iCalendar file of five months of daily events, read back with libical's
// own parser, removed again by its stored id; a bad id or a failure says so.
#include "AccountFixture.h"

#include "community/VESKSigninCalendarUtil.h"
#include "community/VESKSigninMainViewModel.h"
#include "shell/settings/PrefstoreManager.h"

#include <fmt/format.h>
#include <libical/ical.h>

#include <fstream>
#include <sstream>

namespace vr::testing {
namespace {

// Tests the reminder at two levels. The SigninCalendarFile tests call VESKSigninCalendarUtil
// directly, while the SigninCalendarTest cases press the view model's button and check that the
// IsOpenCalendar flag, the stored preferences and the file on disk change together. Parse reduces
// calendar text to a Read, whether the text comes straight from Calendar() or from disk through
// FileText.
struct Read {
    int events{0};
    int alarms{0};
    std::string firstSummary;
    std::string firstStart;
};

Read Parse(const std::string& text) {
    Read r;
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    EXPECT_TRUE(calendar) << "libical cannot read the file";
    // EXPECT_TRUE records the failure but does not stop, so this return keeps a null component out
    // of the calls below. The caller then sees zero counts and empty strings.
    if (!calendar)
        return r;
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (r.events++ == 0) {
            // A missing summary comes back as null, which std::string must not be built from.
            r.firstSummary = icalcomponent_get_summary(e) ? icalcomponent_get_summary(e) : "";
            r.firstStart = icaltime_as_ical_string(icalcomponent_get_dtstart(e));
        }
        // Counts events that carry an alarm, not alarms: an event with two still adds one. Equal
        // counts therefore mean that no event lacks its alarm.
        if (icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT))
            ++r.alarms;
    }
    icalcomponent_free(calendar);
    return r;
}

std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SigninCalendarTest : public AccountTest {
protected:
    SigninCalendarTest() {
        vm->showMessage = [this](const std::string& m) { messages.push_back(m); };
        // Loads the stored setting into IsOpenCalendar. A test that changes the setting afterwards
        // has to call this again.
        vm->ReadCalendarSwitch();
    }
    PrefstoreManager& settings() { return PrefstoreManager::Instance(); }
    std::shared_ptr<VESKSigninMainViewModel> vm{std::make_shared<VESKSigninMainViewModel>(true)};
    std::vector<std::string> messages;
};

TEST(SigninCalendarFile, FiveMonthsOfDailyEventsThatLibicalReads) {
    struct Case {
        int year, month, day, events;
    };
    // 1 January to 1 June: 31+28+31+30+31; mid-October across a year's end and a leap February:
    // 17+30+31+31+29+14
    for (auto c : {Case{2027, 1, 1, 151}, Case{2027, 10, 15, 152}, Case{2028, 1, 31, 152}}) {
        // The third case starts on a day that June lacks. Its 152 events are 1+29+31+30+31+30, so
        // they run through 30 June 2028.
        SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
        Read r = Parse(VESKSigninCalendarUtil::Calendar("Sign in", 42, c.year, c.month, c.day));
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.alarms, c.events);
        EXPECT_EQ(r.firstSummary, "Sign in");
        EXPECT_EQ(r.firstStart, fmt::format("{:04}{:02}{:02}T090000", c.year, c.month, c.day));
    }
}

TEST(SigninCalendarFile, OnlyAPositiveDecimalIdIsTaken) {
    EXPECT_EQ(VESKSigninCalendarUtil::ParseId("1735286400123"), 1735286400123);
    // In order: empty, trailing letters, a sign, zero, a leading space, twenty digits that
    // overflow 64 bits, and a hex prefix.
    for (const char* bad : {"", "12abc", "-5", "0", " 7", "99999999999999999999", "0x1f"})
        EXPECT_EQ(VESKSigninCalendarUtil::ParseId(bad), std::nullopt) << bad;
}

TEST_F(SigninCalendarTest, TurningOnWritesTheEventsAndItsIdAndOffRemovesThem) {
    ASSERT_FALSE(vm->IsOpenCalendar);
    int redraws = 0;
    vm->OnClickCalendarRequest.AddHandler([&] { ++redraws; });
    vm->OnClickCalendarBtn();
    EXPECT_TRUE(vm->IsOpenCalendar);
    // The second argument is the opposite of the expected value, here and after turning off, so a
    // returned default would fail the check.
    EXPECT_EQ(settings().GetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 0), 1);
    auto id = VESKSigninCalendarUtil::ParseId(settings().GetStringWithType(PrefstoreType::CALENDAR_EVENT_ID));
    ASSERT_TRUE(id);
    // The path is taken while the id is stored, so the same file can be looked for after the
    // second click.
    auto file = VESKSigninCalendarUtil::FileOf(*id);
    ASSERT_TRUE(std::filesystem::exists(file));
    Read r = Parse(FileText(file));
    // The start date is not fixed here, so the count is a range: five months from 1 February of a
    // common year give 28+31+30+31+30 = 150 days, from 1 March 31+30+31+30+31 = 153.
    EXPECT_GE(r.events, 150);
    EXPECT_LE(r.events, 153);
    EXPECT_EQ(r.firstSummary, Localised("vesk_sign_tip"));

    vm->OnClickCalendarBtn();
    EXPECT_FALSE(vm->IsOpenCalendar);
    EXPECT_EQ(settings().GetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SigninCalendarTest, ABadStoredIdTurnsTheSwitchOffWithATip) {
    settings().SetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 1);
    settings().SetStringWithType(PrefstoreType::CALENDAR_EVENT_ID, "12abc");
    // The fixture read the switch before these values were stored, so it is read again.
    vm->ReadCalendarSwitch();
    ASSERT_TRUE(vm->IsOpenCalendar);
    vm->OnClickCalendarBtn();
    EXPECT_FALSE(vm->IsOpenCalendar);
    EXPECT_EQ(settings().GetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 1), 0);
    EXPECT_EQ(messages, std::vector<std::string>{Localised("vesk_calendar_failure")});
}

TEST_F(SigninCalendarTest, TheHeadsetHasNoSwitch) {
    vm->IsMob = false;
    vm->OnClickCalendarBtn();
    EXPECT_FALSE(vm->IsOpenCalendar);
    EXPECT_EQ(settings().GetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 0), 0);
    // The existence test comes first because is_empty throws on a missing path. A missing folder
    // and an empty one both pass.
    EXPECT_FALSE(std::filesystem::exists(VESKSigninCalendarUtil::Folder()) &&
                 !std::filesystem::is_empty(VESKSigninCalendarUtil::Folder()));
}

} // namespace
} // namespace vr::testing
