// Sets one float parameter of an animation, for callers that only hold a value (a slider, a tween).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Animator.h"

#include <string>

namespace vr {

class AnimatorUtility final : public engine::Component {
public:
    engine::Ref<engine::Animator> m_animator;
    std::string m_parameterName;

    void SetFloat(float value);

    static void Describe(engine::TypeBuilder<AnimatorUtility>& b) {
        b.Field("m_animator", &AnimatorUtility::m_animator)
            .Field("m_parameterName", &AnimatorUtility::m_parameterName);
    }
};

} // namespace vr
