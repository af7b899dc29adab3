/*
 * Passes the value to the named parameter; without an animator the call does nothing.
 */
#include "widgets/AnimatorUtility.h"

#include "engine/media/Animator.h"

namespace vr {

ENGINE_COMPONENT(AnimatorUtility)

void AnimatorUtility::SetFloat(float value) {
    if (auto* animator = m_animator.get())
        animator->SetFloat(m_parameterName, value);
}

} // namespace vr
