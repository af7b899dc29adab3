// Key presses in the order they happened, with the character each produced and the modifiers held, for
// controls that edit text (held keys alone cannot tell "ab" from "ba"). What is fed between frames is the
// next frame's; a frame's events that nobody takes are gone after it.
#pragma once

#include "engine/input/KeyCode.h"

#include <deque>
#include <string>
#include <string_view>

namespace engine {

struct KeyModifiers {
    bool shift{false};
    bool control{false};
    bool alt{false};
    bool command{false};
    bool any() const { return shift || control || alt || command; }
};

struct KeyEvent {
    enum class Type { KeyDown, ValidateCommand, ExecuteCommand };
    Type type{Type::KeyDown};
    KeyCode key{KeyCode::None};
    // What the key typed; 0 for none.
    char32_t character{0};
    KeyModifiers modifiers;
    // The command's name for the command types ("SelectAll", "Copy").
    std::string command;

    static KeyEvent Key(KeyCode key, KeyModifiers modifiers = {});
    static KeyEvent Character(char32_t c) { return KeyEvent{Type::KeyDown, KeyCode::None, c, {}, {}}; }
};

class KeyboardEvents final {
public:
    static KeyboardEvents& Get();

    KeyboardEvents();
    ~KeyboardEvents();
    KeyboardEvents(const KeyboardEvents&) = delete;
    KeyboardEvents& operator=(const KeyboardEvents&) = delete;

    void Push(KeyEvent event);
    // One character event per code point of the text, as typing it would give.
    void PushText(std::string_view utf8);
    // This frame's next event; false when none is left.
    bool Pop(KeyEvent& out);
    bool empty() const { return m_frame.empty(); }

    // The character a key types (letters, digits, space, tab, return); 0 for the others.
    static char32_t CharacterOf(KeyCode key, bool shift);

    // Called in the input phase of each frame.
    void TakeSnapshot();

private:
    std::deque<KeyEvent> m_fed;
    std::deque<KeyEvent> m_frame;
    int m_hook{0};
};

} // namespace engine
