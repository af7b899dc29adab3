/*
 * Walks the text once with a counter and two string flags, building nothing, so ParseJson can
 * refuse it before a tree exists.
 */
#include "engine/resources/JsonText.h"

namespace engine {

bool JsonTextNestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            // With a limit of 128, the 129th open bracket returns at once.
            if (++depth > kMaxJsonDepth)
                return true;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

} // namespace engine
