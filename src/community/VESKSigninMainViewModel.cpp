/*
 * Carries out the actions of the main sign-in window: signing in, claiming or going to a task, the
 * calendar reminder, and opening the history, exchange and rules. Signing in and claiming end in
 * LoadData, which fetches the rule model again and raises LoadDataRequest, so the window shows the
 * state from the reply and not a local guess. Network callbacks hold the view model weakly and do
 * nothing once it is gone. The calendar switch is kept in the stored settings and mirrored in
 * IsOpenCalendar.
 */
#include "community/VESKSigninMainViewModel.h"

#include "community/VESKSigninCalendarUtil.h"
#include "community/VESKSigninDetailWindow.h"
#include "community/VESKSigninExchangeWindow.h"
#include "shell/settings/PrefstoreManager.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "live/room/LiveFacade.h"
#include "net/login/PageLinks.h"
#include "player/core/MediaController.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/state/ZAVStatusManager.h"

namespace vr {

namespace {

// Off the phone's panels and back to the landscape video; the stack steps back once the screen has turned.
void LeavePanelsForLandscape() {
    auto* panels = PanelManager::instence();
    if (!panels)
        return;
    panels->CloseAllPanel();
    // The screen turns later, so the callback keeps a reference it can test and not a bare pointer
    // to the manager.
    engine::Ref<PanelManager> manager(panels);
    HomeFacade::instence().SetOrientationLandscape([manager] {
        if (auto* m = manager.get())
            m->BackToLastPanel();
    });
}

} // namespace

std::string VESKSigninMainViewModel::Text(const std::string& id, const std::string& arg) const {
    std::vector<TextArg> args;
    // An empty argument is left out altogether, so texts without a placeholder can use the same
    // call; an id without a translation is returned as it is.
    if (!arg.empty())
        args.emplace_back(arg);
    return LauguageMgr::GetInstance().ShowText(id, args).value_or(id);
}

void VESKSigninMainViewModel::LoadData() {
    // A failed request is silent and leaves the last rule model shown.
    VESKSigninModel::GetPointsRule(
        [self = weak_from_this()](const PointsRuleModel& rule) {
            if (auto vm = self.lock()) {
                vm->RuleModel = rule;
                vm->LoadDataRequest.Raise();
            }
        },
        nullptr);
}

void VESKSigninMainViewModel::OnClickSigninBtn() {
    VESKSigninModel::CheckIn(
        [self = weak_from_this()](const CheckInModel& answer) {
            auto vm = self.lock();
            if (!vm)
                return;
            // Reloads for any answer, including a refused sign-in, since the shown state may be
            // out of date then. The message depends on the status: 5 points earned passes "5" to
            // the success text.
            vm->LoadData();
            std::string text = answer.status == CheckInModel::kSucceeded
                                   ? vm->Text("vesk_sign_success", std::to_string(answer.pointsEarned))
                                   : vm->Text("vesk_sign_failure");
            if (vm->showMessage)
                vm->showMessage(text);
        },
        nullptr);
}

void VESKSigninMainViewModel::OnClickEveryDayTask(const VESKSigninEverTaskCell::Task& task) {
    // A finished task is claimed wherever it would lead, so taskType is not read on this path; it
    // may be left over from another task when the id is unknown.
    if (task.isComplete) {
        auto self = weak_from_this();
        int points = task.points;
        VESKSigninModel::ReceivePoints(
            task.id,
            [self, points](const QHEmptyBody&) {
                if (auto vm = self.lock()) {
                    vm->LoadData();
                    if (vm->showMessage)
                        vm->showMessage(vm->Text("vesk_get_points_success", std::to_string(points)));
                }
            },
            [self](const std::string&) {
                if (auto vm = self.lock(); vm && vm->showMessage)
                    vm->showMessage(vm->Text("vesk_get_points_failure"));
            });
        return;
    }
    auto* live = LiveFacade::GetInstance();
    if (task.taskType == TaskType::ToLive) {
        // Someone already in a live scene stays where they are.
        if (live && !live->isInLiveScene)
            GoToLiveRoom();
        return;
    }
    if (task.taskType != TaskType::ToFeed)
        return; // publishing has no target in this build; its button is disabled
    // The live scene is closed before the panels or forms, so the user ends up at the video and
    // not in the room.
    if (live && live->isInLiveScene)
        live->CloseLiveScene();
    if (IsMob) {
        LeavePanelsForLandscape();
        return;
    }
    UIManager::GetInstance()->CloseAndClearAllUIs();
    if (ZAVStatusManager::Instance().MediaPlayStatus != 2)
        if (auto* player = MediaController::Instance())
            player->Play(false);
}

void VESKSigninMainViewModel::GoToLiveRoom() {
    auto self = weak_from_this();
    // Shared by the empty answer and the failed request; it captures only a weak pointer, so both
    // callbacks can hold a copy.
    auto none = [self] {
        if (auto vm = self.lock(); vm && vm->showMessage)
            vm->showMessage(vm->Text("vesk_no_person_live"));
    };
    VESKSigninModel::GetRecommend(
        [self, none](const std::vector<RecommendWorkInfo>& list) {
            auto vm = self.lock();
            if (!vm)
                return;
            // only a live room with an id can be entered; a work or an empty room record is none
            if (list.empty() || list.front().feedType != 2 ||
                list.front().liveRecommendWorkInfo.liveId.empty()) {
                none();
                return;
            }
            auto* live = LiveFacade::GetInstance();
            // Checked again because the user may have entered a live scene while the request was
            // under way.
            if (!live || live->isInLiveScene)
                return;
            live->OpenLiveScene(list.front().liveRecommendWorkInfo, LiveOpenPath::video);
            LeavePanelsForLandscape();
        },
        [none](const std::string&) { none(); });
}

void VESKSigninMainViewModel::ReadCalendarSwitch() {
    // Only a stored 1 counts as on; a setting that was never written reads as 0, which is off.
    IsOpenCalendar = PrefstoreManager::Instance().GetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 0) == 1;
}

