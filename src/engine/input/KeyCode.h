// Keys by code and by name; the pointer's buttons are keys too (Mouse0 is the primary button).
#pragma once

#include <string_view>
#include <vector>

namespace engine {

// The list's parameter is not named X: X(X) would rename the key X.
// clang-format off
#define ENGINE_KEY_CODES(KEY) \
    KEY(None) KEY(Backspace) KEY(Tab) KEY(Return) KEY(Escape) KEY(Space) KEY(Delete) KEY(Alpha0) \
    KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) \
    KEY(Alpha9) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) \
    KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) \
    KEY(Z) KEY(UpArrow) KEY(DownArrow) KEY(RightArrow) KEY(LeftArrow) KEY(Insert) KEY(Home) KEY(End) \
    KEY(PageUp) KEY(PageDown) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) \
    KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(RightShift) KEY(LeftShift) KEY(RightControl) \
    KEY(LeftControl) KEY(RightAlt) KEY(LeftAlt) KEY(Menu) KEY(Mouse0) KEY(Mouse1) KEY(Mouse2) \
    KEY(JoystickButton0) KEY(JoystickButton1) KEY(JoystickButton2) KEY(JoystickButton3)
// clang-format on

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
