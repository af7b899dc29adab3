/*
 * Registers the form with the engine; its data lives in the header.
 */
#include "widgets/VESKStagebit.h"

namespace vr::VESKUI {

ENGINE_COMPONENT(VESKStagebit)

} // namespace vr::VESKUI
