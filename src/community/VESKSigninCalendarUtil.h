// The calendar reminder of the daily sign-in. On Linux the platform's calendar facility is an iCalendar file
// of the reminder events that any calendar program imports: <data folder>/Calendar/vidro-signin-<id>.ics, one
// event a day at 09:00 local time for the next five months, each with a display alarm.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vr {

class VESKSigninCalendarUtil final {
public:
    static VESKSigninCalendarUtil& Instance();

    // The file lives in the app's own folder: nothing to ask for.
    bool IsHaveCalendarPermission() const { return true; }
    void RequestCalendarPermissions() {}

    // Writes the events with the reminder text; the id names them for DeleteCalendar. None when the file
    // cannot be written.
    std::optional<std::int64_t> AddEventsForNext5Months(const std::string& text);
    // Removes the events of that id; false when there were none.
    bool DeleteCalendar(std::int64_t id);

    // The stored id as written by the switch: decimal digits of a positive 64-bit number, nothing else.
    static std::optional<std::int64_t> ParseId(const std::string& text);
    static std::filesystem::path Folder();
    static std::filesystem::path FileOf(std::int64_t id);
    // The calendar text for the days from `from` (local, y/m/d) on; exposed for the tests.
    static std::string Calendar(const std::string& text, std::int64_t id, int year, int month, int day);
};

} // namespace vr
