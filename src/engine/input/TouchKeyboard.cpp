/*
 * Models the on-screen keyboard as shared objects, with the one now shown tracked in state kept
 * per engine. Open and SetActive(true) both close the previous keyboard with LostFocus before
 * taking its place. Confirming and cancelling go through Close, which acts only while the status
 * is Visible, so the first outcome stands until the keyboard is activated again.
 */
#include "engine/input/TouchKeyboard.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/TextGenerator.h"

#include <algorithm>

namespace engine {

namespace {
struct KeyboardState {
    // Empty leaves the answer to the platform check in isSupported.
    std::optional<bool> supported;
    bool inPlace{false};
    bool hideInput{false};
    // Weak, so this state does not keep a keyboard alive once its owners let it go; lock() then
    // gives null.
    std::weak_ptr<TouchKeyboard> shown;
};
KeyboardState& State() {
    return Engine::Current().Service<KeyboardState>();
}
} // namespace

bool TouchKeyboard::isSupported() {
    if (auto s = State().supported)
        return *s;
    return Application::platform() == PlatformProfile::AndroidPhone;
}

void TouchKeyboard::OverrideSupported(std::optional<bool> supported) {
    State().supported = supported;
}
bool TouchKeyboard::isInPlaceEditingAllowed() {
    return State().inPlace;
}
void TouchKeyboard::SetInPlaceEditingAllowed(bool allowed) {
    State().inPlace = allowed;
}
bool TouchKeyboard::hideInput() {
    return State().hideInput;
}
void TouchKeyboard::SetHideInput(bool hide) {
    State().hideInput = hide;
}

// characterLimit is declared before m_options, so it is read before options is moved from. The
// selection starts as a caret after the last character.
TouchKeyboard::TouchKeyboard(std::string text, Options options)
    : characterLimit(options.characterLimit), m_text(std::move(text)), m_options(std::move(options)) {
    m_selection = {Length(), 0};
}

std::shared_ptr<TouchKeyboard> TouchKeyboard::Open(std::string text, Options options) {
    auto k = std::make_shared<TouchKeyboard>(std::move(text), std::move(options));
    // Only one keyboard is up at a time: a new one takes the screen from the old.
    if (auto old = State().shown.lock(); old && old->m_status == Status::Visible)
        old->Close(Status::LostFocus);
    State().shown = k;
    return k;
}

std::shared_ptr<TouchKeyboard> TouchKeyboard::visible() {
    auto k = State().shown.lock();
    return k && k->m_active && k->m_status == Status::Visible ? k : nullptr;
}

// Counts code points, not bytes: "é" may take two bytes but counts as one.
int TouchKeyboard::Length() const {
    return static_cast<int>(DecodeUtf8(m_text).size());
}

void TouchKeyboard::SetText(std::string text) {
    m_text = std::move(text);
    int n = Length();
    // Start is clamped first because the room left for the length depends on it. When the text
    // shrinks to 4 characters, start 3 with length 5 becomes start 3 with length 1.
    m_selection.start = std::clamp(m_selection.start, 0, n);
    m_selection.length = std::clamp(m_selection.length, 0, n - m_selection.start);
}

void TouchKeyboard::SetSelection(Range range) {
    int n = Length();
    range.start = std::clamp(range.start, 0, n);
    range.length = std::clamp(range.length, 0, n - range.start);
    m_selection = range;
}

void TouchKeyboard::SetActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        m_status = Status::Visible;
        // This keyboard is already marked Visible here, so without the comparison with this it
        // would close itself when it is still the tracked one.
        if (auto old = State().shown.lock(); old && old.get() != this && old->m_status == Status::Visible)
            old->Close(Status::LostFocus);
        State().shown = weak_from_this();
    } else if (m_status == Status::Visible) {
        m_status = Status::LostFocus;
    }
}

void TouchKeyboard::UserSetText(std::string text) {
    if (m_status != Status::Visible)
        return;
    m_text = std::move(text);
    m_selection = {Length(), 0};
}

void TouchKeyboard::Close(Status status) {
    if (m_status != Status::Visible)
        return;
    m_status = status;
    m_active = false;
}

} // namespace engine
