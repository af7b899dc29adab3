// The advert schedule: asked for once per run, today's first advert not yet watched handed to the feed,
// and the adverts watched kept day by day in "Example.json" of the data folder.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "net/records/WorkRecords.h"

#include <optional>
#include <string>

namespace vr {

class ZAVADManager final : public engine::Object {
public:
    static constexpr const char* kFileName = "Example.json";
    static constexpr const char* kNoAdvert = "无广告数据----";

    using Success = engine::Delegate<void(const std::optional<AD>&)>;
    using Failure = engine::Delegate<void(const std::string&)>;

    // Made on first use, which asks the server for the schedule at once.
    static ZAVADManager& Instance();
    // The next Instance makes a new manager, which asks again.
    static bool DestroyInstance();

    void GetShowAD(Success success, Failure failure);
    // The first day of the schedule whose date is today; none without one.
    static DaysADs* ToadyADs(QHADLoadResult& schedule);
    // "2022-8-18" on 18 August 2022: the local date's numbers without leading zeros.
    static bool IsToday(const std::string& date);
    // The watched marks of an older copy of today carried over to a new schedule.
    static void RecordVisitedADS(const DaysADs& olderToday, QHADLoadResult& schedule);
    // In every day of that date, the first advert of the same work is marked watched.
    static void MarkADVisited(const AD& ad, const std::string& date, QHADLoadResult& schedule);
    static const AD* GetTodayFirstNotVisitedAD(const DaysADs& day);
    // The whole file replaced at once; false when it could not be written.
    bool Write(const QHADLoadResult& schedule) const;
    // None when the file is missing or unreadable.
    std::optional<QHADLoadResult> ReadFromPresistentData() const;

    // An advert of the feed started playing: watched today, and so written.
    void ADPlayed(const std::string& workId);
    const QHADLoadResult& Schedule() const { return m_schedule; }

    std::string SavePath;
    std::optional<AD> toShowAD;
    Success ADSuccess;
    Failure ADFailure;
    Success loadSuccessFunc;
    Failure loadFailureFunc;

    ZAVADManager();

private:
    void LoadSchedule();
    void OnSchedule(QHADLoadResult schedule);
    void Fail(const std::string& message);

    QHADLoadResult m_schedule;
};

} // namespace vr
