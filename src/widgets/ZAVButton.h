// The app's button: the toolkit's click plus down, up, enter, exit, double click and long click
// (optionally repeating), with optional click and highlight sounds.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"

#include <memory>

namespace vr {

class ZAVButton : public engine::Button {
public:
    // Each value is its own bit, so several fit in one int such as m_EventType: Down and Up
    // together are 12.
    enum EventType { Click = 1, LongClick = 2, Down = 4, Up = 8, Enter = 16, Exit = 32, DoubleClick = 64 };

    // Follows the left button even while the button is not interactable, because the flag is set
    // before that check.
    bool isDown() const { return isPointerDown; }
    bool isEnter() const { return isPointerInside; }
    engine::Event<>& onLongClick() { return m_OnLongClick; }
    engine::Event<>& onDoubleClick() { return m_onDoubleClick; }
    engine::Event<>& onDown() { return m_OnDown; }
    engine::Event<>& onUp() { return m_OnUp; }
    engine::Event<>& onEnter() { return m_OnEnter; }
    engine::Event<>& onExit() { return m_OnExit; }
    bool sound() const { return ifUseClickSound; }
    void SetSound(bool on) { ifUseClickSound = on; }

    int m_EventType{Click};
    // Seconds the button must be held, exceeded and not just reached, before a long click.
    float onLongWaitTime{1.5f};
    bool onLongContinue{false};
    // Longest gap in seconds between the starts of two presses, not from release to press; a gap
    // equal to it still counts.
    float onDoubleClickTime{0.5f};
    bool ifUseClickSound{false};
    bool ifUseHighlightSound{false};
    std::shared_ptr<engine::AudioClip> buttonClickAudioClip;
    std::shared_ptr<engine::AudioClip> buttonHighlightAudioClip;
    // May stay empty: PlayOnce then looks for a source on the button's own object and keeps it.
    engine::Ref<engine::AudioSource> audioSource;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnDisable() override;

    // A template, so a derived button can add these fields to a builder of its own type.
    template <typename B> static void DescribeZAVButton(B& b) {
        DescribeSelectable(b);
        b.Field("m_EventType", &ZAVButton::m_EventType)
            .Field("onLongWaitTime", &ZAVButton::onLongWaitTime)
            .Field("onLongContinue", &ZAVButton::onLongContinue)
            .Field("onDoubleClickTime", &ZAVButton::onDoubleClickTime)
            .Field("ifUseClickSound", &ZAVButton::ifUseClickSound)
            .Field("ifUseHighlightSound", &ZAVButton::ifUseHighlightSound);
    }
    static void Describe(engine::TypeBuilder<ZAVButton>& b) { DescribeZAVButton(b); }

private:
    bool Live() const;
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
    engine::Coroutine grow();

    engine::Event<> m_OnLongClick;
    engine::Event<> m_OnDown;
    engine::Event<> m_OnUp;
    engine::Event<> m_OnEnter;
    engine::Event<> m_OnExit;
    engine::Event<> m_onDoubleClick;
    engine::CoroutineHandle log;
    bool isPointerDown{false};
    bool isPointerInside{false};
    // 0 stands for no press yet, which keeps the first press from counting as a double click.
    double lastClickTime{0};
    double downTime{0};
};

} // namespace vr
