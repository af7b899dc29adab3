/*
 * Writes daily sign-in reminders as an iCalendar file and removes them again by id.
 * AddEventsForNext5Months takes the current time in milliseconds as the id, has Calendar build the
 * text with libical from today's local date, and puts the file in place through a temporary name.
 * No state is kept between calls: the file path is derived from the id alone, so whoever holds the
 * id can delete the file later.
 */
#include "community/VESKSigninCalendarUtil.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <libical/ical.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace vr {

VESKSigninCalendarUtil& VESKSigninCalendarUtil::Instance() {
    static VESKSigninCalendarUtil instance;
    return instance;
}

std::optional<std::int64_t> VESKSigninCalendarUtil::ParseId(const std::string& text) {
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Parsing stops at the first character that is not a digit, so "12a" fails the end check. "-5"
    // parses but fails the sign check, and a number too big for 64 bits sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id <= 0)
        return std::nullopt;
    return id;
}

std::filesystem::path VESKSigninCalendarUtil::Folder() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "Calendar";
}

std::filesystem::path VESKSigninCalendarUtil::FileOf(std::int64_t id) {
    return Folder() / fmt::format("vidro-signin-{}.ics", id);
}

std::string VESKSigninCalendarUtil::Calendar(const std::string& text, std::int64_t id, int year, int month,
                                             int day) {
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Vidro//Daily sign-in//EN"));
    // The null time carries no time zone, so 09:00 is written as a floating time, which a calendar
    // program reads as its own local time.
    icaltimetype first = icaltime_null_time();
    first.year = year;
    first.month = month;
    first.day = day;
    first.hour = 9;
    icaltimetype last = first;
    // The month may run past 12 and is carried over by the normalising: 30 September becomes month
    // 14, day 30, which is 2 March in a year with a 28-day February.
    last.month += 5;
    last = icaltime_normalize(last);
    icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    int n = 0;
    // The last day is left out. From 1 January of a year that is not a leap year this gives 151
    // events, numbered 0 to 150, ending on 31 May.
    for (icaltimetype at = first; icaltime_compare(at, last) < 0; icaltime_adjust(&at, 1, 0, 0, 0), ++n) {
        icalcomponent* event = icalcomponent_new_vevent();
        // Id and day number together make each uid different, within one file and between files
        // with different ids.
        icalcomponent_add_property(event,
                                   icalproperty_new_uid(fmt::format("vidro-signin-{}-{}", id, n).c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(at));
        icaltimetype end = at;
        icaltime_adjust(&end, 0, 0, 15, 0);
        icalcomponent_add_property(event, icalproperty_new_dtend(end));
        icalcomponent_add_property(event, icalproperty_new_summary(text.c_str()));
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_description(text.c_str()));
        icaltriggertype trigger{};
        // With a null time the trigger is written as a duration, and a zero duration sounds the
        // alarm at the event's start.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(event, alarm);
        icalcomponent_add_component(calendar, event);
    }
    // The _r variant hands over a buffer that the caller must free, so it is copied into the
    // string first.
    char* written = icalcomponent_as_ical_string_r(calendar);
    std::string out = written ? written : "";
    std::free(written);
    // Added properties and components belong to their parent, so freeing the calendar frees the
    // events and alarms too.
    icalcomponent_free(calendar);
    return out;
}

std::optional<std::int64_t> VESKSigninCalendarUtil::AddEventsForNext5Months(const std::string& text) {
    auto now = std::chrono::system_clock::now();
    std::int64_t id = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::error_code ec;
    // A failure here is not checked, as it shows up below when the file cannot be written.
    std::filesystem::create_directories(Folder(), ec);
    auto file = FileOf(id);
    auto temp = file;
    // The text is written under another name and then renamed, so the .ics name does not appear
    // with half a calendar in it.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The tm fields count years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
        out << Calendar(text, id, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        // Flushing pushes the buffered text out, so a failed open or a full disk is noticed before
        // the rename.
        if (!out.flush()) {
            engine::Log::Warning(fmt::format("[Calendar]: cannot write {}", temp.string()));
            std::filesystem::remove(temp, ec);
            return std::nullopt;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        engine::Log::Warning(fmt::format("[Calendar]: cannot write {}: {}", file.string(), ec.message()));
        std::filesystem::remove(temp, ec);
        return std::nullopt;
    }
    return id;
}

bool VESKSigninCalendarUtil::DeleteCalendar(std::int64_t id) {
    std::error_code ec;
    // A missing file makes remove return false without setting ec, so an unknown id gives false,
    // as does a failed removal.
    return std::filesystem::remove(FileOf(id), ec) && !ec;
}

} // namespace vr
