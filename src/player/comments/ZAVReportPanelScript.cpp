/*
 * Lets a user pick one reason from a server list and sends it as a report. Enabling the panel
 * resets the choice and asks for the reason groups. The answer is flattened into one row list plus
 * the indices of its title rows, and the grid then calls back for each row it needs. A row passes
 * its toggle changes to the panel, which keeps the chosen ids and switches the submit button to
 * match. The row list has to be ready before the grid is given its count, because filling a row
 * reads from it.
 */
#include "player/comments/ZAVReportPanelScript.h"

#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ToggleGroup.h"
#include "net/api/WorkAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/BaseUIForm.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <any>

namespace vr {

ENGINE_COMPONENT(ZAVReportCellScript)
ENGINE_COMPONENT(ZAVReportPanelScript)

// A row.

void ZAVReportCellScript::Awake() {
    // Both lookups may find nothing, so later uses of the label and the toggle check for null.
    if (auto* t = ZentraHelper::FindTheChildNode(sceneObject(), "Panel/TitleTextKRL"))
        cellTitleLabel = engine::Ref<engine::Text>(t->sceneObject().GetComponent<engine::Text>());
    if (auto* t = ZentraHelper::FindTheChildNode(sceneObject(), "Panel/SelectToggle"))
        cellToggle = engine::Ref<engine::Toggle>(t->sceneObject().GetComponent<engine::Toggle>());
    if (auto* toggle = cellToggle.get())
        toggle->onValueChanged.Add(this, [this](bool on) { SetIsToggleOn(on); });
}

void ZAVReportCellScript::SetIsToggleOn(bool on) {
    toggleOn = on;
    // the panel hears a row turned off too, so a choice moved elsewhere leaves the submit button right
    if (tellReportDataPanel)
        tellReportDataPanel(on);
}

// Turns the row into a group title. The grid reuses rows, so ReasonItem is reset here; otherwise
// the row would keep the reason it showed before.
void ZAVReportCellScript::SetReasonGroupTitle(std::int32_t groupId, const std::string& title) {
    ReasonGroupId = groupId;
    ReasonGroupTitle = title;
    ReasonItem = ReportSingleReason{};
    // The label is switched on again because an earlier use of this row as a choice may have
    // hidden it.
    if (auto* label = cellTitleLabel.get()) {
        label->sceneObject()->SetActive(true);
        // With rich text off, markup in the server's text shows as plain characters.
        label->supportRichText = false;
        label->SetText(title);
    }
    // A title cannot be chosen, so its toggle is hidden.
    if (auto* toggle = cellToggle.get())
        toggle->sceneObject()->SetActive(false);
}

// Turns the row into a choice. The reason is written on the toggle's own "Label" child, and the
// title label is hidden, the reverse of SetReasonGroupTitle.
void ZAVReportCellScript::SetReasonGroupItem(std::int32_t groupId, const ReportSingleReason& reason) {
    ReasonGroupId = groupId;
    ReasonItem = reason;
    if (auto* toggle = cellToggle.get()) {
        toggle->sceneObject()->SetActive(true);
        if (auto* t = ZentraHelper::FindTheChildNode(toggle->sceneObject(), "Label"))
            if (auto* label = t->sceneObject().GetComponent<engine::Text>()) {
                label->supportRichText = false;
                label->SetText(reason.reason);
            }
    }
    if (auto* label = cellTitleLabel.get())
        label->sceneObject()->SetActive(false);
}

// The panel.

void ZAVReportPanelScript::Flatten(const std::vector<ReportReasonGroup>& groups,
                                   std::vector<ReportSingleReason>& rows, std::vector<int>& titles) {
    // Two groups, A with 2 reasons and B with 3, give the rows A, a1, a2, B, b1, b2, b3 and the
    // titles {0, 3}. Both outputs are cleared first, so nothing from an earlier call remains.
    rows.clear();
    titles.clear();
    for (const ReportReasonGroup& g : groups) {
        // Taken before the title is pushed, so the size is the index the title is about to get.
        titles.push_back(static_cast<int>(rows.size()));
        ReportSingleReason title;
        // A title row carries the group's id in reasonId; FillRow reads it from there as the group
        // id of the choices below.
        title.reasonId = g.reasonId;
        title.reason = g.reason;
        rows.push_back(std::move(title));
        rows.insert(rows.end(), g.subList.begin(), g.subList.end());
    }
}

namespace {
// Null when the panel has no form above it; callers check for that.
BaseUIForm* ShellForm(engine::SceneObject* self) {
    return self->GetComponentInParent<BaseUIForm>();
}
} // namespace

void ZAVReportPanelScript::Start() {
    // The close button is looked for from the shell form down, or from this object when there is
    // no shell.
    if (auto* close = ZentraHelper::FindTheChildNode(
            ShellForm(sceneObject()) ? ShellForm(sceneObject())->sceneObject() : sceneObject(),
            "CloseButton")) {
        auto* button = ZentraHelper::GetOrAddComponent<engine::Button>(&close->sceneObject());
        // Drops the listeners already on the button, so a click does not also run an earlier
        // handler.
        button->onClick.Clear();
        button->onClick.Add(this, [this] {
            DestroyForm();
            if (UIManager* ui = UIManager::GetInstance())
                ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
            EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE, std::string());
        });
    }
    // Display is what finds submitButton, so OnEnable must have run before this or the click is
    // never connected.
    if (submitButton)
        submitButton->onClick.Add(this, [this] { SubmitReport(); });
}

