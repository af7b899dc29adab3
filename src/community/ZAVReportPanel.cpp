/*
 * Lets a user report a person, a work, a bullet comment or a live room. The comment pop-up closes
 * itself and passes its id to the report form; any opener sets the form's kind and target before
 * the form is pushed. Each display empties the form, notes the playing work and asks the server
 * for reasons, which come back as rows. A clicked row calls the form, which keeps at most one
 * choice, and submitting sends that reason's id through the request that fits the kind. The last
 * form here keeps the user handed to it and leads back to the main menu.
 */
#include "community/ZAVReportPanel.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/resources/Resources.h"
#include "live/room/LiveFacade.h"
#include "player/lists/MainVideoPlayListController.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "player/vr/VRInputController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/timer/ZAVCommonTimer.h"
#include "widgets/TextExtension.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

ENGINE_COMPONENT(ZAVReportContentCell)
ENGINE_COMPONENT(ZAVReportPanel)
ENGINE_COMPONENT(ReportBarragePanel)
ENGINE_COMPONENT(ReportPanel)

namespace {

// An id with no text in the language tables is shown as the id itself, so a tip is not left blank.
std::string Localised(const std::string& id) {
    return LauguageMgr::GetInstance().ShowText(id).value_or(id);
}

// Takes red from the top byte, then green, then blue: 0xFF226D gives 255, 34 and 109, so about 1,
// 0.13 and 0.43. Alpha comes separately and is not read from rgb.
engine::Color Hex(std::uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
}

} // namespace

void ZAVReportContentCell::Init(SelectHandler handler) {
    SelectItemHandler = std::move(handler);
    auto* button = selectButton ? selectButton.get() : sceneObject()->GetComponent<engine::Button>();
    if (button) {
        // Clearing first keeps a repeated Init from stacking handlers; with two, one click would
        // select the row and at once unselect it.
        button->onClick.Clear();
        button->onClick.Add(this, [this] { OnClickSelect(); });
    }
}

void ZAVReportContentCell::ShowIcon(bool selected) {
    if (icon)
        icon->texture = engine::Resources::LoadTexture(selected ? "header_selected" : "gender_unselected");
}

void ZAVReportContentCell::ClearSelect() {
    isSelectButton = false;
    ShowIcon(false);
}

// Keeps its own copy of the reason, so the handler is later given the row's copy and not a
// reference into the form's list.
void ZAVReportContentCell::Fill(const ReportReason& reason) {
    ClearSelect();
    _reportSingleReason = reason;
    // reasons come from the server: shown as text, never as markup
    if (content)
        content->SetText(TextExtension::EscapeRichText(reason.value));
}

// Works as a toggle: clicking a marked row withdraws the choice, and the handler is told which of
// the two happened.
void ZAVReportContentCell::OnClickSelect() {
    if (isSelectButton) {
        ClearSelect();
        if (SelectItemHandler)
            SelectItemHandler(_reportSingleReason, false);
        return;
    }
    // The handler must run before the row marks itself. The form's OnSelect clears every row, this
    // one included, so a mark set earlier would be wiped at once.
    if (SelectItemHandler)
        SelectItemHandler(_reportSingleReason, true);
    isSelectButton = true;
    ShowIcon(true);
}

// Gives null when the form can't be created or is of another type. A field that setUp leaves alone
// keeps its value from an earlier opening, because Display does not reset the kind, UserId or
// BarrageId; set the kind and its id together.
ZAVReportPanel* ZAVReportPanel::Open(const std::function<void(ZAVReportPanel&)>& setUp) {
    auto* ui = UIManager::GetInstance();
    auto* form = dynamic_cast<ZAVReportPanel*>(ui->CreateUiForm(PanelName::ZAV_REPORT_PANEL));
    if (!form)
        return nullptr;
    if (setUp)
        setUp(*form);
    ui->Push(form);
    return form;
}

void ZAVReportPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVReportPanel::Start() {
    if (submitButton)
        submitButton->onClick.Add(this, [this] { OnClickSubmitButton(); });
    if (closeButton)
        closeButton->onClick.Add(this, [this] { CloseUIForm(); });
}

