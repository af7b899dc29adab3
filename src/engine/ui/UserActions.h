// What a user does to the UI by path ("Root/Panel/Button"), through the event system as a pointer
// would: shared by the test harness and the host's input lines. Each returns an empty text on
// success, else what stood in the way.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>

namespace engine {

class SceneObject;

class UserActions final {
public:
    // The object at a path of names from a root of a loaded scene; the error says which part is
    // missing or inactive.
    static SceneObject* Find(std::string_view path, std::string& error);
    // Presses and releases at the object's centre, when nothing else catches the pointer there.
    static std::string Click(std::string_view path);
    // Moves the pointer onto the object's centre (and off whatever it rested on), pressing nothing.
    static std::string Hover(std::string_view path);
    // Presses at one point of the object and releases at another, moving in steps between: each point a
    // fraction of its rectangle, (0, 0) its lower left and (1, 1) its upper right corner. The press must
    // land on the object or one of its children.
    static std::string Drag(std::string_view path, Vec2 from, Vec2 to);
    // Clicks the field, then types the text into it and ends the edit.
    static std::string Type(std::string_view path, std::string text);
};

} // namespace engine
