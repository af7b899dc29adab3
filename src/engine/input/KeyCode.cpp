/*
 * Turns key codes into names and back through one table expanded from the ENGINE_KEY_CODES list.
 * The enum expands from the same list, so a code's number is its index in the table.
 */
#include "engine/input/KeyCode.h"

namespace engine {

namespace {
constexpr std::string_view kNames[] = {
#define ENGINE_KEY_NAME(name) #name,
    ENGINE_KEY_CODES(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};
static_assert(std::size(kNames) == kKeyCodeCount);
} // namespace

std::string_view KeyName(KeyCode key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCodeCount ? kNames[i] : std::string_view {};
}

KeyCode KeyFromName(std::string_view name) {
    // Starts past None, which the fallback below returns anyway.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (kNames[i] == name)
            return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const std::vector<KeyCode>& AllKeyCodes() {
    static const std::vector<KeyCode> all = [] {
        std::vector<KeyCode> v;
        for (int i = 1; i < kKeyCodeCount; ++i)
            v.push_back(static_cast<KeyCode>(i));
        return v;
    }();
    return all;
}

} // namespace engine
