/*
 * Drives the forms the anchor sees before and after a live. They keep no live state: clicks go to
 * the current BroadcastLiveFacade, which in turn hands them the code, hints and statistics. Each
 * form binds its buttons whenever it is displayed, and the QR and end forms swap a loading view
 * for their content once data is there.
 */
#include "live/anchor/BroadcastPanels.h"

#include "live/anchor/BroadcastLiveFacade.h"
#include "live/anchor/PlyxQRCodeWrapper_GenerateQRCode.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(QRcodePanel)
ENGINE_COMPONENT(ReadyLivePanel)
ENGINE_COMPONENT(LiveBroadcastEndPanel)

namespace {

// Showing these forms never pauses the anchor's preview.
void BroadcastFormType(UIType& type) {
    type.UIForms_Type = UIFormType::PopUp;
    type.PauseVideo = false;
    type.IsCanPauseVideo = false;
}

void BroadcastBind(engine::Button* button, const engine::Object* owner, std::function<void()> action) {
    if (!button)
        return;
    // Start runs at every display, so without clearing first one click would act once for each
    // time the form was shown.
    button->onClick.Clear();
    button->onClick.Add(owner, std::move(action));
}

// Runs a facade method without arguments; a click after the facade is gone does nothing.
void WithBroadcastFacade(void (BroadcastLiveFacade::*method)()) {
    if (auto* facade = BroadcastLiveFacade::GetInstence())
        (facade->*method)();
}

} // namespace

void QRcodePanel::Awake() {
    BroadcastFormType(CurrentUIType());
}

// The buttons are bound when the form shows: a click may come in the frame it was pushed in.
void QRcodePanel::Display() {
    BaseUIForm::Display();
    Start();
}

void QRcodePanel::Start() {
    BroadcastBind(BackBtn.get(), this, [this] { OnBackBtn(); });
    BroadcastBind(UpdateQRBtn.get(), this, [this] { OnUpdateBtn(); });
}

// Qrdata has to be set before this call. The loading view gives way only after the new texture is
// in place, so an old code is not uncovered first.
void QRcodePanel::CreateQr() {
    auto texture = PlyxQRCodeWrapper_GenerateQRCode::GenerateQRCode(
        Qrdata, PlyxQRCodeWrapper_GenerateQRCode::kDefaultSide,
        PlyxQRCodeWrapper_GenerateQRCode::kDefaultSide);
    if (QRImage)
        QRImage->texture = texture;
    ShowQRPanel();
}

void QRcodePanel::ShowQRPanel() {
    if (QRPanel)
        QRPanel->SetActive(true);
    if (LoadingPanel)
        LoadingPanel->SetActive(false);
}

void QRcodePanel::Showloading() {
    if (QRPanel)
        QRPanel->SetActive(false);
    if (LoadingPanel)
        LoadingPanel->SetActive(true);
}

void QRcodePanel::ShowHint(const std::string& textId) {
    // A text id without a translation is shown as it stands, so the line is not left blank.
    if (Hint)
        Hint->SetText(LauguageMgr::GetInstance().ShowText(textId).value_or(textId));
}

void QRcodePanel::OnBackBtn() {
    WithBroadcastFacade(&BroadcastLiveFacade::CloseLiveRoom);
}

void QRcodePanel::OnUpdateBtn() {
    // The 1 forces a new registration, whose answer redraws the code and restarts the poll.
    if (auto* facade = BroadcastLiveFacade::GetInstence())
        facade->GetLiveRegisterInfo(1);
}

void ReadyLivePanel::Awake() {
    BroadcastFormType(CurrentUIType());
}

void ReadyLivePanel::Display() {
    BaseUIForm::Display();
    Start();
}

void ReadyLivePanel::Start() {
    BroadcastBind(StartLiveBtn.get(), this, [this] { OnStartLive(); });
    BroadcastBind(BackBtn.get(), this, [this] { OnBackBtn(); });
}

void ReadyLivePanel::OnStartLive() {
    // The answer goes to the facade and not to this form, so the form can close without waiting
    // for it.
    WithBroadcastFacade(&BroadcastLiveFacade::PostStartLive);
    CloseUIForm();
}

void ReadyLivePanel::OnBackBtn() {
    WithBroadcastFacade(&BroadcastLiveFacade::CloseLiveRoom);
}

void LiveBroadcastEndPanel::Awake() {
    BroadcastFormType(CurrentUIType());
}

void LiveBroadcastEndPanel::Display() {
    BaseUIForm::Display();
    Start();
}

void LiveBroadcastEndPanel::Start() {
    BroadcastBind(BackBtn.get(), this, [this] { OnBackBtn(); });
}

// Hides the figures while the statistics are under way; ShowDataPanel is the way back.
void LiveBroadcastEndPanel::Showloading() {
    if (DatePanel)
        DatePanel->SetActive(false);
    if (LoadingPanel)
        LoadingPanel->SetActive(true);
}

void LiveBroadcastEndPanel::ShowDataPanel(const LiveEndInfo& info) {
    if (DatePanel)
        DatePanel->SetActive(true);
    if (LoadingPanel)
        LoadingPanel->SetActive(false);
    SetDataToText(&info);
}

// Labels that are not bound are skipped one by one, so a layout lacking some still shows the
// others.
void LiveBroadcastEndPanel::SetDataToText(const LiveEndInfo* info) {
    if (!info)
        return;
    auto set = [](engine::Ref<engine::Text>& label, std::int64_t value) {
        if (label)
            label->SetText(std::to_string(value));
    };
    set(XZ_countText, info->followerInc);
    set(GZ_countText, info->audiences);
    set(GKFS_countText, info->followerAudienceNum);
    set(LW_countText, info->giftPersonel);
    set(DZ_countText, info->likeNum);
    set(FY_countText, info->chatPersonel);
    if (liveTime)
        liveTime->SetText(BroadcastTimeConvert(info->startAt, info->endAt));
}

// The live has already ended here, so this only leaves the scene.
void LiveBroadcastEndPanel::OnBackBtn() {
    WithBroadcastFacade(&BroadcastLiveFacade::CloseLiveRoom);
}

} // namespace vr
