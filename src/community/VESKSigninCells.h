// What the sign-in windows share for filling their grids from cell templates.
#pragma once

#include "engine/core/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace vr::signin {

engine::SceneObject* Child(engine::SceneObject* parent, std::string_view path);
void SetText(engine::SceneObject* parent, std::string_view path, const std::string& text);
// Makes the container hold exactly n copies of the template, in order, named "0", "1", ...
std::vector<engine::SceneObject*> Cells(engine::SceneObject* content, engine::SceneObject* cellTemplate,
                                        size_t n);
// Opens a sign-in window: through the phone panel stack, or as a headset form pushed on the stack.
void ShowWindow(bool isMob, const char* formPath, const char* panelPath);
// Closes it: back to the last phone panel, or the headset form without clearing the stacks.
void CloseWindow(bool isMob, const char* formPath);
// A message of a sign-in window: the phone's message panel, or the headset's tip (the text is already
// localised).
void ShowMessage(bool isMob, const std::string& text);
// A button's look when it can be used or not: only the alpha of the template's colours changes.
void SetButtonLook(engine::SceneObject* button, bool enabled, float disabledAlpha);

} // namespace vr::signin