// IsOpenCalendar chooses between adding and removing events, so ReadCalendarSwitch has to run
// before the first tap, or a switch stored as on would get a second set of events.
void VESKSigninMainViewModel::OnClickCalendarBtn() {
    if (!IsMob)
        return;
    auto& calendar = VESKSigninCalendarUtil::Instance();
    if (!calendar.IsHaveCalendarPermission()) {
        // The tap ends with the request and changes nothing; once permission is granted, another
        // tap is needed to turn the reminder on.
        calendar.RequestCalendarPermissions();
        return;
    }
    auto& settings = PrefstoreManager::Instance();
    auto fail = [this] {
        if (showMessage)
            showMessage(Text("vesk_calendar_failure"));
    };
    if (!IsOpenCalendar) {
        auto id = calendar.AddEventsForNext5Months(Text("vesk_sign_tip"));
        // When adding fails nothing has been stored yet, so the switch stays off and the request
        // at the end is not raised.
        if (!id) {
            fail();
            return;
        }
        // the id first, so a switch that reads on always has events to remove
        settings.SetStringWithType(PrefstoreType::CALENDAR_EVENT_ID, std::to_string(*id));
        settings.SetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 1);
        IsOpenCalendar = true;
    } else {
        auto id =
            VESKSigninCalendarUtil::ParseId(settings.GetStringWithType(PrefstoreType::CALENDAR_EVENT_ID));
        // The id is tested first, so an unreadable one is not dereferenced. A failed removal shows
        // the message but still turns the switch off, so the next tap adds events again.
        if (!id || !calendar.DeleteCalendar(*id))
            fail();
        settings.SetIntWithType(PrefstoreType::IS_OPEN_CALENDAR, 0);
        IsOpenCalendar = false;
    }
    OnClickCalendarRequest.Raise();
}

void VESKSigninMainViewModel::OnClickIntegralBtn() {
    VESKSigninDetailWindow::ShowWindow(IsMob);
}

void VESKSigninMainViewModel::OnClickRedeemBtn() {
    VESKSigninExchangeWindow::ShowWindow(IsMob);
}

void VESKSigninMainViewModel::OnClickRuleBtn() {
    const std::string& page = PageLinks::Current().pointsRules;
    // An empty address is caught before OpenURL is called; both cases end in the same warning,
    // with no message to the user.
    if (page.empty() || !engine::Application::OpenURL(page))
        engine::Log::Warning("[Signin]: no points rules page to open");
}

void VESKSigninMainViewModel::OnCloseBtn() {
    if (closeWindow)
        closeWindow(IsMob);
}

} // namespace vr
