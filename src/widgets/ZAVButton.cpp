/*
 * Turns left presses and hovering into the button's own events, next to the toolkit's Button
 * handling. A press sets isPointerDown and starts the grow coroutine, which watches that flag once
 * a frame and raises long clicks until release or disabling clears it. Live() guards these events,
 * so an inactive or disabled button raises none of them.
 */
#include "widgets/ZAVButton.h"

#include "engine/core/Time.h"

namespace vr {

ENGINE_COMPONENT(ZAVButton)

bool ZAVButton::Live() const {
    return sceneObject()->activeInHierarchy() && isActiveAndEnabled();
}

void ZAVButton::OnPointerDown(const engine::PointerEvent& e) {
    if (e.button != engine::PointerButton::Left)
        return;
    isPointerDown = true;
    if (Live() && IsInteractable()) {
        m_OnDown.Invoke();
        double now = engine::Time::time();
        // The state is checked again because an onDown listener may have disabled the button, and
        // OnDisable clears isPointerDown. With the default 0.5 s, presses at 10.0 and 10.4 s make
        // a double click, presses at 10.0 and 10.6 s do not.
        if (lastClickTime != 0 && now - lastClickTime <= onDoubleClickTime && Live() && isPointerDown)
            m_onDoubleClick.Invoke();
        lastClickTime = now;
        StopCoroutine(log);
        log = StartCoroutine(grow());
    }
    Button::OnPointerDown(e);
}

engine::Coroutine ZAVButton::grow() {
    downTime = engine::Time::time();
    while (isPointerDown) {
        if (engine::Time::time() - downTime > onLongWaitTime) {
            if (Live() && isPointerDown)
                m_OnLongClick.Invoke();
            if (!onLongContinue)
                co_return;
            // Restarting the period makes a held button repeat: with 1.5 s, shortly after 1.5 s,
            // then 3 s and so on.
            downTime = engine::Time::time();
        }
        co_await engine::NextFrame{};
    }
}

void ZAVButton::OnPointerUp(const engine::PointerEvent& e) {
    if (e.button != engine::PointerButton::Left)
        return;
    if (Live() && IsInteractable()) {
        m_OnUp.Invoke();
        StopCoroutine(log);
    }
    isPointerDown = false;
    Button::OnPointerUp(e);
}

void ZAVButton::OnPointerClick(const engine::PointerEvent& e) {
    Button::OnPointerClick(e);
    if (ifUseClickSound && buttonClickAudioClip)
        PlayOnce(buttonClickAudioClip);
}

void ZAVButton::OnPointerEnter(const engine::PointerEvent& e) {
    Button::OnPointerEnter(e);
    if (ifUseHighlightSound && buttonHighlightAudioClip)
        PlayOnce(buttonHighlightAudioClip);
    if (Live())
        m_OnEnter.Invoke();
    isPointerInside = true;
}

void ZAVButton::OnPointerExit(const engine::PointerEvent& e) {
    if (Live() && isPointerInside)
        m_OnExit.Invoke();
    isPointerInside = false;
    Button::OnPointerExit(e);
}

// A button disabled while pressed may get no release, so both flags are cleared here; this raises
// neither up nor exit.
void ZAVButton::OnDisable() {
    isPointerDown = false;
    isPointerInside = false;
    Button::OnDisable();
}

void ZAVButton::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!audioSource)
        audioSource = GetComponent<engine::AudioSource>();
    if (audioSource)
        audioSource->PlayOneShot(clip, 1);
}

} // namespace vr
