/*
 * Reports travel through a queue: Dot() pairs values with the names registered for the event and
 * appends a task, and Update() passes the oldest task to the wrapper. DotVideo() sits in front of
 * Dot() and adds the details of the current work. After serving the queue, Update() checks the
 * feed player, so a report made there waits for a later frame. Awake() must have filled
 * parameterMap before the first Dot(), or events would go out without properties.
 */
#include "shell/analytics/EventDotManager.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/services/Util.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(EventDotManager)

namespace {

// DotVideo() appends its four values in exactly this order, and Dot() matches by position, so
// change both together.
const std::vector<std::string> kWorkValues{"workid", "authorid", "title", "subject"};

std::vector<std::string> WithWorkValues(std::vector<std::string> names) {
    names.insert(names.end(), kWorkValues.begin(), kWorkValues.end());
    return names;
}

// The comma is left out while the result is still empty, so {"", "a"} gives "a" but {"a", "", "b"}
// gives "a,,b".
std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts)
        out += (out.empty() ? "" : ",") + t;
    return out;
}

} // namespace

void EventDotManager::Create() {
    if (!engine::LastInstance<EventDotManager>())
        engine::SceneObject::Create(kObjectName)->AddComponent<EventDotManager>();
}

// Awake() stores the pointer that is dereferenced here, so it has to run within AddComponent().
EventDotManager& EventDotManager::main() {
    Create();
    return *engine::LastInstance<EventDotManager>();
}

void EventDotManager::Awake() {
    engine::LastInstance<EventDotManager>() = this;
    engine::DontDestroyOnLoad(sceneObject());
    // The order in each list is the order in which callers pass their values. register_click has
    // no entry, so it is queued without properties and its values are ignored.
    parameterMap = {
        {EventDot::searchssuc, {"keyword"}},
        {EventDot::bulletchat, WithWorkValues({"send_results"})},
        {EventDot::playvideo, kWorkValues},
        {EventDot::complete_playback, kWorkValues},
        {EventDot::homepage_tabusage, {"tab"}},
        {EventDot::searchResult, {"tab_type"}},
        {EventDot::likeclick, kWorkValues},
        {EventDot::collectionclick, kWorkValues},
        {EventDot::followclick, kWorkValues},
        {EventDot::registered_users, {"registration_source"}},
        {EventDot::watch_live, {"source", "viewing_time", "if_follow", "host_ID"}},
        {EventDot::send_gift, {"giftid", "gift_name", "gift_coin"}},
        {EventDot::follow_steamer, {"audience_ID", "host_ID"}},
        {EventDot::send_message_live, {"host_ID"}},
        {EventDot::live_broadcast, {"live_time", "host_ID"}},
        {EventDot::live_30, {"host_ID"}},
    };
    engine::Log::Info("应用商店:" + Util::AppChannel());
}

void EventDotManager::Dot(EventDot kind, const DotValues& values) {
    if (kind == EventDot::registered_users)
        return;
    std::string name(EventDotName(kind));
    engine::Log::Info("[应用埋点]" + name);
    Task task{kind, {}};
    if (auto it = parameterMap.find(kind); it != parameterMap.end()) {
        const auto& names = it->second;
        // Surplus values are ignored; one too few drops the whole event, for instance three values
        // for watch_live, which names four.
        if (values.size() < names.size()) {
            engine::Log::Error("事件参数错误：" + std::to_string(names.size()) + "  " +
                               std::to_string(values.size()));
            return;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            task.properties.emplace_back(names[i], values[i].text());
            engine::Log::Info("    " + name + " >> " + names[i] + " : " + values[i].text());
        }
    }
    taskList.push_back(std::move(task));
}

// Suits only kinds whose names end with kWorkValues: bulletchat takes one value from the caller
// and four from here, five in all.
void EventDotManager::DotVideo(EventDot kind, const DotValues& values) {
    auto work = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    if (!work || work->workId.empty())
        return;
    DotValues all = values;
    all.emplace_back(work->workId);
    all.emplace_back(work->author.userId.empty() ? std::string("NO") : work->author.userId);
    all.emplace_back(work->workTitle);
    all.emplace_back(Joined(work->topics));
    Dot(kind, all);
}

void EventDotManager::SDKLog(const std::string& text) {
    engine::Log::Info("[SDK] " + text);
}

void EventDotManager::Update() {
    auto* wrapper = QarnoManager::Instance();
    if (!taskList.empty()) {
        Task task = std::move(taskList.front());
        taskList.pop_front();
        wrapper->HandleTrack(std::string(EventDotName(task.kind)), task.properties);
    }
    WatchFeedPlayer();
}

void EventDotManager::WatchFeedPlayer() {
    auto* controller = MediaController::Instance();
    auto* player = controller ? controller->mediaPlayer.get() : nullptr;
    if (!player || !player->hasMedia())
        return;
    auto* queue = MediaItemListManager::Instance();
    if (!queue || queue->isJumpVideo)
        return;
    auto work = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    if (!work)
        return;
    // Another work starts from step 0, even if the previous one never reached its end.
    if (work->workId != videoID) {
        videoID = work->workId;
        videoDotStep = 0;
    }
    double t = controller->GetCurrentTime();
    double d = player->duration();
    if (t <= 0 || d <= 0)
        return;
    // With a duration of 60 the end is reported from 58.5 on. Until then this branch returns
    // early, so seeking back does not report the start twice.
    if (videoDotStep == 1) {
        if (std::fabs(static_cast<float>(t) - static_cast<float>(d)) <= 1.5f) {
            videoDotStep = 2;
            DotVideo(EventDot::complete_playback);
        }
        return;
    }
    if (videoDotStep == 0 && t >= 0.5) {
        // The step moves on before the report, so the start is tried once per run even if
        // DotVideo() queues nothing.
        videoDotStep = 1;
        DotVideo(EventDot::playvideo);
    }
    // A work that starts over (a looping one) reports again.
    if (t < 0.5 && videoDotStep == 2)
        videoDotStep = 0;
}

} // namespace vr
