// The platform's input method: the text it is composing and has not committed yet (a pinyin syllable
// before the user picks the character), whether composing is on, and where its candidate window goes.
// Hosts and tests play the user's input method through the setters.
#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {

enum class ImeCompositionMode { Auto = 0, On = 1, Off = 2 };

class InputMethod final {
public:
    static const std::string& compositionString();
    // The user's input method composes (or, with "", commits or cancels) text.
    static void SetCompositionString(std::string text);
    static ImeCompositionMode compositionMode();
    static void SetCompositionMode(ImeCompositionMode mode);
    // Screen point of the candidate window, y from the top.
    static Vec2 compositionCursorPos();
    static void SetCompositionCursorPos(Vec2 position);
};

} // namespace engine
