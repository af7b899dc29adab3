// Copies of live objects: a whole subtree with its components and their declared fields, as a
// template would build it, so lists can stamp rows from a row kept in the scene.
#pragma once

namespace engine {

class SceneObject;

// A copy of the original and its descendants under the parent (null: the root of the active scene),
// keeping the original's name, activation, local placement and anchored positions. Declared fields
// are copied; references into the original tree point into the copy. Components run Awake and
// OnEnable when the copy is active, with every field in place. Components of unregistered types are
// left out.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);

} // namespace engine
