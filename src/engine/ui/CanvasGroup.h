// Shared alpha and input switches for a UI subtree.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    float alpha{1};
    bool interactable{true};
    bool blocksRaycasts{true};
    // Groups above this one stop counting for its subtree.
    bool ignoreParentGroups{false};

    // The combined effect of the enabled groups at and above an object.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);

    template <typename B> static void Describe(B& b) {
        b.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

} // namespace engine
