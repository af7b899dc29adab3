#include "player/lists/ZAVRecommendWorkManager.h"

#include "engine/app/Application.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

namespace vr {

ENGINE_COMPONENT(ZAVRecommendWorkManager)

namespace {
engine::Ref<ZAVRecommendWorkManager> g_instance;
}

ZAVRecommendWorkManager* ZAVRecommendWorkManager::Instance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<ZAVRecommendWorkManager>(true);
    return g_instance.get();
}

void ZAVRecommendWorkManager::Start() {
    LoadRecommendWorks();
    EventDispatcher::Instance().addEventListener(EventName::VIDEO_SWITCH_LAST_ONE, this,
                                                 &ZAVRecommendWorkManager::OnLastOneOpened);
}

void ZAVRecommendWorkManager::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

void ZAVRecommendWorkManager::LoadRecommendWorks() {
    WorkAPI::DeepLink deeplink;
    if (const std::string& launch = engine::Application::absoluteURL(); !launch.empty())
        deeplink.emplace_back("daroForced", launch);
    WorkAPI::GetRecommend(
        ZAVUserSessionManager::CurUser().userId, kPageSize, "",
        {this,
         [this](const std::vector<RecommendWorkInfo>& page) {
             if (page.empty())
                 return;
             LoadRecommendWorkToMainVideoList(page);
             EventDispatcher::Instance().dispatchEvent(EventName::REQ_WOKRS_SUCESS, std::string());
         }},
        {this,
         [](const std::string&) {
             EventDispatcher::Instance().dispatchEvent(EventName::REQ_WOKRS_FAILURE, std::string());
         }},
        deeplink);
}

void ZAVRecommendWorkManager::LoadRecommendWorkToMainVideoList(const std::vector<RecommendWorkInfo>& page) {
    _storeAllRecomWorkInfo.insert(_storeAllRecomWorkInfo.end(), page.begin(), page.end());
    MainVideoPlayListController::GetInstance().AddRecommendVidroVideo(page);
}

} // namespace vr
