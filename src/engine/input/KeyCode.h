// Keys by code and by name; the pointer's buttons are keys too (Mouse0 is the primary button).
#pragma once

#include <string_view>
#include <vector>

namespace engine {

#define ENGINE_KEY_CODES(X)                                                                                      \
    X(None) X(Backspace) X(Tab) X(Return) X(Escape) X(Space) X(Delete) X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3)    \
    X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) \
    X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z) X(UpArrow) X(DownArrow)      \
    X(RightArrow) X(LeftArrow) X(Insert) X(Home) X(End) X(PageUp) X(PageDown) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) \
    X(F7) X(F8) X(F9) X(F10) X(F11) X(F12) X(RightShift) X(LeftShift) X(RightControl) X(LeftControl)             \
    X(RightAlt) X(LeftAlt) X(Menu) X(Mouse0) X(Mouse1) X(Mouse2) X(JoystickButton0) X(JoystickButton1)           \
    X(JoystickButton2) X(JoystickButton3)

enum class KeyCode {
#define ENGINE_KEY_ENUM(name) name,
    ENGINE_KEY_CODES(ENGINE_KEY_ENUM)
#undef ENGINE_KEY_ENUM
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::JoystickButton3) + 1;

// "Escape", "A", "Alpha0", ...
std::string_view KeyName(KeyCode key);
// KeyCode::None for a name it does not know.
KeyCode KeyFromName(std::string_view name);
// Every key but None, in code order.
const std::vector<KeyCode>& AllKeyCodes();

} // namespace engine
