/*
 * Opens the person page and feeds its header. OpenPersonPage packs the user id and, when there is
 * one, the current work into a map, and Display takes them out under the same keys and types
 * before it has the header load. While the page is in front, a video that reaches its first frame
 * is paused; closing the page sends an event to recover the playing state.
 */
#include "community/person/ZAVPersonPageController.h"

#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/images/LoadVideoCoverManager.h"

#include <any>
#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageController)

void ZAVPersonPageController::OpenPersonPage(const std::string& userId,
                                             std::shared_ptr<VidroVideoItemInfo> workInfo) {
    // Display reads this back with any_cast, which matches exact types only: the id has to go in
    // as std::string and the work as a shared_ptr, or the entry is skipped there.
    std::map<std::string, std::any> message{{"UserId", userId}};
    if (workInfo)
        message.emplace("WorkInfo", std::move(workInfo));
    auto model = std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_PAGE_PANEL, std::move(message));
    auto* ui = UIManager::GetInstance();
    if (ui->CreateUiForm(model))
        ui->Push(model);
}

void ZAVPersonPageController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonPageController::Start() {
    if (CloseBtn)
        EventTriggerListener::BindClick(CloseBtn.get(), this, [this] {
            CloseUiFormWithModel(false);
            EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
        });
    // A work the page set playing (or the feed's next one) waits while the page is in front.
    if (auto* player = MediaController::Instance())
        player->MediaFirstFrameHandler.Add(this, [this] {
            // The handler stays registered while the page is hidden, so it tests visibility and
            // leaves videos alone that start elsewhere.
            if (sceneObject()->activeInHierarchy())
                if (auto* p = MediaController::Instance())
                    p->Pause();
        });
}

void ZAVPersonPageController::Display() {
    if (auto* covers = LoadVideoCoverManager::Instance())
        covers->ClearTask();
    BaseUIForm::Display();
    auto* header = PersonPageInfoController.get();
    if (!header)
        return;
    if (const auto* message = std::any_cast<std::map<std::string, std::any>>(&UiFormData)) {
        if (auto it = message->find("UserId"); it != message->end())
            if (const auto* id = std::any_cast<std::string>(&it->second))
                header->UserId = *id;
        if (auto it = message->find("WorkInfo"); it != message->end())
            if (const auto* work = std::any_cast<std::shared_ptr<VidroVideoItemInfo>>(&it->second))
                header->WorkInfo = *work;
    }
    // Has to follow the unpacking above, since LoadData and ConfigPersonPage both read UserId from
    // the header.
    header->LoadData();
    header->ConfigPersonPage();
    EventDispatcher::Instance().dispatchEvent(EventName::IS_REFRESH_ALBUM_DATA);
}

} // namespace vr
