/*
 * Fetches the advert schedule, picks the advert to show today and remembers on disk which ones
 * were watched. Instance creates the manager and starts the request; the answer reaches
 * OnSchedule, which prunes it, merges in today's saved watched marks, writes the result and
 * reports through ADSuccess or ADFailure. ADPlayed later marks an advert in m_schedule and writes
 * the file again, so the next run finds the mark. The merge has to come before the write, because
 * the write replaces the file that holds the older marks.
 */
#include "shell/services/ZAVADManager.h"

#include "engine/app/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "net/api/WorkAPI.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include <fmt/format.h>

namespace vr {

namespace {

const char* kADTag = "[AD]: ";

struct ADManagerSlot {
    std::unique_ptr<ZAVADManager> manager;
};

ADManagerSlot& Slot() {
    return engine::Engine::Current().Service<ADManagerSlot>();
}

// Cuts at each dash and keeps empty pieces: "2022-8-18" gives "2022", "8" and "18", while "2022-"
// gives "2022" and an empty text. The result has at least one part.
std::vector<std::string> DateParts(const std::string& date) {
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    while (true) {
        auto dash = date.find('-', from);
        parts.push_back(date.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
        if (dash == std::string::npos)
            return parts;
        from = dash + 1;
    }
}

// A number as the schedule writes it: decimal digits, no sign, no leading zero.
std::optional<int> PlainNumber(const std::string& text) {
    // Four digits at most keep the value within 9999, so it cannot overflow. Refusing a leading
    // zero also refuses 0 itself, so a month or day that passes is at least 1.
    if (text.empty() || text.size() > 4 || text[0] == '0')
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "8a" ends early and is refused.
    // It would accept a minus sign, but DateParts has already cut the text at the dashes.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// year, month, day of a date written year-month-day without leading zeros; none for anything else.
std::optional<std::tuple<int, int, int>> ScheduleDate(const std::string& date) {
    auto parts = DateParts(date);
    if (parts.size() != 3)
        return std::nullopt;
    auto y = PlainNumber(parts[0]), m = PlainNumber(parts[1]), d = PlainNumber(parts[2]);
    if (!y || !m || !d || *m > 12)
        return std::nullopt;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
    // The table gives February its leap-year length, and other years are corrected here: 2024-2-29
    // passes, 2023-2-29 does not. The index is within the table because the month is known to be 1
    // to 12.
    int last = *m == 2 && !leap ? 28 : kDays[*m - 1];
    if (*d > last)
        return std::nullopt;
    return std::tuple{*y, *m, *d};
}

// Days whose date is unreadable or past, and adverts without a work or a play address, cannot be shown:
// they leave the schedule, told in one line.
void DropUnshowable(QHADLoadResult& schedule) {
    // Read once, so that all days are compared with the same date even if midnight passes
    // meanwhile.
    auto now = engine::Time::LocalNow();
    auto today = std::tuple{now.year, now.month, now.day};
    int days = 0, adverts = 0;
    std::erase_if(schedule.adSchedule, [&](const DaysADs& day) {
        auto date = ScheduleDate(day.date);
        // Tuples compare year, then month, then day as numbers, so 2022-8-18 comes before
        // 2022-10-1; as texts, "10" would sort before "8".
        bool drop = !date || *date < today;
        days += drop;
        return drop;
    });
    // A day whose list becomes empty here stays in the schedule, which is why OnSchedule checks
    // the lists again afterwards.
    for (auto& day : schedule.adSchedule)
        adverts += static_cast<int>(std::erase_if(day.list, [](const AD& ad) {
            return ad.workId.empty() || ad.playUrl.empty() || ad.feedType != 1;
        }));
    if (days > 0 || adverts > 0)
        engine::Log::Warning(
            fmt::format("{}left out of the schedule: {} days of a past or unreadable date, {} "
                        "adverts without a work or a play address",
                        kADTag, days, adverts));
}

} // namespace

ZAVADManager& ZAVADManager::Instance() {
    auto& slot = Slot();
    if (!slot.manager) {
        // The slot is filled before the request starts, so a call to Instance made while
        // LoadSchedule runs finds this manager and does not create a second one.
        slot.manager = std::make_unique<ZAVADManager>();
        slot.manager->LoadSchedule();
    }
    return *slot.manager;
}

bool ZAVADManager::DestroyInstance() {
    Slot().manager.reset();
    return true;
}

ZAVADManager::ZAVADManager() : SavePath(engine::Application::persistentDataPath()) {}

void ZAVADManager::GetShowAD(Success success, Failure failure) {
    loadSuccessFunc = std::move(success);
    loadFailureFunc = std::move(failure);
}

void ZAVADManager::LoadSchedule() {
    WorkAPI::GetADs({this, [this](const QHADLoadResult& answer) { OnSchedule(answer); }},
                    {this, [this](const std::string& message) { Fail(message); }});
}

void ZAVADManager::Fail(const std::string& message) {
    engine::Log::Info(std::string(kADTag) + "no advert: " + message);
    if (ADFailure)
        ADFailure(message);
}

// Works on its own copy of the answer, since pruning and marking change it. An empty answer
// returns before the file is touched, so the marks saved earlier remain.
void ZAVADManager::OnSchedule(QHADLoadResult schedule) {
    if (schedule.adSchedule.empty()) {
        Fail(kNoAdvert);
        return;
    }
    DropUnshowable(schedule);
    // What was watched today before this run stays watched.
    if (auto older = ReadFromPresistentData())
        if (const DaysADs* olderToday = ToadyADs(*older))
            RecordVisitedADS(*olderToday, schedule);
    m_schedule = std::move(schedule);
    Write(m_schedule);
    bool anyList = std::any_of(m_schedule.adSchedule.begin(), m_schedule.adSchedule.end(),
                               [](const DaysADs& d) { return !d.list.empty(); });
    if (!anyList) {
        Fail(kNoAdvert);
        return;
    }
    // toShowAD is a copy, not a pointer into m_schedule. When today has no unwatched advert it
    // stays empty, and that is still reported as a success.
    toShowAD.reset();
    if (DaysADs* today = ToadyADs(m_schedule))
        if (const AD* ad = GetTodayFirstNotVisitedAD(*today))
            toShowAD = *ad;
    engine::Log::Info(std::string(kADTag) + (toShowAD ? "the advert of the day: " + toShowAD->workId
                                                      : std::string("no advert left for today")));
    // One report for the schedule: the advert joins the feed once, however many days it lists.
    if (ADSuccess)
        ADSuccess(toShowAD);
}

// The pointer leads into the schedule passed in and holds only as long as its adSchedule is not
// changed.
DaysADs* ZAVADManager::ToadyADs(QHADLoadResult& schedule) {
    for (auto& day : schedule.adSchedule)
        if (IsToday(day.date))
            return &day;
    return nullptr;
}

bool ZAVADManager::IsToday(const std::string& date) {
    auto parts = DateParts(date);
    if (parts.size() < 3)
        return false;
    auto now = engine::Time::LocalNow();
    // Compares texts, so "2022-08-18" does not match on 18 August 2022. Parts after the third are
    // ignored.
    return parts[0] == std::to_string(now.year) && parts[1] == std::to_string(now.month) &&
           parts[2] == std::to_string(now.day);
}

void ZAVADManager::RecordVisitedADS(const DaysADs& olderToday, QHADLoadResult& schedule) {
    for (const auto& ad : olderToday.list)
        if (ad.todayHasWatched)
            MarkADVisited(ad, olderToday.date, schedule);
}

// Dates are compared as written. A work that the schedule no longer lists is passed over without a
// message.
void ZAVADManager::MarkADVisited(const AD& ad, const std::string& date, QHADLoadResult& schedule) {
    for (auto& day : schedule.adSchedule) {
        if (day.date != date)
            continue;
        auto it = std::find_if(day.list.begin(), day.list.end(),
                               [&](const AD& a) { return a.workId == ad.workId; });
        if (it != day.list.end())
            it->todayHasWatched = true;
    }
}

const AD* ZAVADManager::GetTodayFirstNotVisitedAD(const DaysADs& day) {
    for (const auto& ad : day.list)
        if (!ad.todayHasWatched)
            return &ad;
    return nullptr;
}

bool ZAVADManager::Write(const QHADLoadResult& schedule) const {
    auto file = std::filesystem::path(SavePath) / kFileName;
    // a server text that is not UTF-8 is kept with replacement marks rather than failing the whole file
    if (auto ec = engine::AtomicFile::Write(
            file, ToJson(schedule).dump(4, ' ', false, Json::error_handler_t::replace) + "\n")) {
        engine::Log::Warning(std::string(kADTag) + "the watched adverts could not be kept: " + ec.message());
        return false;
    }
    return true;
}

std::optional<QHADLoadResult> ZAVADManager::ReadFromPresistentData() const {
    std::ifstream in(std::filesystem::path(SavePath) / kFileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    QHADLoadResult schedule;
    // Problems in the file are tolerated as long as at least one day was read. A file that reads
    // well but lists no days gives an empty schedule, not none.
    if (auto report = FromJsonText(text.str(), schedule); !report.ok() && schedule.adSchedule.empty()) {
        engine::Log::Warning(std::string(kADTag) + kFileName + " is unreadable: " + report.Summary());
        return std::nullopt;
    }
    return schedule;
}

void ZAVADManager::ADPlayed(const std::string& workId) {
    DaysADs* today = ToadyADs(m_schedule);
    if (!today)
        return;
    auto it =
        std::find_if(today->list.begin(), today->list.end(), [&](const AD& a) { return a.workId == workId; });
    // An advert already marked returns here, so playing it again does not rewrite the file.
    if (it == today->list.end() || it->todayHasWatched)
        return;
    MarkADVisited(*it, today->date, m_schedule);
    // The copy handed to the feed needs its own mark, because MarkADVisited changes only
    // m_schedule.
    if (toShowAD && toShowAD->workId == workId)
        toShowAD->todayHasWatched = true;
    Write(m_schedule);
}

} // namespace vr
