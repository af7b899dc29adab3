// The anchor's three forms: the QR code of the push address, the ready form with its start button, and the
// statistics at the end.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "net/records/LiveRecords.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

// Declares the forms BroadcastLiveFacade pushes around a live: one to connect the camera, one to
// start, one for the closing figures. Their widgets are bound by name through Describe, and the
// sources check each before use, so a missing one is skipped. Display calls Start itself to bind
// the buttons, which makes Start run more than once in a form's life.
class QRcodePanel final : public BaseUIForm {
public:
    engine::Ref<engine::RawImage> QRImage;
    // The text to encode, set by the facade before CreateQr. It is left out of Describe because it
    // exists only at run time.
    std::string Qrdata;
    engine::Ref<engine::Button> BackBtn;
    engine::Ref<engine::Button> UpdateQRBtn;
    // Shown in turn with LoadingPanel: ShowQRPanel and Showloading switch both, so one is visible
    // at a time.
    engine::Ref<engine::SceneObject> QRPanel;
    engine::Ref<engine::SceneObject> LoadingPanel;
    // A line under the code: what the anchor should do, or why the stream is not there.
    engine::Ref<engine::Text> Hint;

    void CreateQr();
    void ShowQRPanel();
    void Showloading();
    void OnBackBtn();
    void OnUpdateBtn();
    // Takes a text id, not the finished text.
    void ShowHint(const std::string& textId);

    void Awake() override;
    void Start() override;
    void Display() override;
    static void Describe(engine::TypeBuilder<QRcodePanel>& b) {
        b.Field("QRImage", &QRcodePanel::QRImage)
            .Field("BackBtn", &QRcodePanel::BackBtn)
            .Field("UpdateQRBtn", &QRcodePanel::UpdateQRBtn)
            .Field("QRPanel", &QRcodePanel::QRPanel)
            .Field("LoadingPanel", &QRcodePanel::LoadingPanel)
            .Field("Hint", &QRcodePanel::Hint);
    }
};

// Pushed once the camera's picture plays in a new live; a held live never gets it.
class ReadyLivePanel final : public BaseUIForm {
public:
    engine::Ref<engine::Button> StartLiveBtn;
    engine::Ref<engine::Button> BackBtn;

    // Asks for the start and closes the form at once, whatever the server answers later.
    void OnStartLive();
    void OnBackBtn();

    void Awake() override;
    void Start() override;
    void Display() override;
    static void Describe(engine::TypeBuilder<ReadyLivePanel>& b) {
        b.Field("StartLiveBtn", &ReadyLivePanel::StartLiveBtn).Field("BackBtn", &ReadyLivePanel::BackBtn);
    }
};

// Pushed by LiveEnd in its loading view and filled when the statistics arrive.
class LiveBroadcastEndPanel final : public BaseUIForm {
public:
    engine::Ref<engine::Text> liveTime;
    // SetDataToText fills the six counts, in the order declared here, from followerInc, audiences,
    // followerAudienceNum, giftPersonel, likeNum and chatPersonel.
    engine::Ref<engine::Text> XZ_countText;
    engine::Ref<engine::Text> GZ_countText;
    engine::Ref<engine::Text> GKFS_countText;
    engine::Ref<engine::Text> LW_countText;
    engine::Ref<engine::Text> DZ_countText;
    engine::Ref<engine::Text> FY_countText;
    engine::Ref<engine::Button> BackBtn;
    engine::Ref<engine::SceneObject> DatePanel;
    engine::Ref<engine::SceneObject> LoadingPanel;

    void Showloading();
    void ShowDataPanel(const LiveEndInfo& info);
    // Changes only the labels and ignores null; ShowDataPanel also switches the views.
    void SetDataToText(const LiveEndInfo* info);
    void OnBackBtn();

    void Awake() override;
    void Start() override;
    void Display() override;
    static void Describe(engine::TypeBuilder<LiveBroadcastEndPanel>& b) {
        b.Field("liveTime", &LiveBroadcastEndPanel::liveTime)
            .Field("XZ_countText", &LiveBroadcastEndPanel::XZ_countText)
            .Field("GZ_countText", &LiveBroadcastEndPanel::GZ_countText)
            .Field("GKFS_countText", &LiveBroadcastEndPanel::GKFS_countText)
            .Field("LW_countText", &LiveBroadcastEndPanel::LW_countText)
            .Field("DZ_countText", &LiveBroadcastEndPanel::DZ_countText)
            .Field("FY_countText", &LiveBroadcastEndPanel::FY_countText)
            .Field("BackBtn", &LiveBroadcastEndPanel::BackBtn)
            .Field("DatePanel", &LiveBroadcastEndPanel::DatePanel)
            .Field("LoadingPanel", &LiveBroadcastEndPanel::LoadingPanel);
    }
};

} // namespace vr
