/*
 * Runs the menu of operations on the playing work. Display ties each cell to a method and
 * registers with the play list controller, whose change action keeps currentWork up to date until
 * Hiding removes it. The collect state lives in the work's shared record: server answers write it,
 * ShowCollect draws it and CollectWork picks its request from it. _isClickCollect is true while no
 * collect request is running, which keeps clicks and late answers from crossing.
 */
#include "player/menus/ZAVWorkOperateScript.h"

#include "community/person/ZAVPersonPageUserListController.h"

#include "community/ZAVReportPanel.h"
#include "engine/resources/Resources.h"
#include "net/api/WorkAPI.h"
#include "net/api/ZAVCommonModel.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/menus/ZAVWorkOperateInfoCell.h"
#include "shell/PanelName.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

#include <any>
#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVWorkOperateScript)

namespace {
std::string OperateText(const char* key) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(std::string());
}

// An empty author id is refused outright, since it would otherwise match a user whose id is empty
// too.
bool IsOwnWork(const VidroVideoItemInfo& work) {
    return ZAVUserSessionManager::IsLogin() && !work.author.userId.empty() &&
           work.author.userId == ZAVUserSessionManager::CurUser().userId;
}
} // namespace

void ZAVWorkOperateScript::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVWorkOperateScript::Start() {
    // The handler captures nothing from this form, because it destroys the form itself. The event
    // that recovers the playing state goes out last, once the panel is gone.
    if (auto* close = EventTriggerListener::Get(CloseBtn.get()))
        close->onClick = [](engine::SceneObject*) {
            UIManager* ui = UIManager::GetInstance();
            ui->CloseUIForms(PanelName::ZAV_PRODUCT_OPERATE_PANEL);
            ui->DestoryUIForm(PanelName::ZAV_PRODUCT_OPERATE_PANEL);
            EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
        };
}

// Finds a cell by its path below kItems. A missing object or component gives null, so callers test
// the result and a layout may leave items out.
ZAVWorkOperateInfoCell* ZAVWorkOperateScript::Item(const char* name) const {
    engine::Transform* o = sceneObject()->transform().Find(std::string(kItems) + name);
    return o ? o->sceneObject().GetComponent<ZAVWorkOperateInfoCell>() : nullptr;
}

void ZAVWorkOperateScript::Display() {
    BaseUIForm::Display();
    auto& lists = MainVideoPlayListController::GetInstance();
    // Display may run again without a Hiding in between; dropping the earlier registration first
    // keeps a single action in the list.
    lists.RemoveOnPlayVideoChangeAction(m_playChange);
    m_playChange = lists.AddOnPlayVideoChangeAction(
        {this, [this](const MainVideoPlayListController::Entry& e) { OnWorkCallBack(e); }});
    currentWork = lists.GetCurrentPlayVidroItemInfo();
    struct Binding {
        const char* name;
        ZAVWorkPanelMenuType type;
        void (ZAVWorkOperateScript::*action)();
    };
    // One row per cell: object name, menu type and the method a click runs. A new operation needs
    // a row here and an object of that name under kItems.
    static constexpr Binding items[] = {
        {"ProductOperateMenuShare", ZAVWorkPanelMenuType::share, &ZAVWorkOperateScript::ShareVideo},
        {"ProductOperateMenuLike", ZAVWorkPanelMenuType::like, &ZAVWorkOperateScript::OpenLikedList},
        {"ProductOperateMenuCollect", ZAVWorkPanelMenuType::collect, &ZAVWorkOperateScript::CollectWork},
        {"ProductOperateMenuReport", ZAVWorkPanelMenuType::report, &ZAVWorkOperateScript::ReportWork},
        {"ProductOperateMenuDelete", ZAVWorkPanelMenuType::delete_, &ZAVWorkOperateScript::DeleteWork},
    };
    engine::Ref<ZAVWorkOperateScript> self(this);
    for (const Binding& b : items)
        if (ZAVWorkOperateInfoCell* cell = Item(b.name)) {
            cell->menuType = b.type;
            // Assigned rather than added, so showing the form again replaces the callback and a
            // click still runs its action once.
            cell->clickToTellParent = [self, action = b.action] {
                if (self)
                    (self.get()->*action)();
            };
        }
    if (ZAVWorkOperateInfoCell* collect = Item("ProductOperateMenuCollect")) {
        _menuCollect = collect->sceneObject();
        if (auto* icon = collect->sceneObject()->FindDescendant("IconImage")) {
            collectImage = icon->GetComponent<engine::RawImage>();
            // An icon object without a RawImage gets one here, so ShowCollect has something to put
            // the texture on.
            if (!collectImage)
                collectImage = icon->AddComponent<engine::RawImage>();
        }
    }
    if (const auto work = currentWork) {
        // The callback keeps the work it asked about, so an answer that comes after a change of
        // video is still written to the right record, and the item is redrawn only if that work is
        // still current. An answer that arrives during a collect request is dropped, as it may
        // tell the state from before the click.
        Common::ZAVCommonModel::GetWorkIsCollection({this,
                                                     [this, work](const Common::IsCollectWork& answer) {
                                                         // The item shows the server's state and a click acts
                                                         // on it: both read the record.
                                                         if (!_isClickCollect)
                                                             return;
                                                         work->isCollect = answer.isCollect == 1 ? 1 : 0;
                                                         if (work == currentWork)
                                                             ShowCollect(*work);
                                                     }},
                                                    {this, [](const std::string&) {}}, work->workId);
        // One's own work offers delete and hides collect and report; for another's work, or
        // without a login, it is the reverse.
        bool own = IsOwnWork(*work);
        for (auto [name, shown] : {std::pair{"ProductOperateMenuCollect", !own},
                                   {"ProductOperateMenuReport", !own},
                                   {"ProductOperateMenuDelete", own}})
            if (ZAVWorkOperateInfoCell* cell = Item(name))
                cell->sceneObject()->SetActive(shown);
    }
    // Draws the collect item from the record as it stands, without waiting for the server's
    // answer.
    OnWorkCallBack(currentWork);
}

