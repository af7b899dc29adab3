#include "app/WindowInput.h"

#include "engine/app/Screen.h"
#include "engine/input/InputMethod.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyboardEvents.h"
#include "engine/input/TouchKeyboard.h"
#include "engine/ui/EventSystem.h"
#include "player/vr/HeadsetInput.h"

#include <SDL2/SDL.h>

#include <string>

namespace vr::app {

namespace {

engine::KeyCode KeyOf(SDL_Keycode k) {
    using engine::KeyCode;
    if (k >= SDLK_a && k <= SDLK_z)
        return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return KeyCode::Menu;
    default:
        return KeyCode::None;
    }
}

// Window pixels from the top-left corner to screen points from the bottom-left one; the window may
// lag the screen's size by a frame while it resizes.
engine::Vec2 ScreenPoint(int x, int y) {
    SDL_Window* w = SDL_GetMouseFocus();
    int ww = engine::Screen::width(), wh = engine::Screen::height();
    if (w)
        SDL_GetWindowSize(w, &ww, &wh);
    float sx = ww > 0 ? float(engine::Screen::width()) / float(ww) : 1;
    float sy = wh > 0 ? float(engine::Screen::height()) / float(wh) : 1;
    return {float(x) * sx, float(engine::Screen::height()) - 1 - float(y) * sy};
}

engine::PointerButton ButtonOf(uint8_t b) {
    return b == SDL_BUTTON_RIGHT    ? engine::PointerButton::Right
           : b == SDL_BUTTON_MIDDLE ? engine::PointerButton::Middle
                                    : engine::PointerButton::Left;
}

engine::Vec2 g_pointer;

// Byte offset of code point n of the text.
size_t ByteOf(const std::string& s, int n) {
    size_t i = 0;
    for (; i < s.size() && n > 0; --n)
        do
            ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
    return i;
}

int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A phone field edits through the system keyboard: the window's typing is the user's typing on it.
void TypeOnKeyboard(engine::TouchKeyboard& kb, const std::string& typed) {
    auto sel = kb.selection();
    std::string t = kb.text();
    size_t from = ByteOf(t, sel.start), to = ByteOf(t, sel.start + sel.length);
    t.replace(from, to - from, typed);
    kb.UserSetText(t);
    kb.UserSetSelection({sel.start + CodePoints(typed), 0});
}

void EraseOnKeyboard(engine::TouchKeyboard& kb, bool forward) {
    auto sel = kb.selection();
    std::string t = kb.text();
    if (sel.length == 0) {
        if (forward ? sel.start >= CodePoints(t) : sel.start == 0)
            return;
        sel = forward ? engine::TouchKeyboard::Range{sel.start, 1}
                      : engine::TouchKeyboard::Range{sel.start - 1, 1};
    }
    size_t from = ByteOf(t, sel.start), to = ByteOf(t, sel.start + sel.length);
    t.erase(from, to - from);
    kb.UserSetText(t);
    kb.UserSetSelection({sel.start, 0});
}

// Keys the system keyboard answers itself; true when the key went to it.
bool KeyOnKeyboard(engine::KeyCode k) {
    auto kb = engine::TouchKeyboard::visible();
    if (!kb)
        return false;
    switch (k) {
    case engine::KeyCode::Backspace:
    case engine::KeyCode::Delete:
        EraseOnKeyboard(*kb, k == engine::KeyCode::Delete);
        return true;
    case engine::KeyCode::Return:
        if (kb->options().multiline)
            TypeOnKeyboard(*kb, "\n");
        else
            kb->UserDone();
        return true;
    case engine::KeyCode::Escape:
        kb->UserCancel();
        return true;
    default:
        return false;
    }
}

// The headset's inputs a desktop lacks, on keys that type nothing: Page Up and Page Down push the right
// controller's stick away and towards the user, F6 holds its grip, F7 its primary button, F9 its menu
// button, F8 taps the screen for the gaze pointer alone, F10 switches the station remote's mouse on and off.
bool HeadsetKey(const SDL_KeyboardEvent& k, bool down) {
    if (k.repeat || engine::TouchKeyboard::visible())
        return false;
    auto controllers = [](const std::string& line) { vr::HeadsetInput::Command(line); };
    switch (k.keysym.sym) {
    case SDLK_PAGEUP:
        controllers(down ? "stick right 0 -1" : "stick right 0 0");
        return true;
    case SDLK_PAGEDOWN:
        controllers(down ? "stick right 0 1" : "stick right 0 0");
        return true;
    case SDLK_F6:
        controllers(std::string("controller right grip ") + (down ? "down" : "up"));
        return true;
    case SDLK_F7:
        controllers(std::string("controller right primary ") + (down ? "down" : "up"));
        return true;
    case SDLK_F9:
        controllers(std::string("controller right menu ") + (down ? "down" : "up"));
        return true;
    case SDLK_F8:
        vr::HeadsetInput::GazePress(down);
        return true;
    case SDLK_F10:
        if (down)
            vr::HeadsetInput::SetStationMouse(!vr::HeadsetInput::stationMouseOn());
        return true;
    default:
        return false;
    }
}

} // namespace

