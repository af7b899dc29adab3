// What a user does to the UI by path ("Root/Panel/Button"), through the event system as a pointer
// would: shared by the test harness and the host's input lines. Each returns an empty text on
// success, else what stood in the way.
#pragma once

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
    // Clicks the field, then types the text into it and ends the edit.
    static std::string Type(std::string_view path, std::string text);
};

} // namespace engine