// Ends the registration made in Display and clears the token, so a later Display doesn't pass a
// used one for removal.
void ZAVWorkOperateScript::Hiding() {
    MainVideoPlayListController::GetInstance().RemoveOnPlayVideoChangeAction(m_playChange);
    m_playChange = 0;
    BaseUIForm::Hiding();
}

// With no work, currentWork becomes null and the actions find nothing to act on, while the collect
// item keeps its last look.
void ZAVWorkOperateScript::OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work) {
    currentWork = work;
    if (work)
        ShowCollect(*work);
}

void ZAVWorkOperateScript::ShowCollect(const VidroVideoItemInfo& work) {
    bool collected = work.isCollect == 1;
    // The title names what a click will do, the icon shows the present state: a collected work
    // reads "uncollect" beside the red star.
    if (ZAVWorkOperateInfoCell* collect = Item("ProductOperateMenuCollect"))
        collect->SetTitle(OperateText(collected ? "uncollect" : "collect"));
    if (collectImage)
        collectImage->texture = engine::Resources::LoadTexture(collected ? "ProductStarRed" : "ProductStar");
}

void ZAVWorkOperateScript::OpenLikedList() {
    // Without a current work the list is opened with an empty id.
    ZAVPersonPageUserListController::OpenLikersList(currentWork ? currentWork->workId : std::string());
}

// Toggles the collect state on the server. Without a login it starts one and stops there, so the
// user has to click again afterwards. The record changes only once the server has accepted.
void ZAVWorkOperateScript::CollectWork() {
    if (!ZAVUserSessionManager::IsLogin()) {
        if (UMeng* umeng = UMeng::Instance())
            umeng->Login();
        return;
    }
    // A copy of the pointer, so the answer reaches this record even if currentWork has moved on by
    // then.
    const auto work = currentWork;
    if (!_isClickCollect || !work)
        return;
    // Closed until the request ends; both callbacks open it again, otherwise every later click
    // would be ignored.
    _isClickCollect = false;
    // 1 collects and 2 cancels. A record with isCollect 1 sends 2, and success then sets isCollect
    // to 0.
    const int opType = work->isCollect == 1 ? 2 : 1;
    WorkAPI::CollectOrCancelWork(ZAVUserSessionManager::CurUser().userId, work->workId, opType,
                                 {this,
                                  [this, work, opType](const QHWorkCollectResult&) {
                                      work->isCollect = opType == 1 ? 1 : 0;
                                      if (work == currentWork)
                                          ShowCollect(*work);
                                      // Hands the changed record to the play list as well, whether
                                      // or not it is still the current work.
                                      MainVideoPlayListController::GetInstance().UpdateRecommendData(work);
                                      _isClickCollect = true;
                                  }},
                                 {this, [this](const std::string& message) {
                                      // On failure the record stays as it was. The form gives way
                                      // to the main menu and is destroyed, then the server's
                                      // message is shown as a toast.
                                      _isClickCollect = true;
                                      CloseAndOpenNewUiForm(PanelName::ZAV_MAIN_MENU_PANEL);
                                      UIManager::GetInstance()->DestoryUIForm(
                                          PanelName::ZAV_PRODUCT_OPERATE_PANEL);
                                      ZAVCommonToastPanel::Show(message, false);
                                  }});
    // Counts only collecting, not cancelling, and does so when the request is sent, whatever the
    // answer.
    if (opType == 1)
        EventDotManager::main().DotVideo(EventDot::collectionclick);
}

void ZAVWorkOperateScript::ReportWork() {
    ZAVReportPanel::Open([](ZAVReportPanel& form) { form.reportT = ReportType::Work; });
}

// No record is passed on: the list controller deletes its own current work, which currentWork
// follows through the change action.
void ZAVWorkOperateScript::DeleteWork() {
    // The item shows for one's own works only; the check stands for a click that comes all the same.
    if (currentWork && IsOwnWork(*currentWork))
        MainVideoPlayListController::GetInstance().DeleteCurrentRecommendWork();
}

} // namespace vr