void ZAVReportPanel::Display() {
    // The loop ends because SetParent(nullptr) lowers childCount, so it does not depend on when
    // Destroy takes effect. It empties the grid itself, which also removes children that itemCells
    // does not know.
    if (reasonGrid)
        while (reasonGrid->transform().childCount() > 0) {
            engine::Transform* child = reasonGrid->transform().GetChild(0);
            child->SetParent(nullptr);
            engine::Destroy(&child->sceneObject());
        }
    itemCells.clear();
    _reasonGroups.clear();
    BaseUIForm::Display();
    SelectReason.reset();
    RefreshSubmit();
    // With nothing playing the id is empty, and submitting a work report then sends nothing.
    auto playing = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    m_workId = playing ? playing->workId : std::string();
    // The lambda holds this display's number: if display 1 asks and the form is shown again before
    // the answer, m_display is 2 and the first answer is dropped.
    unsigned display = ++m_display;
    ZAVReportModel::GetListOfReportReasons({this,
                                            [this, display](const ReportReason& root) {
                                                if (display == m_display)
                                                    ShowReasons(root);
                                            }},
                                           nullptr);
}

// Replaces the rows and the stored reasons together, so row i, named by its index, stands for
// _reasonGroups[i].
void ZAVReportPanel::ShowReasons(const ReportReason& root) {
    _reasonGroups.clear();
    for (auto& cell : itemCells)
        if (cell) {
            cell->sceneObject()->transform().SetParent(nullptr);
            engine::Destroy(cell->sceneObject());
        }
    itemCells.clear();
    // only the tree's first level is offered, each node as a choice
    for (ReportReason reason : root.children) {
        // The loop variable is a copy, so setting the type leaves the caller's tree as it was.
        reason.type = "C";
        _reasonGroups.push_back(std::move(reason));
    }
    auto cellTemplate = engine::Resources::LoadTemplate(kCellTemplate);
    if (!cellTemplate || !reasonGrid) {
        engine::Log::Error("ZAVReportPanel: the reason grid or its cell template is missing");
        return;
    }
    for (size_t i = 0; i < _reasonGroups.size(); ++i) {
        // A failed copy ends the list early; the rows made before it stay and can be chosen.
        engine::SceneObject* row = engine::Instantiate(cellTemplate, reasonGrid.get());
        if (!row)
            return;
        row->SetName(std::to_string(i));
        auto* cell = ZentraHelper::GetOrAddComponent<ZAVReportContentCell>(row);
        cell->Init([this](const ReportReason& reason, bool selected) { OnSelect(reason, selected); });
        cell->Fill(_reasonGroups[i]);
        itemCells.emplace_back(cell);
    }
}

// Keeps the choice single by clearing all rows and then storing the new one. With A marked, a
// click on B clears both, stores B, and B marks itself after this returns. A second click on B
// arrives with selected false and leaves no choice.
void ZAVReportPanel::OnSelect(const ReportReason& reason, bool selected) {
    for (auto& cell : itemCells)
        if (cell)
            cell->ClearSelect();
    SelectReason.reset();
    if (selected)
        SelectReason = reason;
    RefreshSubmit();
}

// The button is opaque with a choice and at 0.3 alpha without one. This is only a hint to the eye;
// OnClickSubmitButton does its own check.
void ZAVReportPanel::RefreshSubmit() {
    if (submitBackground)
        submitBackground->color = Hex(0xFF226D, SelectReason ? 1.f : 0.3f);
}

// Success closes the form before opening the tip. On failure the form stays open with its choice,
// so the user can submit again.
void ZAVReportPanel::Submitted(bool ok, const std::string& message) {
    if (ok) {
        CloseUIForm();
        ZAVCommonTipView::OpenTipViewWithText(Localised("report_success"), nullptr, false);
        return;
    }
    ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false);
}

