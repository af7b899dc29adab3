/*
 * Queues key events in two stages: pushed events collect in m_fed, and a hook in the engine's
 * input phase moves them to m_frame, where Pop takes them oldest first. An event pushed while a
 * frame is being read waits for the next snapshot.
 */
#include "engine/input/KeyboardEvents.h"

#include "engine/core/Engine.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

// Only shift affects the character, so C with control held still carries 'c' and the reader has to
// look at the modifiers.
KeyEvent KeyEvent::Key(KeyCode key, KeyModifiers modifiers) {
    return KeyEvent{Type::KeyDown, key, KeyboardEvents::CharacterOf(key, modifiers.shift), modifiers, {}};
}

KeyboardEvents& KeyboardEvents::Get() {
    return Engine::Current().Service<KeyboardEvents>();
}

KeyboardEvents::KeyboardEvents() {
    m_hook = Engine::Current().AddFrameHook(FramePhase::Input, [this] { TakeSnapshot(); });
}

KeyboardEvents::~KeyboardEvents() {
    if (Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(m_hook);
}

void KeyboardEvents::Push(KeyEvent event) {
    m_fed.push_back(std::move(event));
}

void KeyboardEvents::PushText(std::string_view utf8) {
    for (char32_t c : DecodeUtf8(utf8))
        Push(KeyEvent::Character(c));
}

bool KeyboardEvents::Pop(KeyEvent& out) {
    if (m_frame.empty())
        return false;
    out = std::move(m_frame.front());
    m_frame.pop_front();
    return true;
}

// Replaces m_frame instead of appending to it, which is what drops events nobody popped.
void KeyboardEvents::TakeSnapshot() {
    m_frame = std::exchange(m_fed, {});
}

char32_t KeyboardEvents::CharacterOf(KeyCode key, bool shift) {
    int k = static_cast<int>(key);
    // Relies on A to Z being consecutive in the key list: C with shift is U'A' + 2, which is U'C'.
    if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
        return static_cast<char32_t>((shift ? U'A' : U'a') + (k - static_cast<int>(KeyCode::A)));
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
        return static_cast<char32_t>(U'0' + (k - static_cast<int>(KeyCode::Alpha0)));
    switch (key) {
    case KeyCode::Space:
        return U' ';
    case KeyCode::Tab:
        return U'\t';
    case KeyCode::Return:
        return U'\n';
    default:
        return 0;
    }
}

} // namespace engine
