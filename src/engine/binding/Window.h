// A window of the framework: created once, shown with an opening animation, hidden, and dismissed with
// a closing animation, announcing each change of state.
#pragma once

#include "engine/binding/View.h"
#include "engine/core/Delegate.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class WindowContainer;

enum class WindowState { None, Created, Showing, Visible, Hidden, Dismissing, Dismissed };
const char* WindowStateName(WindowState s);

// What an opener may hand a window at creation.
struct Bundle {
    std::map<std::string, std::string> values;
};

class Window : public View {
public:
    static constexpr double kAnimationSeconds = 0.25;

    // Runs OnCreate once; later calls do nothing.
    void Create(const Bundle* bundle = nullptr);
    // Activates the window and plays the opening animation (CanvasGroup alpha 0 -> 1, unscaled time);
    // OnShow runs once it is visible.
    void Show(bool animated = true);
    void Hide();
    // Plays the closing animation, then destroys the window's object. The completion runs after that.
    void Dismiss(bool animated = true, std::function<void()> completed = {});

    WindowState state() const { return m_state; }
    bool created() const { return m_state != WindowState::None; }
    bool visible() const { return m_state == WindowState::Visible || m_state == WindowState::Showing; }
    bool dismissed() const { return m_state == WindowState::Dismissing || m_state == WindowState::Dismissed; }

    Event<WindowState> stateChanged;
    WindowContainer* container() const;

    template <typename T> static void Describe(TypeBuilder<T>& b) { View::Describe(b); }

protected:
    virtual void OnCreate(const Bundle* bundle) {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDismiss() {}

private:
    void SetState(WindowState s);
    void Animate(float from, float to, std::function<void()> done);
    WindowState m_state { WindowState::None };
};

} // namespace engine
