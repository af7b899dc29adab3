/*
 * Drives a window through its states, from creation through showing and hiding to dismissal. Show
 * creates the window if needed, and both Show and Dismiss can fade a CanvasGroup through Animate,
 * finishing their state change in its completion. Tweens are keyed on the window, so Hide and
 * Dismiss can stop a running fade. Once dismissal begins, Show, Hide and Dismiss do nothing.
 */
#include "engine/binding/Window.h"

#include "engine/binding/WindowContainer.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

ENGINE_COMPONENT(Window)

const char* WindowStateName(WindowState s) {
    switch (s) {
    case WindowState::None:
        return "None";
    case WindowState::Created:
        return "Created";
    case WindowState::Showing:
        return "Showing";
    case WindowState::Visible:
        return "Visible";
    case WindowState::Hidden:
        return "Hidden";
    case WindowState::Dismissing:
        return "Dismissing";
    case WindowState::Dismissed:
        return "Dismissed";
    }
    return "?";
}

void Window::SetState(WindowState s) {
    if (m_state == s)
        return;
    // Stored before the event, so a listener that reads state() sees the new value.
    m_state = s;
    stateChanged.Invoke(s);
}

// Looks only at the direct parent; a window nested deeper gets null.
WindowContainer* Window::container() const {
    return sceneObject()->parent() ? sceneObject()->parent()->GetComponent<WindowContainer>() : nullptr;
}

void Window::Create(const Bundle* bundle) {
    if (m_state != WindowState::None)
        return;
    // Leaving None before OnCreate keeps a Create or Show called from inside it from creating
    // twice.
    SetState(WindowState::Created);
    OnCreate(bundle);
}

void Window::Animate(float from, float to, std::function<void()> done) {
    auto* group = GetComponent<CanvasGroup>();
    if (!group)
        group = sceneObject()->AddComponent<CanvasGroup>();
    group->alpha = from;
    Ref<CanvasGroup> ref(group);
    Tweens::Value<float>(
        this, [ref] { return ref ? ref->alpha : 0.0f; },
        [ref](float a) {
            if (ref)
                ref->alpha = a;
        },
        to, kAnimationSeconds)
        .SetUnscaledTime()
        .OnComplete(std::move(done));
}

void Window::Show(bool animated) {
    if (dismissed())
        return;
    if (m_state == WindowState::None)
        Create();
    if (visible())
        return;
    sceneObject()->SetActive(true);
    if (!animated) {
        SetState(WindowState::Visible);
        OnShow();
        return;
    }
    SetState(WindowState::Showing);
    Ref<Window> self(this);
    Animate(0, 1, [self] {
        // Hide or Dismiss may have changed the state during the fade; then the window must not
        // become Visible.
        if (self && self->m_state == WindowState::Showing) {
            self->SetState(WindowState::Visible);
            self->OnShow();
        }
    });
}

void Window::Hide() {
    if (dismissed() || m_state == WindowState::Hidden || m_state == WindowState::None)
        return;
    // Stops an opening fade that is still running, so it does not go on changing the alpha of a
    // hidden window.
    Tweens::Kill(this);
    sceneObject()->SetActive(false);
    SetState(WindowState::Hidden);
    OnHide();
}

void Window::Dismiss(bool animated, std::function<void()> completed) {
    if (dismissed())
        return;
    Tweens::Kill(this);
    SetState(WindowState::Dismissing);
    Ref<Window> self(this);
    // OnDismiss and the Dismissed listeners run while the object still exists; Destroy comes last.
    // The callback runs even if the window is already gone.
    auto finish = [self, completed] {
        if (self) {
            self->OnDismiss();
            self->SetState(WindowState::Dismissed);
            Destroy(self->sceneObject());
        }
        if (completed)
            completed();
    };
    // A window that is inactive, for example after Hide, has no fade to show and finishes within
    // this call.
    if (!animated || !sceneObject()->activeInHierarchy()) {
        finish();
        return;
    }
    Animate(1, 0, finish);
}

} // namespace engine
