/*
 * Turns one day or one task record into the texts, icon, fading and button state of its cell. Both
 * cells keep a copy of the record they were given. The task cell later reads that copy when its
 * button is tapped and passes a small Task on to ClickToCompleteHandler, which decides what
 * happens.
 */
#include "community/VESKSigninEverCells.h"

#include "community/VESKSigninCells.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shell/localization/LauguageMgr.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(VESKSigninEverDayCell)
ENGINE_COMPONENT(VESKSigninEverTaskCell)

namespace {

// An id without a translation is shown as it stands, so a label is not left blank for a missing
// entry.
std::string Localised(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

} // namespace

// This overwrites the alpha set by SetDay, so a signed day that is disabled and enabled again
// looks unsigned until SetDay runs once more.
void VESKSigninEverDayCell::OnEnable() {
    if (auto* background = sceneObject()->GetComponent<engine::Image>())
        background->color.a = 0.6f;
}

void VESKSigninEverDayCell::SetDay(const CheckInRuleList& entry) {
    day = entry;
    auto* cell = sceneObject();
    bool signedDay = day.status == CheckInRuleList::kSigned;
    signin::SetText(cell, "DayTimeText", day.name);
    signin::SetText(cell, "SiginNumText", fmt::format("{} {}", day.points, Localised("Points")));
    if (auto* icon = signin::Child(cell, "DayIcon"))
        if (auto* image = icon->GetComponent<engine::Image>())
            image->sprite = engine::Resources::LoadSprite(signedDay ? "VESKTexture/vesk_signed_icon"
                                                                    : "VESKTexture/vesk_no_signed_icon");
    if (auto* background = cell->GetComponent<engine::Image>())
        background->color.a = signedDay ? 0.05f : 0.6f;
}

void VESKSigninEverTaskCell::SetTask(const TaskList& entry) {
    task = entry;
    auto* cell = sceneObject();
    signin::SetText(cell, "Title", task.name);
    signin::SetText(cell, "SubTitle", fmt::format("+{}{}", task.points, Localised("Points")));
    // A status that is neither claimed nor not done gets the claim label.
    const char* label = task.status == TaskList::kClaimed   ? "Claimed"
                        : task.status == TaskList::kNotDone ? "Go"
                                                            : "Claim";
    signin::SetText(cell, "CompleteBtn", Localised(label));
    auto type = VESKSigninModel::TaskTypeOf(task.id);
    if (type)
        taskType = *type;
    // Set anew for each task, so an unknown id cannot go anywhere on the strength of the taskType
    // left from the task before.
    m_canGo = type && (*type == TaskType::ToFeed || *type == TaskType::ToLive);
    // The destination matters only while the task is not done: a finished publishing task can
    // still be claimed, an unfinished one is disabled.
    bool enabled = task.status != TaskList::kClaimed && (task.status != TaskList::kNotDone || m_canGo);
    auto* buttonObject = signin::Child(cell, "CompleteBtn");
    auto* button = buttonObject ? buttonObject->GetComponent<engine::Button>() : nullptr;
    if (!button)
        return;
    button->SetInteractable(enabled);
    if (auto* image = buttonObject->GetComponent<engine::Image>())
        image->color.a = enabled ? 1.f : 0.05f;
    // A reused cell still carries the listener of its last fill; without the clear, a tap after
    // three fills would call the handler three times.
    button->onClick.Clear();
    button->onClick.Add(this, [this] { OnClickComplete(); });
}

void VESKSigninEverTaskCell::OnClickComplete() {
    // Repeats the rule that enables the button, so a direct call cannot get past it either.
    if (!ClickToCompleteHandler || task.status == TaskList::kClaimed ||
        (task.status == TaskList::kNotDone && !m_canGo))
        return;
    ClickToCompleteHandler(Task{taskType, task.status == TaskList::kClaimable, task.id, task.points});
}

} // namespace vr