void FeedWindowEvent(const SDL_Event& e) {
    auto& input = engine::InputSystem::Get();
    engine::EventSystem* ui = engine::EventSystem::current();
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        engine::Vec2 p = g_pointer = ScreenPoint(e.motion.x, e.motion.y);
        input.SetPointerPosition(p);
        if (ui)
            ui->PointerMove(p);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        engine::Vec2 p = g_pointer = ScreenPoint(e.button.x, e.button.y);
        engine::PointerButton b = ButtonOf(e.button.button);
        input.SetPointerPosition(p);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            input.PressPointer(int(b));
            if (ui)
                ui->PointerDown(p, b);
        } else {
            input.ReleasePointer(int(b));
            if (ui)
                ui->PointerUp(p, b);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // a notch moves a list by a few lines of text, not one pixel; it goes to the list under the
        // pointer where the pointer is now (it may not have moved since the window opened)
        constexpr float kPixelsPerNotch = 48;
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        engine::Vec2 delta{float(e.wheel.x) * flip, float(e.wheel.y) * flip};
        input.Scroll(delta);
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        g_pointer = ScreenPoint(x, y);
        if (ui)
            ui->Scroll(g_pointer, delta * kPixelsPerNotch);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (HeadsetKey(e.key, e.type == SDL_KEYDOWN))
            break;
        if (engine::KeyCode k = KeyOf(e.key.keysym.sym); k != engine::KeyCode::None && !e.key.repeat) {
            // the characters come as text input (keyboard layouts, shift, input methods)
            if (e.type == SDL_KEYDOWN && KeyOnKeyboard(k))
                break;
            if (e.type == SDL_KEYDOWN)
                input.PressKey(k, false);
            else
                input.ReleaseKey(k);
        }
        break;
    case SDL_TEXTINPUT:
        engine::InputMethod::SetCompositionString("");
        if (auto kb = engine::TouchKeyboard::visible())
            TypeOnKeyboard(*kb, e.text.text);
        else
            engine::KeyboardEvents::Get().PushText(e.text.text);
        break;
    case SDL_TEXTEDITING:
        // the input method's text not committed yet (a pinyin syllable before its character is picked)
        engine::InputMethod::SetCompositionString(e.edit.text);
        engine::KeyboardEvents::Get().Push(engine::KeyEvent::Character(0));
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
            // the screen keeps its orientation; its two sides follow the window's
            auto o = engine::Screen::orientation();
            bool portrait = o == engine::ScreenOrientation::Portrait ||
                            o == engine::ScreenOrientation::PortraitUpsideDown;
            if (portrait)
                engine::Screen::SetResolution(e.window.data2, e.window.data1);
            else
                engine::Screen::SetResolution(e.window.data1, e.window.data2);
        }
        break;
    default:
        break;
    }
}

} // namespace vr::app
