/*
 * Holds the recommended rooms and the position in them from which the live scene steps on or back.
 * Start asks for the rooms and opens the menu without waiting for them; the answer fills
 * _storeAllRecomWorkInfo, and until then both getters return nothing. The getters move
 * currentLiveIndex as they answer, so each successful call is a step.
 */
#include "live/room/LiveRecommendWorkManager.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/forms/UIManager.h"

namespace vr {

ENGINE_COMPONENT(LiveRecommendWorkManager)

LiveRecommendWorkManager* LiveRecommendWorkManager::Instance() {
    if (auto* manager = engine::KeptOrFound<LiveRecommendWorkManager>())
        return manager;
    return engine::SceneObject::Create(kObjectName)->AddComponent<LiveRecommendWorkManager>();
}

void LiveRecommendWorkManager::Awake() {
    engine::LastInstance<LiveRecommendWorkManager>() = this;
}

void LiveRecommendWorkManager::Start() {
    LoadRecommendWorks();
    if (auto* ui = UIManager::GetInstance())
        if (auto* menu = ui->CreateUiForm(kMenuPanel))
            menu->Push();
}

void LiveRecommendWorkManager::LoadRecommendWorks() {
    WorkAPI::GetLiveRecommend(ZAVUserSessionManager::CurUser().userId, kRooms, "",
                              {this,
                               [this](const QHLiveRecommendWorkResult& answer) {
                                   if (!answer.list.empty())
                                       LoadRecommendWorkToMainVideoList(answer.list);
                               }},
                              {this, [](const std::string& message) {
                                   engine::Log::Info("[LiveList]: the recommended rooms did not load: " +
                                                     message);
                               }});
}

// Appends, so a second load adds to the rooms already there and leaves the index alone. The filter
// also keeps a rule the getters rely on: an entry stored here has a feedDetail, which they
// dereference unchecked.
void LiveRecommendWorkManager::LoadRecommendWorkToMainVideoList(
    const std::vector<LiveRecommendWorkFeedInfo>& entries) {
    if (!_storeAllRecomWorkInfo)
        _storeAllRecomWorkInfo.emplace();
    // only live rooms can be stepped to; a work the answer mixed in has no room
    for (const auto& e : entries)
        if (e.feedDetail)
            _storeAllRecomWorkInfo->push_back(e);
}

// The index starts at 0, so with three rooms the calls give entries 1 and 2, then nothing. The
// index stays at 2, from where GetLastLiveInfo goes back to 1 and 0.
std::optional<LiveRecommendWorkInfo> LiveRecommendWorkManager::GetNextLiveInfo() {
    if (!_storeAllRecomWorkInfo || currentLiveIndex + 1 >= static_cast<int>(_storeAllRecomWorkInfo->size()))
        return std::nullopt;
    ++currentLiveIndex;
    return *(*_storeAllRecomWorkInfo)[static_cast<size_t>(currentLiveIndex)].feedDetail;
}

std::optional<LiveRecommendWorkInfo> LiveRecommendWorkManager::GetLastLiveInfo() {
    if (!_storeAllRecomWorkInfo || _storeAllRecomWorkInfo->empty() || currentLiveIndex - 1 < 0)
        return std::nullopt;
    --currentLiveIndex;
    return *(*_storeAllRecomWorkInfo)[static_cast<size_t>(currentLiveIndex)].feedDetail;
}

} // namespace vr