void ZAVReportPanel::OnClickSubmitButton() {
    if (!SelectReason)
        return;
    const std::string reason = SelectReason->id;
    OnRequestSuccessDelegate<QHEmptyBody> done{this, [this](const QHEmptyBody&) { Submitted(true, {}); }};
    OnRequestFailDelegate failed{this, [this](const std::string& message) { Submitted(false, message); }};
    // One case runs per click, so the callbacks are moved from once. A user, work or live report
    // with an empty id sends nothing and leaves the form open.
    switch (reportT) {
    case ReportType::User:
        if (!UserId.empty())
            ZAVReportModel::ReportUserWithUserId(UserId, reason, std::move(done), std::move(failed));
        break;
    case ReportType::Work:
        if (!m_workId.empty())
            ZAVReportModel::ReportWorkWithWorkId(m_workId, reason, std::move(done), std::move(failed));
        break;
    case ReportType::Barrage:
        ZAVReportModel::ReportBarrageWithBarrageId(BarrageId, reason, std::move(done), std::move(failed));
        break;
    // The live room is looked up at the click, unlike the work id, which was fixed when the form
    // was displayed.
    case ReportType::Live: {
        auto* live = LiveFacade::GetInstance();
        std::string liveId = live && live->CurrentLiveInfo ? live->CurrentLiveInfo->liveId : std::string();
        if (!liveId.empty())
            ZAVReportModel::ReportLiveWithLiveId(liveId, reason, std::move(done), std::move(failed));
        break;
    }
    }
}

ReportBarragePanel* ReportBarragePanel::Open(const std::string& text, std::int32_t barrageId) {
    auto* ui = UIManager::GetInstance();
    auto* form = dynamic_cast<ReportBarragePanel*>(ui->CreateUiForm(PanelName::ZAV_REPORT_BARRAGE));
    if (!form)
        return nullptr;
    // Set before the push, since Display reads the id and passes it on.
    form->BarrageId = barrageId;
    if (form->barrageContent)
        form->barrageContent->SetText(TextExtension::EscapeRichText(text));
    ui->Push(form);
    return form;
}

void ReportBarragePanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
    // The pop-up lies over the video, which is to go on playing beneath it.
    CurrentUIType().PauseVideo = false;
    _timer = ZAVCommonTimer::GetTimer(sceneObject(), 1, 5);
    _timer->TimerStopHandler = [this] { CloseUIForm(); };
}

void ReportBarragePanel::Start() {
    if (ReportButton)
        ReportButton->onClick.Add(this, [this] { OnClickReport(); });
}

void ReportBarragePanel::Display() {
    BaseUIForm::Display();
    auto* ui = UIManager::GetInstance();
    // A report form that already exists gets the id here too; OnClickReport sets it again through
    // setUp, along with the kind.
    if (auto* report = dynamic_cast<ZAVReportPanel*>(ui->GetBaseUIFormWithName(PanelName::ZAV_REPORT_PANEL)))
        report->BarrageId = BarrageId;
    if (_timer)
        _timer->StartTimer();
    // A static flag shared beyond this form: on while the pop-up shows and off again in Hiding, so
    // the two must stay paired.
    VRInputController::isCanSwitchVideo = true;
}

void ReportBarragePanel::Hiding() {
    BaseUIForm::Hiding();
    if (_timer)
        _timer->StopTimer();
    VRInputController::isCanSwitchVideo = false;
}

void ReportBarragePanel::OnClickReport() {
    // The id is copied before closing, and the lambda captures that copy instead of this, so the
    // new form's setup does not rely on the closed pop-up.
    std::int32_t id = BarrageId;
    CloseUIForm();
    ZAVReportPanel::Open([id](ZAVReportPanel& form) {
        form.reportT = ReportType::Barrage;
        form.BarrageId = id;
    });
}

void ReportPanel::Start() {
    if (engine::Transform* close = ZentraHelper::FindTheChildNode(sceneObject(), "CloseButton")) {
        auto* button = ZentraHelper::GetOrAddComponent<engine::Button>(&close->sceneObject());
        button->onClick.Clear();
        button->onClick.Add(this, [this] { CloseAndOpenNewUiForm(PanelName::ZAV_MAIN_MENU_PANEL); });
    }
}

void ReportPanel::Display() {
    BaseUIForm::Display();
    // Reset first, so that data of another type does not leave the previous user in place. The
    // pointer form of any_cast gives null on a mismatch instead of throwing.
    currentWatchedUser.reset();
    if (auto* user = std::any_cast<User>(&UiFormData))
        currentWatchedUser = *user;
}

} // namespace vr
