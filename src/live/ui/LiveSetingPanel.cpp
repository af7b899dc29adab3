/*
 * Runs a settings popup whose controls take effect at once. Start connects the close button, the
 * switches and the slider, and each Display sets the slider from the audio manager's volume.
 * Slider moves go back to the audio manager and on to the live player, while switch changes are
 * stored and, for some switches, passed to the part of the room they govern. The switch event is
 * shared, so the subscription made in Start has to be dropped in OnDestroy.
 */
#include "live/ui/LiveSetingPanel.h"

#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveMediaController.h"
#include "live/ui/LiveGiftEffectView.h"
#include "player/menus/UISwitchButtonController.h"
#include "shell/services/AndroidAudioManager.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(LiveSetingPanel)

void LiveSetingPanel::Awake() {
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void LiveSetingPanel::Start() {
    InitEvent();
    // The returned handle is kept because OnDestroy needs it to remove this listener from an event
    // that does not belong to the panel.
    m_switchListener = UISwitchButtonController::OnCheckStatusChanged().Add(
        this, [this](bool on, engine::SceneObject* o) { OnUISwitchButtonStatusChanged(on, o); });
    if (volumeSlider)
        volumeSlider->onValueChanged.Add(this, [this](float v) { OnSliderValueChanged(v); });
}

void LiveSetingPanel::OnDestroy() {
    UISwitchButtonController::OnCheckStatusChanged().Remove(m_switchListener);
}

void LiveSetingPanel::InitEvent() {
    auto* close = sceneObject()->FindDescendant("CloseBtn");
    if (!close)
        return;
    auto* button = close->GetComponent<engine::Button>();
    // The close object may come without a button component, so one is added before the click is
    // bound.
    if (!button)
        button = close->AddComponent<engine::Button>();
    button->onClick.Add(this, [this] { CloseUIForm(); });
}

void LiveSetingPanel::Display() {
    BaseUIForm::Display();
    auto& audio = AndroidAudioManager::Instance();
    int max = audio.GetMaxVolume();
    if (volumeSlider) {
        // Setting the value can raise onValueChanged. The flag makes OnSliderValueChanged ignore
        // that, so showing the form neither writes the volume back nor counts as feedback.
        m_settingSlider = true;
        // A volume of 9 out of 15 puts the slider at 0.6; a maximum of 0 gives 0 instead of a
        // division by zero.
        volumeSlider->SetValue(
            max > 0 ? static_cast<float>(audio.GetCurrentVolume()) / static_cast<float>(max) : 0);
        m_settingSlider = false;
    }
}

void LiveSetingPanel::OnSliderValueChanged(float value) {
    if (m_settingSlider)
        return;
    auto& audio = AndroidAudioManager::Instance();
    int max = audio.GetMaxVolume();
    // The fraction is cut to a whole step: with a maximum of 15, a slider at 0.5 gives 7.5 and so
    // volume 7. The player then gets 7/15, not 0.5, so that both follow the same step.
    int volume = static_cast<int>(std::trunc(static_cast<float>(max) * value));
    audio.SetVolume(volume);
    // the live's sound goes out on the media stream: here that is the live player's own volume
    if (auto* player = LiveMediaController::Instance(); player && max > 0)
        player->AdjustAudioVolume(static_cast<float>(volume) / static_cast<float>(max));
    ++m_feedback;
}

void LiveSetingPanel::OnUISwitchButtonStatusChanged(bool on, engine::SceneObject* switchObject) {
    if (!switchObject || !sceneObject()->activeInHierarchy())
        return;
    const std::string& key = switchObject->name();
    // Other switches can raise the same event, so unknown names are dropped. The object's name is
    // also the settings key, so renaming the object changes where its state is stored.
    if (key != "CommuSwitch" && key != "3DSwitch" && key != "ScreenLockedSwitch" && key != "LiveGiftEffect")
        return;
    // The state is stored before anything is applied, so it is kept even when no controller or
    // player exists. ScreenLockedSwitch has no branch below and is only stored.
    engine::Settings::SetInt(key, on ? 1 : 0);
    engine::Settings::Save();
    if (key == "CommuSwitch") {
        if (auto* ctrl = LiveCommunicationCtrl::Instance())
            ctrl->SwitchCommuView(on);
    } else if (key == "3DSwitch") {
        if (auto* player = LiveMediaController::Instance()) {
            if (on)
                player->Open3DEffect();
            else
                player->Close3DEffect();
        }
    } else if (key == "LiveGiftEffect") {
        LiveGiftEffectView::SwitchLiveGiftEffect(on);
    }
}

} // namespace vr
