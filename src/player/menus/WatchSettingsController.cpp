/*
 * Applies each change of the volume slider and the switches at once; there is no confirm step. The
 * slider works as a fraction of the device's greatest volume, which is cut to a whole volume step
 * and then passed to the player as well. Switch changes arrive through one static event shared
 * with the switch buttons, are told apart by the name of the switch object, and are stored as 0 or
 * 1. Bullet comments and 3D are also announced to the rest of the app.
 */
#include "player/menus/WatchSettingsController.h"

#include "engine/app/Settings.h"
#include "engine/ui/Button.h"
#include "player/core/MediaController.h"
#include "player/menus/UISwitchButtonController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/services/AndroidAudioManager.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(WatchSettingsController)

engine::Event<bool>& WatchSettingsController::OnBarrageSwitchCallBack() {
    // A function-local static is built on the first call, so listeners can subscribe before a
    // settings form exists.
    static engine::Event<bool> event;
    return event;
}

void WatchSettingsController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    // The event is static and outlives this form, while the lambda holds a bare this; OnDestroy
    // therefore needs the kept handle to take it off again.
    m_switchListener = UISwitchButtonController::OnCheckStatusChanged().Add(
        this, [this](bool on, engine::SceneObject* o) { OnUISwitchButtonStatusChanged(on, o); });
    if (auto* slider = volumeSlider.get())
        slider->onValueChanged.Add(this, [this](float v) { OnSliderValueChanged(v); });
}

void WatchSettingsController::Start() {
    if (auto* close = sceneObject()->FindDescendant("CloseBtn"))
        if (auto* button = close->GetComponent<engine::Button>())
            button->onClick.Add(this, [this] {
                CloseUIForm();
                EventDispatcher::Instance().dispatchEvent(EventName::ZAV_RECOVER_PLAYING_STATE,
                                                          std::string());
            });
}

void WatchSettingsController::OnDestroy() {
    UISwitchButtonController::OnCheckStatusChanged().Remove(m_switchListener);
}

void WatchSettingsController::Display() {
    BaseUIForm::Display();
    auto& audio = AndroidAudioManager::Instance();
    int max = audio.GetMaxVolume();
    if (auto* slider = volumeSlider.get()) {
        // Showing the current volume is no change of it: no sample plays.
        m_settingSlider = true;
        // Volume 6 of 15 puts the slider at 0.4; a maximum of 0 gives 0 instead of a division by
        // zero.
        slider->SetValue(max > 0 ? static_cast<float>(audio.GetCurrentVolume()) / static_cast<float>(max)
                                 : 0);
        m_settingSlider = false;
    }
}

void WatchSettingsController::OnSliderValueChanged(float value) {
    // A change raised by Display's own SetValue ends here, so opening the form does not write the
    // volume back.
    if (m_settingSlider)
        return;
    auto& audio = AndroidAudioManager::Instance();
    int max = audio.GetMaxVolume();
    // The fraction is cut, not rounded: with a maximum of 15, 0.5 gives 7.5 and so step 7, and the
    // player then gets 7/15, not 0.5.
    int volume = static_cast<int>(std::trunc(static_cast<float>(max) * value));
    audio.SetVolume(volume);
    // The player's sound goes out on the music stream: here that stream is the player's own volume.
    if (MediaController* player = MediaController::Instance(); player && max > 0)
        player->AdjustAudioVolume(static_cast<float>(volume) / static_cast<float>(max));
    ++m_samples;
}

void WatchSettingsController::OnUISwitchButtonStatusChanged(bool isChecked,
                                                            engine::SceneObject* switchObject) {
    if (!switchObject)
        return;
    // The object's name is also the storage key, so renaming a switch in the scene cuts it off
    // from its stored value. Other names are ignored.
    const std::string& key = switchObject->name();
    int value = isChecked ? 1 : 0;
    if (key == "NotLook360Switch" || key == "HeadMoveSwitch" || key == "ScreenLockedSwitch") {
        WriteStorageSwitchStatus(key, value);
    } else if (key == "DanMuSwitch") {
        WriteStorageSwitchStatus(key, value);
        // The value is stored before either announcement, so a listener that reads the setting
        // finds the new one.
        OnBarrageSwitchCallBack().Invoke(isChecked);
        EventDispatcher::Instance().dispatchEvent(EventName::ZAV_SWITCH_BARRAGE, isChecked);
    } else if (key == "3DSwitch") {
        WriteStorageSwitchStatus(key, value);
        EventDispatcher::Instance().dispatchEvent(EventName::SWITCH_3D_EFFECT, isChecked);
    }
}

void WatchSettingsController::WriteStorageSwitchStatus(const std::string& key, int value) {
    engine::Settings::SetInt(key, value);
    engine::Settings::Save();
}

} // namespace vr
