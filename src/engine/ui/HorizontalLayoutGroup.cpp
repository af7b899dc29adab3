/*
 * Registers the row layout; its placement comes from the base class.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_COMPONENT(HorizontalLayoutGroup)

} // namespace engine
