// The cells of the daily sign-in window: one day of the reward row and one task with its button.
#pragma once

#include "community/VESKSigninModel.h"
#include "engine/core/ComponentRegistry.h"

#include <functional>

namespace vr {

// Template "SigninItemCell".
class VESKSigninEverDayCell final : public engine::Component {
public:
    CheckInRuleList day;

    void SetDay(const CheckInRuleList& entry);
    // A recycled cell starts from the unsigned look before it is filled.
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<VESKSigninEverDayCell>&) {}
};

// Template "EverdayTaskItemCell".
class VESKSigninEverTaskCell final : public engine::Component {
public:
    // What a tap on the button hands to the window.
    struct Task {
        TaskType taskType{TaskType::ToFeed};
        bool isComplete{false};
        int id{0};
        int points{0};
    };

    TaskList task;
    // Kept from the task before when the id names no type.
    TaskType taskType{TaskType::ToFeed};
    std::function<void(const Task&)> ClickToCompleteHandler;

    // A task to go to needs a place this app can take the user to (the feed, a live room); publishing
    // cannot be done from here, and an unknown id has no place: such a button is disabled and faded.
    void SetTask(const TaskList& entry);
    void OnClickComplete();

    static void Describe(engine::TypeBuilder<VESKSigninEverTaskCell>&) {}

private:
    bool m_canGo{false};
};

} // namespace vr
