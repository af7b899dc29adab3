// The view model of the daily sign-in window: the last rule answer, the sign-in and the tasks' actions.
#pragma once

#include "community/VESKSigninEverCells.h"
#include "community/VESKSigninModel.h"
#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class VESKSigninMainViewModel final : public engine::ObservableObject,
                                      public std::enable_shared_from_this<VESKSigninMainViewModel> {
public:
    explicit VESKSigninMainViewModel(bool isMob) : IsMob(isMob) {}

    bool IsMob;
    PointsRuleModel RuleModel;
    engine::InteractionRequest<> LoadDataRequest;
    // The calendar reminder switch (phone only), read from the settings when the window draws it.
    bool IsOpenCalendar{false};
    engine::InteractionRequest<> OnClickCalendarRequest;

    void LoadData();
    void OnClickSigninBtn();
    void OnClickEveryDayTask(const VESKSigninEverTaskCell::Task& task);
    void OnCloseBtn();
    // The points history and the exchange, in this window's variant.
    void OnClickIntegralBtn();
    void OnClickRedeemBtn();
    // The points rules page, in the system browser.
    void OnClickRuleBtn();
    void ReadCalendarSwitch();
    // Phone: writes the reminder events for the next five months, or removes them. A failure says so and
    // leaves the switch off.
    void OnClickCalendarBtn();

    // The window shows messages and closes itself; set by the view.
    std::function<void(const std::string&)> showMessage;
    std::function<void(bool isMob)> closeWindow;

private:
    // The first recommended live room, or the message that there is none.
    void GoToLiveRoom();
    std::string Text(const std::string& id, const std::string& arg = {}) const;
};

} // namespace vr
