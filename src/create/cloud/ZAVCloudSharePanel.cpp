/*
 * Lets the user choose a passcode and a period for a share link and has the server send it. Awake
 * wires the buttons and asks for the periods, while Display returns the period to 30 days and
 * calls SetContent, which either opens sending or counts down the wait. Send stores the time of
 * the last share in the settings, where SetContent reads it back, so the wait goes on when the
 * form is closed and shown again. A derived form can replace SetContent and keep the rest.
 */
#include "create/cloud/ZAVCloudSharePanel.h"

#include "create/cloud/CloudFormats.h"
#include "create/cloud/ZAVCloudNet.h"
#include "engine/app/Settings.h"
#include "engine/core/Time.h"
#include "net/session/ZAVUserSessionManager.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"
#include "widgets/ItemListHelper.h"

namespace vr {

ENGINE_COMPONENT(ZAVCloudSharePanel)

namespace {

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Taking off 399 first makes the division round down for
    // negative years. 2023 gives era 5 and year 23 within it.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For 20 July the month index is 4, so (153 * 4 + 2) / 5 = 122 days lie
    // before July, and 19 more give 141.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from the start of era 0 to 1970-01-01. 2023-07-20 has doe 8541, so
    // the result is 730485 + 8541 - 719468 = 19558.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A period of -1 stands for a link without an end and has its own text; other values are shown as
// a number of days.
std::string PeriodText(int days) {
    return days == -1 ? CloudFormats::Text("forever") : CloudFormats::Text("cloud_day_number", {days});
}

} // namespace

std::int64_t ZAVCloudSharePanel::Now() {
    engine::LocalDate t = engine::Time::LocalNow();
    std::int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
                        DaysFromCivil(2023, 7, 20);
    // Counting from a recent day keeps the result small enough for the int that Send stores.
    // 2023-07-21 01:02:03 gives 86400 + 3723 = 90123.
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// Status 1 of the Code widget means that a passcode is wanted. The button named CodeOff sets 1 and
// CodeOn sets 0, so each name tells the state being left. A missing group or widget counts as no
// passcode.
bool ZAVCloudSharePanel::NeedCode() {
    auto* code = group ? group->Get<IStatus>("Code") : nullptr;
    return code && code->status() == 1;
}

void ZAVCloudSharePanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
    group = IGroup::Get(sceneObject());
    group->SetButtonClick(
        "Close", [this] { CloseUIForm(); }, true);
    group->SetButtonClick(
        "CodeOff",
        [this] {
            if (auto* code = group->Get<IStatus>("Code"))
                code->SetStatus(1);
        },
        true);
    group->SetButtonClick(
        "CodeOn",
        [this] {
            if (auto* code = group->Get<IStatus>("Code"))
                code->SetStatus(0);
        },
        true);
    group->SetButtonClick(
        "Time",
        [this] {
            // The popup stays shut until the periods have come, since there is nothing to choose
            // from before that.
            if (shareDays.empty())
                return;
            group->SetItemActive("TimePop", true);
            group->SetItemActive("TimeSel", true);
            // the marks follow the period chosen by now
            if (auto* list = ItemListHelper::Get(group->Get("TimeList")))
                list->Refresh();
        },
        true);
    group->SetButtonClick(
        "TimePopClose",
        [this] {
            group->SetItemActive("TimePop", false);
            group->SetItemActive("TimeSel", false);
        },
        true);
    RequestConfig();
}

void ZAVCloudSharePanel::RequestConfig() {
    ZAVCloudNet::RequestConfig({this, [this](const std::vector<int>* days) {
                                    if (!days) {
                                        // A null list means the request failed, so it is repeated
                                        // after a second, again and again until an answer brings
                                        // the periods.
                                        Invoke(
                                            "RequestConfig", [this] { RequestConfig(); }, 1);
                                        return;
                                    }
                                    shareDays = *days;
                                    FillPeriods();
                                }});
}

void ZAVCloudSharePanel::FillPeriods() {
    auto* list = ItemListHelper::Get(group->Get("TimeList"));
    if (!list)
        return;
    list->StartCreate(static_cast<int>(shareDays.size()),
                      {this,
                       [this](engine::SceneObject* row, int index) {
                           if (!row || index < 0 || index >= static_cast<int>(shareDays.size()))
                               return;
                           int days = shareDays[static_cast<size_t>(index)];
                           std::string text = PeriodText(days);
                           row->SetName("Period" + std::to_string(index));
                           IGroup* g = IGroup::Get(row);
                           g->SetTextProText("Text", text);
                           g->SetTextProText("SelText", text);
                           // The mark is worked out when the row is filled. Choosing a period does
                           // not repaint the list, which is why the Time button refreshes it on
                           // opening.
                           g->SetItemActive("Sel", days == selectTime);
                           g->SetButtonClick(
                               "",
                               [this, days, text] {
                                   group->SetItemActive("TimePop", false);
                                   group->SetItemActive("TimeSel", false);
                                   selectTime = days;
                                   group->SetTextProText("TimeText", text);
                               },
                               true);
                       }},
                      {});
}

void ZAVCloudSharePanel::Display() {
    BaseUIForm::Display();
    // The value and its text are set together here because no row is tapped to do it; selectTime
    // is what goes to the server.
    selectTime = 30;
    group->SetTextProText("TimeText", CloudFormats::Text("cloud_day_number", {"30"}));
    SetContent();
}

void ZAVCloudSharePanel::SetContent() {
    const User& user = ZAVUserSessionManager::CurUser();
    std::string tip = !user.email.empty() ? CloudFormats::Text("cloud_share_emil", {user.email})
                                          : CloudFormats::Text("cloud_share_phone",
                                                               {CloudFormats::MaskedPhone(user.bindPhone)});
    group->SetTextProText("Tip", tip);
    std::int64_t now = Now();
    // With nothing stored yet the default 0 lies far in the past, so the first share needs no
    // wait.
    std::int64_t last = engine::Settings::GetInt(kLastShareTimeKey, 0);
    auto* content = group->Get<IStatus>("Content");
    if (now - last >= SHARE_INTERVAL) {
        if (content)
            content->SetStatus(0);
        group->SetButtonClick(
            "Send", [this] { Send(); }, true);
        return;
    }
    if (content)
        content->SetStatus(1);
    // With last = 1000 and now = 1015 this shows 45s; at 1060 the difference reaches 60 and the
    // branch above opens sending.
    group->SetTextProText("Timer", std::to_string(last + SHARE_INTERVAL - now) + "s");
    // The method calls itself each second while the wait lasts and stops once sending is open.
    Invoke(
        "SetContent", [this] { SetContent(); }, 1);
}

void ZAVCloudSharePanel::Send() {
    ZAVCloudNet::SendShareMsg(NeedCode() ? 1 : 0, selectTime, resIdList,
                              {this, [this](const ZAVCloudDataSpace::CloudShareLink&) {
                                   // The time is stored when the answer comes, not at the tap, so
                                   // a request that gets no answer starts no wait.
                                   engine::Settings::SetInt(kLastShareTimeKey, static_cast<int>(Now()));
                                   Shared();
                               }});
}

void ZAVCloudSharePanel::Shared() {
    CloseUIForm();
    if (OnShared)
        OnShared();
}

} // namespace vr