void ZAVReportPanelScript::OnEnable() {
    Display();
}

// Starts each opening from nothing: no user, no choice, an empty list and a disabled submit
// button, until the server's answer fills the rows.
void ZAVReportPanelScript::Display() {
    UserId.clear();
    // The pointer form of any_cast gives null when the form data is no User, and UserId then stays
    // empty instead of throwing.
    if (BaseUIForm* shell = ShellForm(sceneObject()))
        if (auto* user = std::any_cast<User>(&shell->UiFormData))
            UserId = user->userId;
    // Kept from the moment of opening; SubmitReport uses this item and does not ask again what is
    // playing.
    currentWork = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    reasonId = 0;
    reasonGroupID = 0;
    if (!scrollViewScript)
        if (auto* t =
                ZentraHelper::FindTheChildNode(sceneObject(), "ListDataPanel/ReportReasonListScrollView"))
            scrollViewScript =
                engine::Ref<RecyclingGridView>(t->sceneObject().GetComponent<RecyclingGridView>());
    if (!submitButton)
        if (auto* t = ZentraHelper::FindTheChildNode(sceneObject(), "ListDataPanel/SubmitButton"))
            submitButton = engine::Ref<engine::Button>(t->sceneObject().GetComponent<engine::Button>());
    SetSubmitEnabled(false);
    m_groups.clear();
    reasons.clear();
    titleIndexs.clear();
    // On the first opening the grid is not set up yet and SelfShow does that later; afterwards
    // this removes the old rows while the new answer is awaited.
    if (auto* grid = scrollViewScript.get(); grid && grid->IsInitialised())
        grid->SetListItemCount(0);
    // Numbers the openings. If the panel opens twice before the first answer comes, that answer
    // holds 1 while m_display is 2, and it is dropped.
    const unsigned display = ++m_display;
    const std::string user = ZAVUserSessionManager::IsLogin() ? ZAVUserSessionManager::CurUser().userId : "";
    // Without a login or a playing work the ids go out as empty strings. A failed request changes
    // nothing, so the list stays empty and submitting stays off.
    WorkAPI::GetListOfReportReasons(user, currentWork ? currentWork->workId : std::string(),
                                    {this,
                                     [this, display](const std::vector<ReportReasonGroup>& groups) {
                                         // the answer of an earlier opening is not this list
                                         if (display != m_display)
                                             return;
                                         m_groups = groups;
                                         Flatten(m_groups, reasons, titleIndexs);
                                         SelfShow();
                                     }},
                                    {this, [](const std::string&) {}});
}

// Sets up the grid at most once, with FillRow as its source of rows, then gives it the row count.
// With no groups the count stays at 0.
void ZAVReportPanelScript::SelfShow() {
    RecyclingGridView* grid = scrollViewScript.get();
    if (!grid)
        return;
    auto fill = [this](RecyclingGridView& g, int index) { return FillRow(g, index); };
    if (!grid->IsInitialised())
        grid->InitGridView(0, fill);
    if (!m_groups.empty())
        grid->SetListItemCount(static_cast<int>(reasons.size()));
}

