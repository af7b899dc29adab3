/*
 * Shows a stored on-off setting as a background picture and a knob at one end of a track. Enabling
 * reads the setting under the object's name, mirrors it into the shared ZAVUiSwitchButtonConst
 * flags for known names, and draws it. A click flips the state in memory, redraws and raises the
 * shared event; nothing here writes the setting, so without a listener that stores it the next
 * enable brings the old state back.
 */
#include "player/menus/UISwitchButtonController.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "player/menus/ZAVUiSwitchButtonConst.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

#include <climits>
#include <set>

namespace vr {

ENGINE_COMPONENT(UISwitchButtonController)

namespace {
// The knob sits at either end of the track; this far from the centre.
constexpr float kKnobTravel = 16;
constexpr double kKnobSeconds = 0.2;
} // namespace

engine::Event<bool, engine::SceneObject*>& UISwitchButtonController::OnCheckStatusChanged() {
    // Created on the first call, so listeners can subscribe before a switch exists.
    static engine::Event<bool, engine::SceneObject*> event;
    return event;
}

bool UISwitchButtonController::ReadStorageSwitchStatus(const std::string& key, int defaultValue) {
    if (!engine::Settings::HasKey(key))
        return defaultValue > 0;
    // Two reads with opposite defaults tell a real number from an unreadable one: only a failed
    // read returns both defaults. A stored INT_MIN comes back as INT_MIN twice, so it counts as a
    // number and reads as off.
    int low = engine::Settings::GetInt(key, INT_MIN);
    if (low == INT_MIN && engine::Settings::GetInt(key, INT_MAX) == INT_MAX) {
        // Remembers the keys already reported, since this runs on each enable.
        static std::set<std::string> told;
        if (told.insert(key).second)
            engine::Log::Warning("[Switch]: \"" + key +
                                 "\" is stored as something other than a whole number; " +
                                 "its default is used");
        return defaultValue > 0;
    }
    return low > 0;
}

void UISwitchButtonController::Awake() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnClickButton(); });
}

void UISwitchButtonController::OnEnable() {
    const std::string& key = sceneObject()->name();
    // A key that was never stored counts as on.
    bool on = ReadStorageSwitchStatus(key, 1);
    if (key == "NotLook360Switch")
        ZAVUiSwitchButtonConst::NotLook360SwitchChecked = on;
    else if (key == "DanMuSwitch")
        ZAVUiSwitchButtonConst::DanMuSwitchChecked = on;
    else if (key == "HeadMoveSwitch")
        ZAVUiSwitchButtonConst::MoveHeadChecked = on;
    else if (key == "ScreenLockedSwitch")
        ZAVUiSwitchButtonConst::ScreenLockedSwitchChecked = on;
    else if (key == "3DSwitch") {
        ZAVUiSwitchButtonConst::Switch3DChecked = on;
        // Sent on each enable, not just on a change, so listeners must accept repeats of the same
        // value.
        EventDispatcher::Instance().dispatchEvent(EventName::SWITCH_3D_EFFECT, on);
    }
    isChecked = on;
    Show(on, on ? "CheckAnima" : "UnCheckStillAnima");
}

void UISwitchButtonController::OnClickButton() {
    isChecked = !isChecked;
    Show(isChecked, isChecked ? "CheckAnima" : "UnCheckAnima");
    auto& event = OnCheckStatusChanged();
    // Raised after the flip and redraw, so listeners find the switch already in its new state.
    if (event.Count() > 0)
        event.Invoke(isChecked, sceneObject());
}

void UISwitchButtonController::Show(bool on, const char* knob) {
    if (auto* bg = Background.get())
        bg->texture = engine::Resources::LoadTexture(on ? kCheckedBg : kUnCheckBg);
    // Recorded before the knob check, so knobState stays current even for a switch without a knob.
    m_knobState = knob;
    auto* k = checkImage.get();
    if (!k)
        return;
    engine::Transform& t = k->transform();
    float x = on ? kKnobTravel : -kKnobTravel;
    // Enabling shows the state as it is; only a click moves the knob across.
    if (m_knobState == "UnCheckStillAnima" || !isActiveAndEnabled() || !sceneObject()->activeInHierarchy())
        t.SetLocalPosition({x, t.localPosition().y, t.localPosition().z});
    else
        engine::Tweens::LocalMoveX(t, x, kKnobSeconds);
}

} // namespace vr
