// What the list builders share about the rectangle that holds their rows.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class SceneObject;
} // namespace engine

namespace vr::list {

// Moves the pivot without moving the rectangle on screen (its anchored position follows).
void SetPivotInPlace(engine::RectTransform& rect, engine::Vec2 pivot);
// Takes a row out of its list at once (layout and child order no longer see it) and frees it at
// the end of the frame.
void RemoveRow(engine::SceneObject& row);

} // namespace vr::list