// Called by the grid for a row it wants to show. Null means no row object could be had; an object
// without a matching reason or row script goes back unfilled.
engine::SceneObject* ZAVReportPanelScript::FillRow(RecyclingGridView& grid, int index) {
    engine::SceneObject* object = grid.NewListViewItem(kRowTemplate);
    if (!object)
        return nullptr;
    // Keeps x and y but puts z and the rotation to zero, so the row lies flat in its parent's
    // plane.
    engine::Vec3 p = object->transform().localPosition();
    object->transform().SetLocalPosition({p.x, p.y, 0});
    object->transform().SetLocalRotation(engine::Quat{});
    const int k = index; // the grid counts from 0: row k of the flattened list
    if (k < 0 || k >= static_cast<int>(reasons.size()))
        return object;
    auto* row = object->GetComponent<ZAVReportCellScript>();
    if (!row)
        return object;
    // Disconnected while the row is refilled: a toggle change during that time would reach
    // OnRowChosen with the old or a half-set reason.
    row->tellReportDataPanel = nullptr;
    // Finds the group that row k belongs to. With titles {0, 3}, k = 3 is a title, k = 2 lies
    // between 0 and 3 and belongs to title 0, and k = 4 passes the first test by and falls to the
    // last title, 3.
    for (size_t i = 0; i < titleIndexs.size(); ++i) {
        const int title = titleIndexs[i];
        const bool last = i + 1 == titleIndexs.size();
        if (k == title) {
            row->SetReasonGroupTitle(reasons[k].reasonId, reasons[k].reason);
            break;
        }
        if (k > title && (last || k < titleIndexs[i + 1])) {
            row->SetReasonGroupItem(reasons[title].reasonId, reasons[k]);
            break;
        }
    }
    // The shared toggle group keeps the choice to one row. It is searched for among inactive
    // objects too.
    if (auto* toggle = row->cellToggle.get()) {
        if (auto* group = grid.sceneObject()->GetComponentInChildren<engine::ToggleGroup>(true))
            toggle->SetGroup(engine::Ref<engine::ToggleGroup>(group));
        // a recycled row shows whether it is the chosen reason
        toggle->SetIsOnWithoutNotify(reasonId != 0 && row->ReasonItem.reasonId == reasonId);
    }
    // The callback holds a checked reference and reads the reason when the toggle changes, so it
    // reports what the row shows at that time.
    engine::Ref<ZAVReportCellScript> cell(row);
    row->tellReportDataPanel = [this, cell](bool on) {
        if (cell)
            OnRowChosen(*cell, on);
    };
    return object;
}

// Works in whichever order two rows report. Moving from reason 5 to 7, "7 on" may come first, and
// "5 off" then no longer matches; or "5 off" clears the choice and "7 on" sets it.
void ZAVReportPanelScript::OnRowChosen(ZAVReportCellScript& row, bool on) {
    if (on) {
        reasonId = row.ReasonItem.reasonId;
        reasonGroupID = row.ReasonGroupId;
        SetSubmitEnabled(true);
    } else if (row.ReasonItem.reasonId == reasonId) {
        // only the chosen row turning off takes the choice away
        reasonId = 0;
        reasonGroupID = 0;
        SetSubmitEnabled(false);
    }
}

// Changes the picture together with the interactable state, so the two cannot disagree.
void ZAVReportPanelScript::SetSubmitEnabled(bool enabled) {
    engine::Button* button = submitButton.get();
    if (!button)
        return;
    button->SetInteractable(enabled);
    if (auto* image = button->sceneObject()->GetComponent<engine::RawImage>())
        image->texture = engine::Resources::LoadTexture(enabled ? "ReportSubmit" : "ReportSubmitDisable");
}

void ZAVReportPanelScript::DestroyForm() {
    if (UIManager* ui = UIManager::GetInstance()) {
        ui->CloseUIForms(PanelName::ZAV_REPORT_LIST_PANEL);
        ui->DestoryUIForm(PanelName::ZAV_REPORT_LIST_PANEL);
    }
}

void ZAVReportPanelScript::SubmitReport() {
    if (reasonId == 0)
        return;
    // A playing work takes precedence and goes out with type 2; without one, the user's id goes
    // out with type 1.
    const bool work = currentWork && !currentWork->workId.empty();
    const std::string target = work ? currentWork->workId : UserId;
    WorkAPI::ReportWork(target, work ? 2 : 1, reasonId, reasonGroupID,
                        {this,
                         [this](const QHEmptyBody&) {
                             // This may end the panel, so the steps after it use no members of
                             // this object.
                             DestroyForm();
                             if (UIManager* ui = UIManager::GetInstance())
                                 ui->ShowUIForms(PanelName::ZAV_MAIN_MENU_PANEL);
                             EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE,
                                                                       std::string());
                             ZAVToastPanel::Show(kDone);
                         }},
                        {this, [this](const std::string& message) {
                             DestroyForm();
                             ZAVToastPanel::Show(message);
                         }});
}

} // namespace vr
