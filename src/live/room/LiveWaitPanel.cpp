/*
 * Picks the notice text from waitType each time the form is displayed and mutes the live player
 * until the form is hidden again.
 */
#include "live/room/LiveWaitPanel.h"

#include "live/room/LiveMediaController.h"
#include "shell/localization/LauguageMgr.h"

namespace vr {

ENGINE_COMPONENT(LiveWaitPanel)

namespace {
// Shows the id itself when the language has no text for it; an unset label is skipped.
void Write(engine::Text* label, const char* id) {
    if (label)
        label->SetText(LauguageMgr::GetInstance().ShowText(id).value_or(id));
}
} // namespace

void LiveWaitPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Other;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().PauseVideo = false;
}

void LiveWaitPanel::Display() {
    BaseUIForm::Display();
    // A waitType other than these two leaves the label's text as it was.
    if (waitType == WaitType::wait)
        ShowWaitLive();
    else if (waitType == WaitType::end)
        ShowLiveEnd();
    if (auto* player = LiveMediaController::Instance())
        player->SetAudioMuted(true);
}

void LiveWaitPanel::Hiding() {
    BaseUIForm::Hiding();
    if (auto* player = LiveMediaController::Instance())
        player->SetAudioMuted(false);
}

void LiveWaitPanel::ShowWaitLive() {
    Write(TipText.get(), "live_wait");
}

void LiveWaitPanel::ShowLiveEnd() {
    Write(TipText.get(), "live_end");
}

} // namespace vr
